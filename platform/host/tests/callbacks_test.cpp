/*
 * Checks the recording callbacks that script and bridge code answer through. Each call is logged
 * with its values, the thread that made it and whether that was the main thread, so a test can
 * assert where an answer arrived. Waiting for calls on the main thread runs queued main-queue
 * work, while a waiter on another thread blocks until a call is logged.
 */
#include <gtest/gtest.h>

#include <thread>

#include "platform/dispatch/main_queue.h"
#include "platform/host/recording_callbacks.h"
#include "platform/testing/main_thread_test.h"

namespace host {
namespace {

using CallbacksTest = testing_support::MainThreadTest;

TEST_F(CallbacksTest, ScriptCallbackRecordsValuesAndThreadOfEachCall) {
  auto callback = RecordingScriptCallback::make();
  callback->invoke({"{\"code\":0}"});
  std::thread::id worker;
  // The calls are read right after this returns, so the test relies on the lambda having finished
  // by then; worker is captured by reference so the recorded thread id can be compared with it.
  testing_support::runOnOtherThread([&] {
    worker = std::this_thread::get_id();
    callback->invoke({-1, ""});
  });

  auto calls = callback->calls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].values, (std::vector<objc::Value>{"{\"code\":0}"}));
  EXPECT_EQ(calls[0].thread, std::this_thread::get_id());
  EXPECT_TRUE(calls[0].onMainThread);
  EXPECT_EQ(calls[1].values, (std::vector<objc::Value>{-1, ""}));
  EXPECT_EQ(calls[1].thread, worker);
  EXPECT_FALSE(calls[1].onMainThread);
}

TEST_F(CallbacksTest, WaitingOnTheMainThreadRunsQueuedAnswers) {
  auto callback = RecordingScriptCallback::make();
  std::thread worker(
      [callback] { dispatch::mainAsync([callback] { callback->invoke({"later"}); }); });
  worker.join();
  // mainAsync from the worker only queues the invoke, so even after join nothing has run until the
  // main thread waits.
  EXPECT_EQ(callback->callCount(), 0u);  // queued, not run yet
  ASSERT_TRUE(callback->waitForCalls(1));
  EXPECT_TRUE(callback->calls()[0].onMainThread);
  // No second call is ever queued, so the 20 ms bound makes waitForCalls answer false instead of
  // blocking.
  EXPECT_FALSE(callback->waitForCalls(2, std::chrono::milliseconds(20)));
}

TEST_F(CallbacksTest, WaitingOffTheMainThreadWakesOnACall) {
  auto callback = RecordingScriptCallback::make();
  bool arrived = false;
  std::thread waiter([&] { arrived = callback->waitForCalls(1); });
  callback->invoke({1});
  waiter.join();
  EXPECT_TRUE(arrived);
}

TEST_F(CallbacksTest, ObserverSeesEachCallBeforeItIsLogged) {
  std::vector<std::size_t> countsSeen;
  std::shared_ptr<RecordingScriptCallback> callback;
  callback = RecordingScriptCallback::make(
      [&](const ScriptCall&) { countsSeen.push_back(callback->callCount()); });
  callback->invoke({1});
  callback->invoke({2});
  EXPECT_EQ(countsSeen, (std::vector<std::size_t>{0, 1}));
}

TEST_F(CallbacksTest, BridgeCallbackRecordsResultRepeatsAndThread) {
  auto callback = RecordingBridgeCallback::make();
  (*callback)({{"code", 0}, {"msg", "Success"}}, true);
  testing_support::runOnOtherThread([&] { callback->call({{"code", -1}}, false); });

  auto calls = callback->calls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].result, (objc::Dictionary{{"code", 0}, {"msg", "Success"}}));
  EXPECT_TRUE(calls[0].repeats);
  EXPECT_TRUE(calls[0].onMainThread);
  EXPECT_EQ(calls[1].result, (objc::Dictionary{{"code", -1}}));
  EXPECT_FALSE(calls[1].repeats);
  EXPECT_FALSE(calls[1].onMainThread);
}

}  // namespace
}  // namespace host
