#include "platform/testing/main_thread_test.h"

#include <atomic>
#include <thread>

#include "platform/dispatch/main_queue.h"

namespace testing_support {

namespace {
bool nothingPending() {
  return dispatch::pendingWork().empty();
}
}  // namespace

void MainThreadTest::SetUp() {
  dispatch::MainQueue::shared().makeCurrentThreadMain();
}

void MainThreadTest::TearDown() {
  // A task that has just handed its answer to the main thread may need a moment to end:
  // give outstanding work a short grace period before calling it left over.
  dispatch::MainQueue::shared().runUntil(nothingPending, std::chrono::seconds(2));
  for (const auto& work : dispatch::pendingWork()) {
    ADD_FAILURE() << "left over at teardown: " << work.count << " " << work.name;
  }
}

bool MainThreadTest::pumpUntil(const std::function<bool()>& done,
                               std::chrono::milliseconds timeout) {
  bool ok = dispatch::MainQueue::shared().runUntil(done, timeout);
  EXPECT_TRUE(ok) << "condition not reached within " << timeout.count() << " ms";
  return ok;
}

void MainThreadTest::pump() {
  dispatch::MainQueue::shared().drain();
}

bool MainThreadTest::pumpUntilIdle(std::chrono::milliseconds timeout) {
  return pumpUntil(nothingPending, timeout);
}

void runOnOtherThread(const std::function<void()>& body) {
  std::atomic<bool> finished{false};
  std::thread worker([&] {
    body();
    finished = true;
  });
  dispatch::MainQueue::shared().runUntil([&] { return finished.load(); }, std::chrono::seconds(30));
  worker.join();
}

}  // namespace testing_support
