// A round trip from a worker through the main queue: the worker queues a block and waits until
// the main thread has run it, against the same hand-over between two threads through a
// condition variable.

#include <benchmark/benchmark.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "bench/support/ratio_report.h"
#include "platform/dispatch/main_queue.h"

namespace {

// What the worker waits for: a flag the other thread raises.
class Signal {
 public:
  void raise() {
    {
      std::lock_guard lock(mutex_);
      raised_ = true;
    }
    changed_.notify_one();
  }
  void waitAndLower() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return raised_; });
    raised_ = false;
  }

 private:
  std::mutex mutex_;  // guards raised_
  std::condition_variable changed_;
  bool raised_ = false;
};

// The benchmark's thread is the worker; a thread of its own runs the main queue.
void ours(benchmark::State& state) {
  auto& queue = dispatch::MainQueue::shared();
  std::thread main([&queue] {
    queue.makeCurrentThreadMain();
    queue.run();
  });
  Signal done;
  // The queue runs before the first round trip, so that the stop below cannot come first.
  queue.async([&done] { done.raise(); });
  done.waitAndLower();
  for (auto _ : state) {
    queue.async([&done] { done.raise(); });
    done.waitAndLower();
  }
  queue.stop();
  main.join();
  state.SetItemsProcessed(state.iterations());
}

void baseline(benchmark::State& state) {
  Signal request;
  Signal done;
  bool stopping = false;
  std::thread partner([&] {
    for (;;) {
      request.waitAndLower();
      if (stopping)
        return;
      done.raise();
    }
  });
  for (auto _ : state) {
    request.raise();
    done.waitAndLower();
  }
  stopping = true;
  request.raise();
  partner.join();
  state.SetItemsProcessed(state.iterations());
}

}  // namespace

int main(int argc, char** argv) {
  lanthor_bench::addRow({"main_queue", "main-queue round trip from a worker", 2.0});
  benchmark::RegisterBenchmark("main_queue/ours", ours)->UseRealTime();
  benchmark::RegisterBenchmark("main_queue/baseline", baseline)->UseRealTime();
  return lanthor_bench::runMain(argc, argv);
}
