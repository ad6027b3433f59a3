// Many script calls at once from several threads: queries, purchases, finishes, and starts and
// stops of the listener while the store sends updates. Each one-shot call gets exactly one
// answer on the main thread; nothing races (run under ThreadSanitizer).

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>

#include "modules/purchase/tests/purchase_test_support.h"
#include "platform/uikit/operating_system.h"

namespace tollbook::test {
namespace {

using storekit::StoreTestSession;

using ConcurrencyTest = PurchaseModuleTest;

// Eight threads each run twenty rounds. The store session, the cache and the listener slot are
// shared by all of them and by the update thread.
TEST_F(ConcurrencyTest, ParallelCallsEachGetTheirOneAnswer) {
  uikit::OperatingSystem::setSystemVersion("26.4");
  constexpr int kThreads = 8;
  constexpr int kRounds = 20;
  struct Calls {
    std::vector<std::shared_ptr<host::RecordingScriptCallback>> queries, purchases, finishes;
    std::vector<std::shared_ptr<host::RecordingScriptCallback>> listeners;
  };
  std::vector<Calls> calls(kThreads);
  std::atomic<int> done{0};
  std::atomic<bool> sending{true};

  // The updates carry finished transactions, so they reach running listeners without adding to the
  // unfinished set checked at the end.
  std::thread updates([&] {
    while (sending) {
      StoreTestSession::deliverTransactionUpdate(
          StoreTestSession::addTransaction({.productID = "coins", .unfinished = false}));
      std::this_thread::yield();
    }
  });
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      Calls& mine = calls[t];
      for (int round = 0; round < kRounds; ++round) {
        auto query = mine.queries.emplace_back(newCallback());
        send("s_sk2QueryProductsByJs::", textArray({"pro.month", "coins", "missing"}), query);
        auto purchase = mine.purchases.emplace_back(newCallback());
        // Every other purchase of the subscription on the monthly plan.
        bool subscription = round % 3 != 0;
        // Rounds 0 to 5 give coins, plain, monthly, coins, monthly, plain; at version 26.4 the
        // monthly plan passes without the -3 answer.
        const char* plan = subscription && round % 2 == 0 ? "monthly" : "";
        send("s_sk2PurchaseByJs::::", subscription ? "pro.month" : "coins", plan,
             "e621e1f8-c36c-495a-93fc-0c247a3e6e5f", purchase);
        // Each thread starts a listener in 5 of its 20 rounds, and threads t and t+4 share those
        // rounds, so starts overlap and some answer already_listening.
        if (round % 4 == t % 4) {
          auto listener = mine.listeners.emplace_back(newCallback());
          send("s_sk2StartTransactionListenerByJs:", listener);
          std::this_thread::yield();
          send("s_sk2StopTransactionListenerByJs");
        }
        if (round % 5 == 0) {
          // Only the finishes that answer code 0 add their finishedTransactionIds to the tally
          // below.
          auto finish = mine.finishes.emplace_back(newCallback());
          send("s_sk2FinishTransactionByJs::", "", finish);
        }
      }
      ++done;
    });
  }
  // The main thread pumps until every worker is done, letting the answers queued for it run in the
  // meantime.
  pumpUntil([&] { return done == kThreads; }, std::chrono::seconds(60));
  for (auto& thread : threads)
    thread.join();
  sending = false;
  updates.join();
  // Stops any listener still in the slot before the answers are read.
  send("s_sk2StopTransactionListenerByJs");

  std::set<std::string> bought;
  std::set<std::string> finished;
  for (const Calls& mine : calls) {
    for (const auto& query : mine.queries) {
      objc::Dictionary answer = onlyAnswer(*query);
      // Each query asks for three identifiers; the store knows two, so missing alone is invalid.
      EXPECT_EQ(answer.get("products").asArray().size(), 2u);
      EXPECT_EQ(answer.get("invalidProductIds"), objc::Value(textArray({"missing"})));
    }
    for (const auto& purchase : mine.purchases) {
      objc::Dictionary answer = onlyAnswer(*purchase);
      // ASSERT ends the check at the first failed purchase, since that answer has no transaction
      // to read.
      ASSERT_EQ(answer.get("code"), objc::Value(0)) << answer.get("message").describe();
      bought.insert(answer.get("transaction").asDictionary().get("transactionId").asText());
    }
    for (const auto& finish : mine.finishes) {
      objc::Dictionary answer = onlyAnswer(*finish);
      if (answer.get("code") != objc::Value(0))
        continue;
      for (const auto& id : answer.get("finishedTransactionIds").asArray())
        finished.insert(id.asText());
    }
    for (const auto& listener : mine.listeners) {
      for (std::size_t i = 0; i < listener->callCount(); ++i) {
        // A listener can answer more than once; each call must be an update or already_listening.
        objc::Dictionary answer = answerAt(*listener, i);
        EXPECT_TRUE(answer.get("message") == objc::Value("update") ||
                    answer.get("message") == objc::Value("already_listening"));
      }
    }
  }
  for (const Calls& mine : calls) {
    // The thread of each one-shot callback's first call is checked.
    for (const auto& callbacks : {mine.queries, mine.purchases, mine.finishes}) {
      for (const auto& callback : callbacks)
        EXPECT_TRUE(callback->calls()[0].onMainThread);
    }
  }
  // Every purchase made its own transaction, and each is either finished or still unfinished.
  // (Finishes that run at once may both report one transaction: each walks its own snapshot.)
  EXPECT_EQ(bought.size(), std::size_t{kThreads * kRounds});
  // Adding an unfinished id fails if the finished set already holds it, so no transaction counts
  // on both sides, and the union must equal the bought set.
  std::set<std::string> accounted = finished;
  for (std::uint64_t id : StoreTestSession::unfinishedTransactionIDs())
    EXPECT_TRUE(accounted.insert(std::to_string(id)).second) << "finished and unfinished: " << id;
  EXPECT_EQ(accounted, bought);
}

}  // namespace
}  // namespace tollbook::test
