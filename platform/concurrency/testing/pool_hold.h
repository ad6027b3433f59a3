#pragma once
// PoolHold: holds every thread of the shared pool until released, so that a test can line up
// work behind it (a task's next step, its cancellation, a channel's completion) and then let
// it all go, without sleeping. Once the constructor has returned no pool thread runs
// anything else, and nothing on the pool runs until release(): what was posted before the
// hold, then what was posted during it. Release before waiting for anything the pool does.

#include <asio/post.hpp>
#include <latch>
#include <memory>

#include "platform/concurrency/shared_pool.h"

namespace testing_support {

class PoolHold {
 public:
  PoolHold() : gate_(std::make_shared<Gate>(concurrency::sharedPoolThreads())) {
    // One blocker per thread: each thread ends up in one, and none is left for other work.
    for (unsigned i = 0; i < concurrency::sharedPoolThreads(); ++i) {
      asio::post(concurrency::sharedPool(), [gate = gate_] {
        gate->blocked.count_down();
        gate->open.wait();
      });
    }
    gate_->blocked.wait();
  }
  ~PoolHold() { release(); }
  PoolHold(const PoolHold&) = delete;
  PoolHold& operator=(const PoolHold&) = delete;

  void release() {
    if (!released_)
      gate_->open.count_down();
    released_ = true;
  }

 private:
  struct Gate {
    explicit Gate(unsigned threads) : blocked(threads) {}
    std::latch blocked;
    std::latch open{1};
  };
  std::shared_ptr<Gate> gate_;
  bool released_ = false;
};

}  // namespace testing_support
