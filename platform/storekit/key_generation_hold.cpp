#include "platform/storekit/key_generation_hold.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/concurrency/shared_pool.h"
#include "platform/storekit/test_session.h"

namespace storekit {

namespace {

// What holdNextKeyGeneration asked for.
struct HoldRequest {
  std::mutex mutex;  // guards held
  // Told once the next generation holds; empty when no hold is asked for.
  std::function<void()> held;
};

HoldRequest& request() {
  static auto* asked = new HoldRequest();  // never destroyed: a pool thread may ask at exit
  return *asked;
}

// Opened once the shared pool has stopped.
class PoolStopped {
 public:
  void open() {
    {
      std::lock_guard lock(mutex_);
      open_ = true;
    }
    opened_.notify_all();
  }
  void wait() {
    std::unique_lock lock(mutex_);
    opened_.wait(lock, [this] { return open_; });
  }

 private:
  std::mutex mutex_;  // guards open_
  std::condition_variable opened_;
  bool open_ = false;
};

}  // namespace

void StoreTestSession::holdNextKeyGeneration(std::function<void()> held) {
  auto& asked = request();
  std::lock_guard lock(asked.mutex);
  asked.held = held ? std::move(held) : [] {};
}

namespace detail {

void holdKeyGenerationIfAsked() {
  auto& asked = request();
  std::function<void()> held;
  {
    std::lock_guard lock(asked.mutex);
    if (!asked.held || !concurrency::sharedPool().get_executor().running_in_this_thread())
      return;
    held = std::exchange(asked.held, nullptr);
  }
  // A pool thread cannot see the pool stop while it runs a step; a thread attached to the
  // pool leaves it exactly then.
  auto stopped = std::make_shared<PoolStopped>();
  std::thread([stopped] {
    concurrency::sharedPool().attach();
    stopped->open();
  }).detach();
  held();
  stopped->wait();
}

}  // namespace detail

}  // namespace storekit
