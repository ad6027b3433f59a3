// The transaction-updates listener: one per module, its updates in order on the main thread,
// and the start/stop state table.

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <stdexcept>
#include <thread>

#include "modules/purchase/tests/purchase_test_support.h"
#include "modules/purchase/velto_sk2_native.h"
#include "platform/concurrency/testing/pool_hold.h"

namespace tollbook::test {
namespace {

using storekit::StoreTestSession;

class ListenerTest : public PurchaseModuleTest {
 protected:
  void start(const std::shared_ptr<host::RecordingScriptCallback>& callback) {
    send("s_sk2StartTransactionListenerByJs:", callback);
  }
  void stop() { send("s_sk2StopTransactionListenerByJs"); }
  // Waits until the listener reads the store's updates, which it begins on its own task.
  void waitUntilListening(std::size_t listeners = 1) {
    pumpUntil([&] { return StoreTestSession::transactionUpdateListeners() == listeners; });
  }
  static storekit::Transaction::Result update(std::uint64_t id, bool verified = true) {
    storekit::TransactionSpec spec{.productID = "pro.month", .id = id};
    if (!verified)
      spec.verificationError = storekit::VerificationError{};
    auto result = StoreTestSession::addTransaction(spec);
    StoreTestSession::deliverTransactionUpdate(result);
    return result;
  }
  // Transactions 1 to `count`, signed, not yet sent; finished, so that the first listener
  // does not begin with them as held at launch.
  static std::vector<storekit::Transaction::Result> transactions(std::uint64_t count) {
    std::vector<storekit::Transaction::Result> made;
    for (std::uint64_t id = 1; id <= count; ++id) {
      made.push_back(
          StoreTestSession::addTransaction({.productID = "coins", .id = id, .unfinished = false}));
    }
    return made;
  }
  // The transaction ids the callback heard, in order.
  static std::vector<std::uint64_t> idsHeard(const host::RecordingScriptCallback& callback) {
    std::vector<std::uint64_t> ids;
    for (const host::ScriptCall& call : callback.calls()) {
      objc::Dictionary answer = parseAnswer(call.values.at(0).asText());
      ids.push_back(
          std::stoull(answer.get("transaction").asDictionary().get("transactionId").asText()));
    }
    return ids;
  }
  static std::vector<std::uint64_t> idsFrom(std::uint64_t first, std::uint64_t last) {
    std::vector<std::uint64_t> ids;
    for (std::uint64_t id = first; id <= last; ++id)
      ids.push_back(id);
    return ids;
  }
  // Stops the listener and lets every task end, so that what was heard is all there is.
  void stopAndSettle() {
    stop();
    waitUntilListening(0);
    pumpUntil([] { return concurrency::runningTasks() == 0; });
  }
};

TEST_F(ListenerTest, UpdatesArriveInOrderOnTheMainThreadAndStayUnfinished) {
  auto callback = newCallback();
  start(callback);
  EXPECT_EQ(callback->callCount(), 0u);  // the start itself answers nothing
  waitUntilListening();
  std::vector<storekit::Transaction::Result> sent;
  for (std::uint64_t id = 1; id <= 20; ++id)
    sent.push_back(update(id, id != 7));

  ASSERT_TRUE(callback->waitForCalls(20));
  for (std::size_t i = 0; i < sent.size(); ++i) {
    objc::Dictionary answer = answerAt(*callback, i);
    EXPECT_EQ(keysOf(answer),
              (std::vector<std::string>{"code", "message", "verified", "transaction"}));
    EXPECT_EQ(answer.get("code"), objc::Value(0));
    EXPECT_EQ(answer.get("message"), objc::Value("update"));
    EXPECT_EQ(answer.get("verified"), objc::Value(sent[i].isVerified()));
    const objc::Dictionary& record = answer.get("transaction").asDictionary();
    EXPECT_EQ(record.get("transactionId"), objc::Value(std::to_string(i + 1)));
    EXPECT_EQ(record.get("jws"), objc::Value(sent[i].jwsRepresentation()));
    EXPECT_TRUE(callback->calls()[i].onMainThread);
  }
  // The unverified update came with its full record.
  EXPECT_EQ(answerAt(*callback, 6).get("verified"), objc::Value(false));
  EXPECT_EQ(StoreTestSession::unfinishedTransactionIDs().size(), 20u);
}

TEST_F(ListenerTest, ABurstOfUpdatesArrivesWholeAndInOrder) {
  // More updates in a row than the listener holds back for one hand-over to the main thread;
  // then more than it takes before handing its task back, all waiting when it begins.
  for (std::size_t burst : {300, 2100}) {
    SCOPED_TRACE(testing::Message() << burst << " updates");
    auto callback = newCallback();
    start(callback);
    waitUntilListening();
    std::vector<storekit::Transaction::Result> distinct;
    for (std::uint64_t id = 1; id <= 3; ++id)
      distinct.push_back(StoreTestSession::addTransaction({.productID = "pro.month", .id = id}));
    {
      testing_support::PoolHold hold;  // the listener takes nothing until all are waiting
      for (std::size_t i = 0; i < burst; ++i)
        StoreTestSession::deliverTransactionUpdate(distinct[i % distinct.size()]);
    }

    ASSERT_TRUE(callback->waitForCalls(burst));
    std::vector<std::uint64_t> heard = idsHeard(*callback);
    for (std::size_t i = 0; i < burst; ++i)
      ASSERT_EQ(heard[i], i % distinct.size() + 1) << "update " << i;
    stopAndSettle();
    EXPECT_EQ(callback->callCount(), burst);  // none twice
  }
}

TEST_F(ListenerTest, AStopTakesEffectAtOnceEvenInABurstAndTheNextListenerHearsTheRest) {
  constexpr std::uint64_t kBefore = 300;
  constexpr std::uint64_t kAfter = 50;
  auto sent = transactions(kBefore + kAfter);
  auto first = newCallback();
  auto second = newCallback();
  start(first);
  waitUntilListening();
  {
    // The listener is waiting for updates and gets no turn: the burst, the stop and what
    // comes after it all meet it at once.
    testing_support::PoolHold hold;
    for (std::uint64_t i = 0; i < kBefore; ++i)
      StoreTestSession::deliverTransactionUpdate(sent[i]);
    stop();
    start(second);
    for (std::uint64_t i = kBefore; i < kBefore + kAfter; ++i)
      StoreTestSession::deliverTransactionUpdate(sent[i]);
  }
  EXPECT_TRUE(second->waitForCalls(kAfter));
  stopAndSettle();

  // The stopped listener had no turn before its stop, and heard nothing after it; the one
  // started after it heard everything after, and only that.
  EXPECT_TRUE(idsHeard(*first).empty());
  EXPECT_EQ(idsHeard(*second), idsFrom(kBefore + 1, kBefore + kAfter));
}

TEST_F(ListenerTest, StoppedAndStartedFromAnAnswerTheNewListenerIsTheOneCountedAndHeard) {
  auto second = newCallback();
  std::size_t listenersAfter = 0;
  std::size_t tookTheUpdate = 0;
  auto first = host::RecordingScriptCallback::make([&](const host::ScriptCall&) {
    if (second->callCount() > 0 || listenersAfter > 0)
      return;
    // The stopped listener's task gets no turn to end meanwhile, nor the new one to begin.
    testing_support::PoolHold hold;
    stop();
    start(second);
    // As a script does from sim.store.whenListening: counted, then sent to.
    listenersAfter = StoreTestSession::transactionUpdateListeners();
    tookTheUpdate =
        StoreTestSession::deliverNewTransaction({.productID = "coins", .id = 99}).listeners;
  });
  start(first);
  waitUntilListening();
  update(1);
  ASSERT_TRUE(second->waitForCalls(1));
  stopAndSettle();
  EXPECT_EQ(listenersAfter, 1u);
  EXPECT_EQ(tookTheUpdate, 1u);
  EXPECT_EQ(idsHeard(*first), (std::vector<std::uint64_t>{1}));
  EXPECT_EQ(idsHeard(*second), (std::vector<std::uint64_t>{99}));
}

TEST_F(ListenerTest, UnderLoadNoUpdateReachesTwoListenersOrOneStoppedBeforeItWasSent) {
  constexpr std::uint64_t kUpdates = 600;
  auto sent = transactions(kUpdates);
  std::atomic<std::uint64_t> sending{0};  // the index of the next update to send
  std::atomic<bool> go{false};
  std::thread store([&] {
    while (!go)
      std::this_thread::yield();
    for (std::uint64_t i; (i = sending.fetch_add(1)) < kUpdates;)
      StoreTestSession::deliverTransactionUpdate(sent[i]);
  });
  // Start, let some updates through, stop; again and again while the store sends.
  std::vector<std::shared_ptr<host::RecordingScriptCallback>> callbacks;
  std::vector<std::uint64_t> sendingAfterStop;
  go = true;
  while (sending.load() < kUpdates) {
    callbacks.push_back(newCallback());
    start(callbacks.back());
    pump();
    stop();
    sendingAfterStop.push_back(sending.load());
  }
  store.join();
  pumpUntil([] { return concurrency::runningTasks() == 0; });

  std::vector<int> heardBy(kUpdates + 1, -1);
  for (std::size_t k = 0; k < callbacks.size(); ++k) {
    for (std::uint64_t id : idsHeard(*callbacks[k])) {
      // Update `id` was sent as index id - 1.
      EXPECT_LT(id - 1, sendingAfterStop[k])
          << "listener " << k << " heard " << id << ", sent after its stop";
      EXPECT_EQ(heardBy[id], -1) << id << " reached listeners " << heardBy[id] << " and " << k;
      heardBy[id] = static_cast<int>(k);
    }
  }
}

TEST_F(ListenerTest, ASecondStartIsAnsweredAtOnceAndTheFirstKeepsTheUpdates) {
  auto first = newCallback();
  auto second = newCallback();
  start(first);
  start(second);
  ASSERT_EQ(second->callCount(), 1u);
  EXPECT_EQ(onlyAnswer(*second), (objc::Dictionary{{"code", 0}, {"message", "already_listening"}}));

  waitUntilListening();
  update(1);
  EXPECT_EQ(answerAt(*first).get("message"), objc::Value("update"));
  EXPECT_EQ(second->callCount(), 1u);
  EXPECT_EQ(moduleLog(), (std::vector<std::string>{"[VeltoSK2] transaction listener started"}));
}

TEST_F(ListenerTest, AfterAStopANewStartListensWithItsOwnCallback) {
  auto first = newCallback();
  auto second = newCallback();
  start(first);
  waitUntilListening();
  stop();
  waitUntilListening(0);
  EXPECT_EQ(StoreTestSession::deliverTransactionUpdate(
                StoreTestSession::addTransaction({.productID = "coins"})),
            0u);

  start(second);
  waitUntilListening();
  update(2);
  EXPECT_EQ(answerAt(*second).get("transaction").asDictionary().get("transactionId"),
            objc::Value("2"));
  pump();  // a running listener keeps the platform busy: no waiting for idle
  EXPECT_EQ(first->callCount(), 0u);
  EXPECT_EQ(second->callCount(), 1u);
  EXPECT_EQ(moduleLog(), (std::vector<std::string>{"[VeltoSK2] transaction listener started",
                                                   "[VeltoSK2] transaction listener stopped",
                                                   "[VeltoSK2] transaction listener started"}));
}

TEST_F(ListenerTest, TransactionsLeftUnfinishedReachTheFirstListenerOnceButNotTheAppsOwn) {
  auto bought = newCallback();
  send("s_sk2PurchaseByJs::::", "noads", "", "", bought);
  ASSERT_EQ(onlyAnswer(*bought).get("code"), objc::Value(0));
  StoreTestSession::addTransaction({.productID = "coins", .id = 5});  // left by a past launch

  auto first = newCallback();
  start(first);
  ASSERT_TRUE(first->waitForCalls(1));
  EXPECT_EQ(answerAt(*first).get("transaction").asDictionary().get("transactionId"),
            objc::Value("5"));
  stop();
  waitUntilListening(0);

  // Started again, the listener hears what comes, not the held transaction a second time.
  auto second = newCallback();
  start(second);
  waitUntilListening();
  update(6);
  ASSERT_TRUE(second->waitForCalls(1));
  EXPECT_EQ(answerAt(*second).get("transaction").asDictionary().get("transactionId"),
            objc::Value("6"));
  pump();
  EXPECT_EQ(first->callCount(), 1u);
  EXPECT_EQ(second->callCount(), 1u);
  EXPECT_EQ(StoreTestSession::unfinishedTransactionIDs().size(), 3u);
}

TEST_F(ListenerTest, AStopWithoutAListenerOnlyLogs) {
  stop();
  auto callback = newCallback();
  start(callback);
  waitUntilListening();
  stop();
  stop();
  waitUntilListening(0);
  EXPECT_EQ(moduleLog(), (std::vector<std::string>{"[VeltoSK2] transaction listener stopped",
                                                   "[VeltoSK2] transaction listener started",
                                                   "[VeltoSK2] transaction listener stopped",
                                                   "[VeltoSK2] transaction listener stopped"}));
  EXPECT_EQ(callback->callCount(), 0u);
}

TEST_F(ListenerTest, AnUpdateThatCannotBeToldIsLoggedAndAnsweredWithTheFallbackText) {
  struct Case {
    std::function<std::string()> tell;
    std::string answer;
    std::vector<std::string> log;
  };
  const std::string fallback = R"({"code":-1,"message":"json_serialize_failed"})";
  const std::vector<Case> cases = {
      {[]() -> std::string { throw std::runtime_error("out of memory"); },
       fallback,
       {"[VeltoSK2] transaction listener update failed: out of memory"}},
      {[]() -> std::string { throw 42; },
       fallback,
       {"[VeltoSK2] transaction listener update failed: an unknown error"}},
      {[] { return std::string(R"({"code":0})"); }, R"({"code":0})", {}},
  };
  for (const Case& c : cases) {
    clearLog();
    EXPECT_EQ(VeltoSK2Native::answerOrFallback("transaction listener update", c.tell), c.answer);
    EXPECT_EQ(moduleLog(), c.log);
  }
}

TEST_F(ListenerTest, RacingStartsStartOneListener) {
  constexpr int kThreads = 8;
  std::vector<std::shared_ptr<host::RecordingScriptCallback>> callbacks;
  for (int t = 0; t < kThreads; ++t)
    callbacks.push_back(newCallback());
  std::atomic<bool> go{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      while (!go)
        std::this_thread::yield();
      start(callbacks[t]);
    });
  }
  go = true;
  for (auto& thread : threads)
    thread.join();

  // All but one were told at once; the one left is the listener.
  std::shared_ptr<host::RecordingScriptCallback> listener;
  for (const auto& callback : callbacks) {
    if (callback->callCount() == 0) {
      EXPECT_EQ(listener, nullptr) << "two listeners started";
      listener = callback;
    } else {
      EXPECT_EQ(onlyAnswer(*callback),
                (objc::Dictionary{{"code", 0}, {"message", "already_listening"}}));
    }
  }
  ASSERT_NE(listener, nullptr);
  waitUntilListening();
  update(1);
  EXPECT_EQ(answerAt(*listener).get("message"), objc::Value("update"));
  EXPECT_EQ(moduleLog(), (std::vector<std::string>{"[VeltoSK2] transaction listener started"}));
}

}  // namespace
}  // namespace tollbook::test
