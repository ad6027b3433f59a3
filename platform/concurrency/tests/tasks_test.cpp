// Tasks: where they run, how they end, cancellation, completion-style operations.

#include <gtest/gtest.h>

#include <algorithm>
#include <asio/experimental/awaitable_operators.hpp>
#include <asio/steady_timer.hpp>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/concurrency/await_completion.h"
#include "platform/concurrency/broadcast.h"
#include "platform/concurrency/task.h"
#include "platform/concurrency/testing/run_awaitable.h"
#include "platform/dispatch/main_queue.h"
#include "platform/foundation/log.h"

namespace concurrency {
namespace {

using namespace std::chrono_literals;
using testing_support::runAwaitable;
using testing_support::RunOn;
using testing_support::runOnOtherThread;
using TaskTest = testing_support::AsyncTest;

// Writes 1 or 0, so a -1 left in the atomic by the caller means the task has not run yet.
asio::awaitable<void> recordThread(std::atomic<int>* onMain) {
  *onMain = dispatch::isMainThread() ? 1 : 0;
  co_return;
}

// Records, after each element, whether the task resumed on the main thread.
asio::awaitable<void> recordResumptions(AsyncSequence<int> elements, std::vector<bool>* onMain,
                                        std::atomic<bool>* done) {
  // Each element's resumption is recorded once the sequence ends after the producer finishes. A
  // completion answered from a detached thread then checks the resumption after awaitCompletion
  // too. The answer 7 is folded into the same flag.
  while (auto element = co_await elements.next())
    onMain->push_back(dispatch::isMainThread());
  int answer = co_await awaitCompletion<int>(
      [](std::function<void(int)> reply) { std::thread([reply] { reply(7); }).detach(); });
  onMain->push_back(answer == 7 && dispatch::isMainThread());
  *done = true;
}

TEST_F(TaskTest, UnstructuredTasksRunOnThePoolAndMainActorTasksOnTheMainThread) {
  std::atomic<int> poolTaskOnMain{-1};
  spawn(recordThread(&poolTaskOnMain));
  pumpUntil([&] { return poolTaskOnMain != -1; });
  EXPECT_EQ(poolTaskOnMain, 0);

  // Started from the main thread, a main-actor task still begins only after its starter returns.
  std::atomic<int> mainTaskOnMain{-1};
  spawnOnMainActor(recordThread(&mainTaskOnMain));
  // Checked right after spawnOnMainActor returns: the task did not run inline inside its starter.
  EXPECT_EQ(mainTaskOnMain, -1);
  pumpUntil([&] { return mainTaskOnMain != -1; });
  EXPECT_EQ(mainTaskOnMain, 1);

  auto [elements, writer] = AsyncSequence<int>::make();
  std::vector<bool> resumedOnMain;
  std::atomic<bool> done{false};
  spawnOnMainActor(recordResumptions(std::move(elements), &resumedOnMain, &done));
  // The elements are written from another thread, so a main-thread answer for each resumption
  // shows that the main actor brings every resumption back.
  std::thread producer([writer = writer] {
    for (int i = 0; i < 3; ++i)
      writer.yield(i);
    writer.finish();
  });
  pumpUntil([&] { return done.load(); });
  producer.join();
  // Four entries: three elements plus the completion.
  EXPECT_EQ(resumedOnMain, std::vector<bool>(4, true));
}

asio::awaitable<void> throwRuntimeError() {
  // The co_return makes this function a coroutine, so the throw happens inside the task rather
  // than at the call that creates the awaitable.
  throw std::runtime_error("store unreachable");
  co_return;
}

asio::awaitable<void> throwNonStandard() {
  // An int is not a std::exception, which produces the "unknown type" log line.
  throw 42;
  co_return;
}

TEST_F(TaskTest, AnExceptionEscapingATaskIsLoggedAndEndsOnlyThatTask) {
  foundation::LogCapture log;
  TaskHandle poolTask = spawn(throwRuntimeError());
  TaskHandle mainTask = spawnOnMainActor(throwNonStandard());
  pumpUntil([&] { return poolTask.isFinished() && mainTask.isFinished(); });
  auto lines = log.linesStartingWith("Task ended by an uncaught exception");
  // The two tasks end on different threads, so their log lines come in no fixed order until
  // sorted.
  std::sort(lines.begin(), lines.end());
  EXPECT_EQ(lines,
            (std::vector<std::string>{"Task ended by an uncaught exception of unknown type",
                                      "Task ended by an uncaught exception: store unreachable"}));
  // The pool goes on running tasks.
  std::atomic<int> onMain{-1};
  // A new pool task that runs shows the pool still works after a task was ended by an exception.
  spawn(recordThread(&onMain));
  pumpUntil([&] { return onMain != -1; });
}

// The listener shape: loops over a never-ending sequence until its task is cancelled.
struct Listener {
  std::mutex mutex;  // guards received
  std::vector<int> received;
  std::atomic<bool> sawCancellation{false};
  // Set only after the loop has left normally. An exception thrown from an await would skip it.
  std::atomic<bool> loopEnded{false};

