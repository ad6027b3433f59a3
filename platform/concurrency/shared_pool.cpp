#include "platform/concurrency/shared_pool.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>

namespace concurrency {

namespace {

unsigned poolThreadCount() {
  return std::clamp(std::thread::hardware_concurrency(), 2u, 4u);
}

// The pool object itself is never freed: a task still suspended at exit (a listener waiting
// for updates) holds handlers that point into it.
class PoolOwner {
 public:
  PoolOwner();
  ~PoolOwner();
  PoolOwner(const PoolOwner&) = delete;
  PoolOwner& operator=(const PoolOwner&) = delete;

  asio::thread_pool& pool() { return *pool_; }

  void stop() {
    // join() alone waits for all outstanding work, and a listener's work never ends.
    pool_->stop();
    if (pool_->get_executor().running_in_this_thread())
      return;
    std::lock_guard lock(joining_);
    pool_->join();
  }

 private:
  asio::thread_pool* pool_;
  std::mutex joining_;  // guards the join: a joined pool's second join does nothing
};

std::atomic<PoolOwner*> made{nullptr};

PoolOwner::PoolOwner() : pool_(new asio::thread_pool(poolThreadCount())) {
  made.store(this);
}

PoolOwner::~PoolOwner() {
  made.store(nullptr);
  stop();
}

}  // namespace

unsigned sharedPoolThreads() {
  return poolThreadCount();
}

asio::thread_pool& sharedPool() {
  static PoolOwner owner;
  return owner.pool();
}

void stopSharedPool() {
  if (PoolOwner* owner = made.load())
    owner->stop();
}

}  // namespace concurrency
