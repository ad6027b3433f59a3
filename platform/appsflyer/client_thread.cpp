#include "platform/appsflyer/client_thread.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

#include "platform/dispatch/main_queue.h"

namespace appsflyer {

class ClientThread::Impl {
 public:
  Impl() : thread_([this] { loop(); }) {}

  void post(CompletionHandler<> work) {
    {
      std::lock_guard lock(mutex_);
      if (stopping_)
        return;
      queue_.push_back(std::move(work));
      ++outstanding_;
    }
    changed_.notify_all();
  }

  std::size_t outstanding() const {
    std::lock_guard lock(mutex_);
    return outstanding_;
  }

  std::thread::id id() const { return thread_.get_id(); }

  bool waitUntilIdle(std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [this] { return outstanding_ == 0; });
  }

  // At exit: work still queued is dropped, the item running now finishes.
  void stop() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    changed_.notify_all();
    if (std::this_thread::get_id() == thread_.get_id()) {
      thread_.detach();
    } else if (thread_.joinable()) {
      thread_.join();
    }
  }

 private:
  void loop() {
    for (;;) {
      CompletionHandler<> work;
      {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (stopping_)
          return;
        work = std::move(queue_.front());
        queue_.pop_front();
      }
      std::move(work)();
      {
        std::lock_guard lock(mutex_);
        --outstanding_;
      }
      changed_.notify_all();
    }
  }

  mutable std::mutex mutex_;  // guards queue_, outstanding_ and stopping_
  mutable std::condition_variable changed_;
  std::deque<CompletionHandler<>> queue_;
  std::size_t outstanding_ = 0;
  bool stopping_ = false;
  std::thread thread_;  // last: starts once the members above exist
};

namespace {

// Runs its action when the process exits.
class AtExit {
 public:
  explicit AtExit(std::function<void()> action) : action_(std::move(action)) {}
  ~AtExit() { action_(); }
  AtExit(const AtExit&) = delete;
  AtExit& operator=(const AtExit&) = delete;

 private:
  std::function<void()> action_;
};

}  // namespace

ClientThread& ClientThread::shared() {
  static ClientThread* thread = [] {
    auto* impl = new Impl();
    // Stops the thread at exit, so that no callback runs while statics are torn down; the
    // queue object itself stays, for posts that still come.
    static AtExit stopAtExit([impl] { impl->stop(); });
    auto* made = new ClientThread(impl);
    dispatch::registerPendingProbe("attribution client callbacks",
                                   [made] { return made->outstanding(); });
    return made;
  }();
  return *thread;
}

void ClientThread::post(CompletionHandler<> work) {
  impl_->post(std::move(work));
}

std::size_t ClientThread::outstanding() const {
  return impl_->outstanding();
}

std::thread::id ClientThread::id() const {
  return impl_->id();
}

bool ClientThread::waitUntilIdle(std::chrono::milliseconds timeout) const {
  return impl_->waitUntilIdle(timeout);
}

}  // namespace appsflyer
