// The transaction-updates listener: updates from the store through the module to the script's
// function, against serialising the same update answers alone. Two rows: to the function the
// script passed (the entry class, the callback wrapper and the engine running it included),
// and to a C++ closure in the module's own callback form, which shows what the module alone
// costs. Every update must reach the callback once, in order.

#include <benchmark/benchmark.h>

#include <asio/steady_timer.hpp>

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

#include "bench/support/ratio_report.h"
#include "modules/purchase/velto_sk2_native.h"
#include "platform/dispatch/main_queue.h"
#include "platform/host/module_configuration.h"
#include "platform/host/module_host.h"
#include "platform/script/script_engine.h"
#include "platform/storekit/test_session.h"

namespace {

using storekit::StoreTestSession;
using tollbook::VeltoSK2Native;

constexpr const char* kCatalogue = R"({"products": [
  {"id": "pro.month", "type": "Auto-Renewable", "displayName": "Pro", "price": "9.99",
   "displayPrice": "$9.99", "subscription": {"groupId": "21430001", "period": "P1M"}}]})";

// Signing is slow: a few distinct transactions are signed once and sent over and over.
constexpr std::size_t kDistinct = 256;

const std::vector<storekit::Transaction::Result>& results() {
  static const auto* made = [] {
    StoreTestSession::reset();
    StoreTestSession::loadConfiguration(kCatalogue);
    auto* list = new std::vector<storekit::Transaction::Result>();
    for (std::size_t i = 0; i < kDistinct; ++i) {
      // Finished: held unfinished, they would reach the listener first, as held at launch.
      storekit::TransactionSpec spec{.productID = "pro.month", .unfinished = false};
      if (i % 16 == 7)
        spec.verificationError = storekit::VerificationError{};
      list->push_back(StoreTestSession::addTransaction(spec));
    }
    return list;
  }();
  return *made;
}

std::vector<std::string> expectedAnswers() {
  std::vector<std::string> expected;
  for (const auto& result : results())
    expected.push_back(VeltoSK2Native::updateAnswer(result));
  return expected;
}

// Sends `updates` updates, cycling through the distinct ones.
void sendUpdates(std::size_t updates) {
  const auto& sent = results();
  for (std::size_t i = 0; i < updates; ++i)
    StoreTestSession::deliverTransactionUpdate(sent[i % kDistinct]);
}

// Stops the listener and waits until it is gone, so that the next run starts its own.
void stopListening() {
  auto& queue = dispatch::MainQueue::shared();
  VeltoSK2Native::stopTransactionListener();
  queue.runUntil([] { return StoreTestSession::transactionUpdateListeners() == 0; },
                 std::chrono::seconds(10));
  queue.drain();
}

// The script's own function as the listener: it counts the answers and checks each against
// the one expected.
void toScript(benchmark::State& state, std::size_t updates) {
  auto& queue = dispatch::MainQueue::shared();
  queue.makeCurrentThreadMain();
  benchmark::DoNotOptimize(VeltoSK2Native::supportInfo());  // loads the module's library
  auto modules = std::make_shared<host::ModuleHost>(host::ModuleConfiguration::parse(
      R"({"modules": {"purchase": "TsqSDKModulesVeltoStorekit2IndexTarvik"}})"));
  modules->load();
  auto engine = script::ScriptEngine::create({.modules = modules, .trace = false, .onEnd = {}});
  objc::Array expected;
  for (auto& text : expectedAnswers())
    expected.emplace_back(std::move(text));
  engine->setGlobal("expected", expected);
  engine->run(R"(
    var purchase = host.require('purchase');
    var heard = 0;
    var inOrder = true;
    purchase.sk2StartTransactionListener(function (json) {
      inOrder = inOrder && json === expected[heard % expected.length];
      heard++;
    });
  )",
              "bench.js");
  queue.runUntil([] { return StoreTestSession::transactionUpdateListeners() == 1; },
                 std::chrono::seconds(10));
  auto heard = [&engine] { return engine->evaluate("heard").doubleValue(); };
  for (auto _ : state) {
    engine->evaluate("heard = 0");
    sendUpdates(updates);
    // The main queue runs as the application's loop runs it; the count is read between
    // blocks, one per batch of answers.
    queue.runUntil([&] { return heard() >= static_cast<double>(updates); },
                   std::chrono::minutes(2));
    queue.drain();
    if (engine->hasEnded() || heard() != static_cast<double>(updates) ||
        !engine->evaluate("inOrder").boolValue()) {
      state.SkipWithError("updates were lost, repeated or out of order");
      break;
    }
  }
  stopListening();
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * updates));
}

void toClosure(benchmark::State& state, std::size_t updates) {
  auto& queue = dispatch::MainQueue::shared();
  queue.makeCurrentThreadMain();
  std::vector<std::string> expected = expectedAnswers();

  std::size_t delivered = 0;
  bool inOrder = true;
  VeltoSK2Native::startTransactionListener([&](const std::string& text) {
    inOrder = inOrder && text == expected[delivered % kDistinct];
    if (++delivered == updates)
      queue.stop();
  });
  queue.runUntil([] { return StoreTestSession::transactionUpdateListeners() == 1; },
                 std::chrono::seconds(10));
  for (auto _ : state) {
    delivered = 0;
    sendUpdates(updates);
    // The main queue runs as the application's loop runs it, until the last update stops it
    // (or, should updates go missing, the watchdog does).
    asio::steady_timer watchdog(queue.context(), std::chrono::minutes(2));
    watchdog.async_wait([&queue](asio::error_code error) {
      if (!error)
        queue.stop();
    });
    queue.run();
    watchdog.cancel();
    queue.drain();
    if (delivered != updates || !inOrder) {
      state.SkipWithError("updates were lost, repeated or out of order");
      break;
    }
  }
  stopListening();
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * updates));
}

void baseline(benchmark::State& state, std::size_t updates) {
  const auto& sent = results();
  for (auto _ : state) {
    for (std::size_t i = 0; i < updates; ++i) {
      std::string text = VeltoSK2Native::updateAnswer(sent[i % kDistinct]);
      benchmark::DoNotOptimize(text.data());
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * updates));
}

}  // namespace

int main(int argc, char** argv) {
  lanthor_bench::addRow(
      {"listener/script", "transaction listener to the script's function, per update", 2.0});
  lanthor_bench::addRow(
      {"listener/closure", "transaction listener to a C++ closure, per update", 2.0});
  std::size_t updates = lanthor_bench::quick() ? 1'000 : 100'000;
  std::string size = "/" + std::to_string(updates / 1000) + "k";
  using Ours = void (*)(benchmark::State&, std::size_t);
  for (auto [name, ours] : {std::pair<std::string, Ours>{"listener/script", toScript},
                            std::pair<std::string, Ours>{"listener/closure", toClosure}}) {
    std::string prefix = name + size;
    benchmark::RegisterBenchmark((prefix + "/ours").c_str(), ours, updates)->UseRealTime();
    benchmark::RegisterBenchmark((prefix + "/baseline").c_str(), baseline, updates)->UseRealTime();
  }
  return lanthor_bench::runMain(argc, argv);
}