  std::size_t count() {
    std::lock_guard lock(mutex);
    return received.size();
  }
};

asio::awaitable<void> listen(AsyncSequence<int> updates, Listener* listener) {
  while (auto update = co_await updates.next()) {
    std::lock_guard lock(listener->mutex);
    listener->received.push_back(*update);
  }
  listener->sawCancellation = co_await isCurrentTaskCancelled();
  listener->loopEnded = true;
}

enum class CancelWhen { whileWaitingFromMain, whileWaitingFromOtherThread, beforeItStarts };

// Gives each value the suffix used in its test name.
std::string cancelWhenName(const ::testing::TestParamInfo<CancelWhen>& info) {
  switch (info.param) {
    case CancelWhen::whileWaitingFromMain:
      return "WhileWaitingFromMain";
    case CancelWhen::whileWaitingFromOtherThread:
      return "WhileWaitingFromOtherThread";
    case CancelWhen::beforeItStarts:
      return "BeforeItStarts";
  }
  return "";
}

class DetachedCancellationTest : public testing_support::AsyncTest,
                                 public ::testing::WithParamInterface<CancelWhen> {};

TEST_P(DetachedCancellationTest, CancellingEndsTheLoopAndLaterElementsNeverArrive) {
  Broadcast<int> updates;
  Listener listener;
  TaskHandle task = detached(listen(updates.subscribe(), &listener));
  // Cancelled right after detached() returns, so the listener is expected to receive nothing.
  if (GetParam() == CancelWhen::beforeItStarts) {
    task.cancel();
  } else {
    updates.send(1);
    pumpUntil([&] { return listener.count() == 1; });
    // Waiting for an update that never comes: it is outstanding work.
    EXPECT_FALSE(task.isFinished());
    EXPECT_EQ(runningTasks(), 1u);
    // Size 1 also shows that the main queue holds no blocks: only the task probe reports anything.
    ASSERT_EQ(dispatch::pendingWork().size(), 1u);
    EXPECT_STREQ(dispatch::pendingWork()[0].name, "running tasks");
    if (GetParam() == CancelWhen::whileWaitingFromMain) {
      task.cancel();
    } else {
      runOnOtherThread([&] { task.cancel(); });
    }
  }
  EXPECT_TRUE(task.isCancelled());
  // These sends finish before any pumping, so they would be waiting for the listener if its
  // subscription were still open.
  std::thread lateProducer([&] {
    for (int i = 100; i < 200; ++i)
      updates.send(i);
  });
  lateProducer.join();
  pumpUntil([&] { return task.isFinished(); });
  EXPECT_TRUE(listener.loopEnded);
  EXPECT_TRUE(listener.sawCancellation);
  EXPECT_EQ(listener.count(), GetParam() == CancelWhen::beforeItStarts ? 0u : 1u);
  // An ended sequence gives up its subscription.
  EXPECT_EQ(updates.subscriberCount(), 0u);
  EXPECT_EQ(runningTasks(), 0u);
  task.cancel();  // again: nothing happens
  EXPECT_TRUE(task.isCancelled());
}

INSTANTIATE_TEST_SUITE_P(Detached, DetachedCancellationTest,
                         ::testing::Values(CancelWhen::whileWaitingFromMain,
                                           CancelWhen::whileWaitingFromOtherThread,
                                           CancelWhen::beforeItStarts),
                         cancelWhenName);

// Reads a long burst of elements that were all waiting before it began; the first element
// holds the loop until the test has cancelled the task.
struct BurstReader {
  std::mutex mutex;  // guards received and cancelIssued
  std::condition_variable cancelled;
  std::vector<int> received;
  bool cancelIssued = false;
};

asio::awaitable<void> readBurst(AsyncSequence<int> elements, BurstReader* reader) {
  while (auto element = co_await elements.next()) {
    std::unique_lock lock(reader->mutex);
    reader->received.push_back(*element);
    // On the first element the reader blocks while it holds its turn, until the test has
    // cancelled. The remaining 99,999 elements are then all waiting.
    if (reader->received.size() == 1)
      reader->cancelled.wait(lock, [reader] { return reader->cancelIssued; });
  }
}

TEST_F(TaskTest, ABurstIsReadInOrderAndACancellationEndsItAtOnce) {
  constexpr int kBurst = 100'000;
  auto [elements, writer] = AsyncSequence<int>::make();
  for (int i = 0; i < kBurst; ++i)
    writer.yield(i);
  BurstReader reader;
  TaskHandle task = detached(readBurst(std::move(elements), &reader));
  pumpUntil([&] {
    std::lock_guard lock(reader.mutex);
    return !reader.received.empty();
  });
  // cancel() comes before the flag is set. If the flag were set first, the reader could take more
  // elements before the cancellation, and the size-1 expectation would not hold.
  task.cancel();
  {
    std::lock_guard lock(reader.mutex);
    reader.cancelIssued = true;
  }
  reader.cancelled.notify_all();
  pumpUntil([&] { return task.isFinished(); });
  ASSERT_TRUE(task.isFinished());
  std::lock_guard lock(reader.mutex);
  // Elements already waiting are taken without a wait each, and the task keeps its turn for
  // them; but none is answered once cancel() has returned, although the cancellation reaches
  // the task's awaits only at its next turn.
  EXPECT_EQ(reader.received.size(), 1u);
  for (std::size_t i = 0; i < reader.received.size(); ++i)
    ASSERT_EQ(reader.received[i], static_cast<int>(i));
}

TEST_F(TaskTest, AHandleThatRefersToNoTaskAnswersFalse) {
  TaskHandle none;
  none.cancel();
  EXPECT_FALSE(none.refersToTask());
  EXPECT_FALSE(none.isCancelled());
  EXPECT_FALSE(none.isFinished());
}

enum class Reply { duringStart, laterFromOtherThread, twice };

std::string replyName(const ::testing::TestParamInfo<Reply>& info) {
  switch (info.param) {
    case Reply::duringStart:
      return "DuringStart";
    case Reply::laterFromOtherThread:
      return "LaterFromOtherThread";
    case Reply::twice:
      return "Twice";
  }
  return "";
}

class AwaitCompletionTest : public testing_support::AsyncTest,
                            public ::testing::WithParamInterface<Reply> {};

TEST_P(AwaitCompletionTest, AnswersTheFirstValueTheOperationCompletesWith) {
  Reply reply = GetParam();
  // In the Twice case done is called twice, and the expectation shows that only the first value is
  // answered.
  auto operation = [reply](std::function<void(std::string)> done) {
    switch (reply) {
      case Reply::duringStart:
        done("at once");
        break;
      case Reply::laterFromOtherThread:
        // The copy of done replies after the operation has returned, so the await really suspends.
        std::thread([done] {
          std::this_thread::sleep_for(10ms);
          done("later");
        }).detach();
        break;
      case Reply::twice:
        done("first");
        done("second");
        break;
    }
  };
  std::string answer = runAwaitable(awaitCompletion<std::string>(operation));
  EXPECT_EQ(answer, reply == Reply::duringStart            ? "at once"
                    : reply == Reply::laterFromOtherThread ? "later"
                                                           : "first");
}

INSTANTIATE_TEST_SUITE_P(Replies, AwaitCompletionTest,
                         ::testing::Values(Reply::duringStart, Reply::laterFromOtherThread,
                                           Reply::twice),
                         replyName);

TEST_F(TaskTest, AwaitCompletionWithoutValueResumesOnTheMainActor) {
  // done runs on a new thread, and running as main actor checks that the resumption comes back to
  // the main thread.
  auto operation = [](std::function<void()> done) { std::thread(done).detach(); };
  auto resumedOnMain = [operation]() -> asio::awaitable<bool> {
    co_await awaitCompletion(operation);
    co_return dispatch::isMainThread();
  };
  EXPECT_TRUE(runAwaitable(resumedOnMain(), RunOn::mainActor));
}

TEST_F(TaskTest, AnOperationThatDropsItsCallbackFailsTheAwaitInsteadOfHanging) {
  // The callback is dropped without being called. awaitCompletion throws std::logic_error, and
  // runAwaitable rethrows it.
  auto dropsCallback = [](std::function<void(int)>) {};
  EXPECT_THROW(runAwaitable(awaitCompletion<int>(dropsCallback)), std::logic_error);
}

// Keeps an operation's callback, as a pending store purchase does.
struct PendingOperation {
  std::mutex mutex;  // guards callback
  std::function<void(int)> callback;

