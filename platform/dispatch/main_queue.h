#pragma once
// The main dispatch queue and the main thread. Blocks submitted to the main queue run one
// at a time, in the order submitted, on the main thread: the thread that runs the queue
// (the application loop, or a test that pumps it). Submitting is safe from any thread.

#include <asio/io_context.hpp>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

namespace dispatch {

class MainQueue {
 public:
  static MainQueue& shared();

  // Queues a block; returns at once.
  void async(std::function<void()> block);

  // The queue's executor, for coroutines bound to the main thread (the main actor).
  asio::io_context& context() { return context_; }

  // Makes the calling thread the main thread (the application loop and test fixtures).
  void makeCurrentThreadMain();
  bool isMainThread() const;

  // Runs blocks on the calling thread until stop() is called.
  void run();
  void stop();
  // Runs blocks until `done` answers true or `timeout` passes; returns `done()`.
  bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout);
  // Runs every block that is ready, and those they queue, until none is ready.
  std::size_t drain();

  // Blocks queued and not yet run.
  std::size_t queuedBlocks() const { return queued_.load(); }

 private:
  MainQueue();

  asio::io_context context_;
  asio::executor_work_guard<asio::io_context::executor_type> keepAlive_;
  std::atomic<std::thread::id> mainThread_;
  std::atomic<std::size_t> queued_{0};
};

inline bool isMainThread() {
  return MainQueue::shared().isMainThread();
}
inline void mainAsync(std::function<void()> block) {
  MainQueue::shared().async(std::move(block));
}

// Runs `block` at once when called on the main thread, else queues it there. A move-only
// block rides to the queue in a shared holder: the queue keeps copyable blocks.
template <class F>
void runOnMain(F&& block) {
  if (isMainThread()) {
    block();
    return;
  }
  if constexpr (std::is_copy_constructible_v<std::decay_t<F>>) {
    mainAsync(std::forward<F>(block));
  } else {
    mainAsync([held = std::make_shared<std::decay_t<F>>(std::forward<F>(block))] { (*held)(); });
  }
}

// Work that is still outstanding somewhere in the platform (queued blocks, running tasks).
// Stand-ins register a probe for their own outstanding work; test teardown asks for all.
void registerPendingProbe(const char* name, std::function<std::size_t()> probe);
struct PendingWork {
  const char* name;
  std::size_t count;
};
std::vector<PendingWork> pendingWork();

// dispatch_once: runs `block` once per flag, also when several threads ask at once.
template <class F>
void once(std::once_flag& flag, F&& block) {
  std::call_once(flag, std::forward<F>(block));
}

}  // namespace dispatch
