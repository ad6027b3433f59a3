#include "platform/storekit/key_generation_hold.h"

#include <functional>
#include <latch>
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
  auto poolStopped = std::make_shared<std::latch>(1);
  std::thread([poolStopped] {
    concurrency::sharedPool().attach();
    poolStopped->count_down();
  }).detach();
  held();
  poolStopped->wait();
}

}  // namespace detail

}  // namespace storekit