  void start(std::function<void(int)> done) {
    std::lock_guard lock(mutex);
    callback = std::move(done);
  }
  bool started() {
    std::lock_guard lock(mutex);
    return callback != nullptr;
  }
  // The callback is moved out under the lock and called outside it, so a re-entering callback
  // cannot deadlock. A second complete() finds it empty and does nothing.
  void complete(int value) {
    std::function<void(int)> done;
    {
      std::lock_guard lock(mutex);
      done = std::move(callback);
    }
    if (done)
      done(value);
  }
};

// aborted is set true only for a std::system_error that carries operation_aborted.
asio::awaitable<void> awaitPending(PendingOperation* operation, std::atomic<bool>* aborted) {
  try {
    co_await awaitCompletion<int>([operation](auto done) { operation->start(std::move(done)); });
  } catch (const std::system_error& error) {
    *aborted = error.code() == asio::error::operation_aborted;
  }
}

TEST_F(TaskTest, CancellingATaskThatAwaitsACompletionAbortsTheAwait) {
  PendingOperation operation;
  std::atomic<bool> aborted{false};
  TaskHandle task = detached(awaitPending(&operation, &aborted));
  pumpUntil([&] { return operation.started(); });
  runOnOtherThread([&] { task.cancel(); });
  pumpUntil([&] { return task.isFinished(); });
  EXPECT_TRUE(aborted);
  // The stored callback is called after the task has ended, and that must leave no effect.
  operation.complete(5);  // too late: dropped
}

asio::awaitable<std::size_t> firstOfCompletionOrTimer(PendingOperation* operation) {
  using namespace asio::experimental::awaitable_operators;
  // The operation never completes here, so after 20 ms the timer wins the race, and the ||
  // operator cancels the pending completion.
  asio::steady_timer timer(co_await asio::this_coro::executor, 20ms);
  auto start = [operation](std::function<void(int)> done) { operation->start(std::move(done)); };
  auto winner = co_await (awaitCompletion<int>(start) || timer.async_wait(asio::use_awaitable));
  // 0 means the completion won; 1 means the timer won.
  co_return winner.index();
}

TEST_F(TaskTest, ATimerRaceEndsAPendingCompletion) {
  PendingOperation operation;
  EXPECT_EQ(runAwaitable(firstOfCompletionOrTimer(&operation)), 1u);
  // The callback is still stored after the race, and calling it late must do nothing.
  operation.complete(5);
}

TEST_F(TaskTest, RunAwaitableRethrowsTheAwaitablesException) {
  EXPECT_THROW(runAwaitable(throwRuntimeError()), std::runtime_error);
  // Both placements rethrow.
  EXPECT_THROW(runAwaitable(throwRuntimeError(), RunOn::mainActor), std::runtime_error);
}

// The pool is stopped at exit even while a task waits forever, so the process ends.
TEST(SharedPoolExitTest, TheProcessExitsWhileAListenerStillWaits) {
  // The "threadsafe" style re-runs the test binary up to this death test, so the child's state
  // comes only from this test.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  auto exitWithWaitingListener = [] {
    dispatch::MainQueue::shared().makeCurrentThreadMain();
    // Kept reachable to the end, as a store keeps its update source.
    static Broadcast<int> updates;
    static Listener listener;
    static TaskHandle task = detached(listen(updates.subscribe(), &listener));
    updates.send(1);
    // Waits without pumping until one update has arrived, so the listener is surely waiting for
    // its next update when exit is called.
    while (listener.count() == 0)
      std::this_thread::sleep_for(1ms);
    // EXPECT_EXIT wants exit code 0, so a hang or crash during exit fails the test.
    std::exit(0);
  };
  EXPECT_EXIT(exitWithWaitingListener(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace concurrency
