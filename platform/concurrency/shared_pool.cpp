#include "platform/concurrency/shared_pool.h"

#include <algorithm>
#include <thread>

namespace concurrency {

namespace {

unsigned poolThreadCount() {
  return std::clamp(std::thread::hardware_concurrency(), 2u, 4u);
}

// Stops the pool when the process exits. The pool object itself is never freed: a task still
// suspended at exit (a listener waiting for updates) holds handlers that point into it.
class PoolOwner {
 public:
  PoolOwner() : pool_(new asio::thread_pool(poolThreadCount())) {}
  ~PoolOwner() {
    // join() alone waits for all outstanding work, and a listener's work never ends.
    pool_->stop();
    if (!pool_->get_executor().running_in_this_thread())
      pool_->join();
  }
  PoolOwner(const PoolOwner&) = delete;
  PoolOwner& operator=(const PoolOwner&) = delete;

  asio::thread_pool& pool() { return *pool_; }

 private:
  asio::thread_pool* pool_;
};

}  // namespace

unsigned sharedPoolThreads() {
  return poolThreadCount();
}

asio::thread_pool& sharedPool() {
  static PoolOwner owner;
  return owner.pool();
}

}  // namespace concurrency
