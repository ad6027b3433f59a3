/*
 * Checks the main queue on a fixture whose test thread is the main thread and whose pump() and
 * pumpUntil() run the queue. Blocks wait until pumped and then run in submission order on main.
 * Other threads are not main, but their blocks arrive there. runOnMain runs inline on main and
 * carries move-only blocks over from workers. pendingWork() lists queued blocks and registered
 * probes, and stop() called from a block ends run().
 */
#include "platform/dispatch/main_queue.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "platform/testing/main_thread_test.h"

namespace dispatch {
namespace {

using MainQueueTest = testing_support::MainThreadTest;

TEST_F(MainQueueTest, BlocksRunInOrderOnTheMainThread) {
  std::vector<int> order;
  std::vector<bool> onMain;
  for (int i = 0; i < 5; ++i) {
    mainAsync([&, i] {
      order.push_back(i);
      onMain.push_back(isMainThread());
    });
  }
  EXPECT_TRUE(order.empty());  // nothing runs before the queue is pumped
  pumpUntil([&] { return order.size() == 5; });
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(onMain, std::vector<bool>(5, true));
}

TEST_F(MainQueueTest, OtherThreadsAreNotMainAndTheirBlocksArriveOnMain) {
  bool workerWasMain = true;
  bool blockOnMain = false;
  std::thread worker([&] {
    workerWasMain = isMainThread();
    mainAsync([&] { blockOnMain = isMainThread(); });
  });
  worker.join();
  EXPECT_FALSE(workerWasMain);
  EXPECT_TRUE(isMainThread());
  pumpUntil([&] { return blockOnMain; });
}

TEST_F(MainQueueTest, RunOnMainRunsAtOnceOnMainAndQueuesMoveOnlyBlocksFromElsewhere) {
  bool ranAtOnce = false;
  runOnMain([&] { ranAtOnce = true; });
  EXPECT_TRUE(ranAtOnce);
  // On the main thread runOnMain called the block inline, so nothing went through the queue.
  EXPECT_EQ(MainQueue::shared().queuedBlocks(), 0u);

  std::vector<int> arrived;  // main thread only
  std::thread worker([&] {
    for (int i = 0; i < 3; ++i) {
      // The unique_ptr capture makes the closure move-only, which takes runOnMain's shared-holder
      // path; the three blocks still arrive in submission order, 0, 1, 2.
      runOnMain([&arrived, owned = std::make_unique<int>(i)] {
        EXPECT_TRUE(isMainThread());
        arrived.push_back(*owned);
      });
    }
  });
  worker.join();
  EXPECT_TRUE(arrived.empty());  // queued, in order, until the main thread runs them
  pumpUntil([&] { return arrived.size() == 3; });
  EXPECT_EQ(arrived, (std::vector<int>{0, 1, 2}));
}

TEST_F(MainQueueTest, PendingWorkCountsQueuedBlocksAndProbes) {
  mainAsync([] {});
  // The one queued block shows as a single pending entry counting 1; once pump() has run it, no
  // entry is listed.
  ASSERT_EQ(pendingWork().size(), 1u);
  EXPECT_EQ(pendingWork()[0].count, 1u);
  pump();
  EXPECT_TRUE(pendingWork().empty());
  static std::atomic<std::size_t> outstanding{2};
  registerPendingProbe("test probe", [] { return outstanding.load(); });
  ASSERT_EQ(pendingWork().size(), 1u);
  EXPECT_STREQ(pendingWork()[0].name, "test probe");
  // Zeroed before the test ends, so the registered probe reports no outstanding work to later
  // checks.
  outstanding = 0;
}

TEST_F(MainQueueTest, RunStopsWhenABlockStopsTheQueue) {
  int ran = 0;
  mainAsync([&] { ++ran; });
  mainAsync([&] { MainQueue::shared().stop(); });
  // run() returns when the second block calls stop(); ran is 1, so the first block ran before it.
  MainQueue::shared().run();
  EXPECT_EQ(ran, 1);
}

TEST(OnceTest, RunsOnceAcrossThreads) {
  static std::once_flag flag;
  std::atomic<int> runs{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < 8; ++i)
    threads.emplace_back([&] { once(flag, [&] { ++runs; }); });
  for (auto& t : threads)
    t.join();
  EXPECT_EQ(runs.load(), 1);
}

}  // namespace
}  // namespace dispatch
