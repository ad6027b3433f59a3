// A call from the script into a module and back with its answer, against calling an empty
// script function: what the engine, the host and the module add to a call. Each iteration is
// the same script loop of calls in both.

#include <benchmark/benchmark.h>

#include <duktape.h>
#include <time.h>

#include <algorithm>
#include <memory>
#include <string>

#include "bench/support/ratio_report.h"
#include "modules/phonehint/phone_hint.h"
#include "modules/purchase/velto_sk2_native.h"
#include "platform/dispatch/main_queue.h"
#include "platform/host/module_configuration.h"
#include "platform/host/module_host.h"
#include "platform/script/script_engine.h"
#include "platform/uikit/operating_system.h"

namespace {

constexpr int kCallsPerIteration = 1000;

std::shared_ptr<script::ScriptEngine> makeEngine() {
  dispatch::MainQueue::shared().makeCurrentThreadMain();
  // The modules' libraries register their entry classes when loaded; using them loads them.
  benchmark::DoNotOptimize(dialmark::isPhoneHintSupported());
  benchmark::DoNotOptimize(tollbook::VeltoSK2Native::supportInfo());
  auto modules = std::make_shared<host::ModuleHost>(host::ModuleConfiguration::parse(
      R"({"modules": {"phonehint": "TsqSDKModulesVeltoPhoneHintIndexTarvik",
                      "purchase": "TsqSDKModulesVeltoStorekit2IndexTarvik"}})"));
  modules->load();
  auto engine = script::ScriptEngine::create({.modules = modules, .trace = false, .onEnd = {}});
  engine->run(R"(
    var phonehint = host.require('phonehint');
    var purchase = host.require('purchase');
    function empty() {}
  )",
              "bench.js");
  return engine;
}

// Runs `call` kCallsPerIteration times per iteration in a script loop.
void calls(benchmark::State& state, const char* call) {
  auto engine = makeEngine();
  std::string loop = "(function () { for (var i = 0; i < " + std::to_string(kCallsPerIteration) +
                     "; i++) " + call + "; })()";
  for (auto _ : state)
    engine->evaluate(loop);
  if (engine->hasEnded())
    state.SkipWithError("the script run ended");
  state.SetItemsProcessed(state.iterations() * kCallsPerIteration);
}

double threadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

std::string loopOf(const std::string& body) {
  return "(function () { for (var i = 0; i < " + std::to_string(kCallsPerIteration) + "; i++) { " +
         body + "; } })()";
}

// Runs `call` kCallsPerIteration times per iteration, each after the system version changed,
// so that every support information is made afresh. The changes are made by a native function
// of the bench whose loop alone is timed too and taken off: what is left is the calls.
void callsAfterVersionChanges(benchmark::State& state, const char* call) {
  auto engine = makeEngine();
  engine->pushNative("changeSystemVersion", [next = std::size_t{0}](duk_context*) mutable {
    uikit::OperatingSystem::setSystemVersion(next++ % 2 ? "17.0" : "26.4");
    return 0;
  });
  duk_put_global_string(engine->context(), "changeSystemVersion");
  std::string withCalls = loopOf(std::string("changeSystemVersion(); ") + call);
  std::string changesAlone = loopOf("changeSystemVersion()");
  for (auto _ : state) {
    double start = threadSeconds();
    engine->evaluate(withCalls);
    double middle = threadSeconds();
    engine->evaluate(changesAlone);
    double end = threadSeconds();
    state.SetIterationTime(std::max(0.0, (middle - start) - (end - middle)));
  }
  if (engine->hasEnded())
    state.SkipWithError("the script run ended");
  state.SetItemsProcessed(state.iterations() * kCallsPerIteration);
}

}  // namespace

int main(int argc, char** argv) {
  lanthor_bench::addRow({"script_call/isPhoneHintSupported",
                         "script → isPhoneHintSupported → answer, per call", 4.0});
  lanthor_bench::addRow(
      {"script_call/sk2GetSupportInfo", "script → sk2GetSupportInfo → answer, per call", 8.0});
  lanthor_bench::addRow({"script_call/sk2GetSupportInfo/fresh",
                         "script → sk2GetSupportInfo → answer made afresh (the system version "
                         "changed), per call",
                         8.0});
  using benchmark::RegisterBenchmark;
  RegisterBenchmark("script_call/isPhoneHintSupported/ours", calls,
                    "phonehint.isPhoneHintSupported()");
  RegisterBenchmark("script_call/isPhoneHintSupported/baseline", calls, "empty()");
  RegisterBenchmark("script_call/sk2GetSupportInfo/ours", calls, "purchase.sk2GetSupportInfo()");
  RegisterBenchmark("script_call/sk2GetSupportInfo/baseline", calls, "empty()");
  RegisterBenchmark("script_call/sk2GetSupportInfo/fresh/ours", callsAfterVersionChanges,
                    "purchase.sk2GetSupportInfo()")
      ->UseManualTime();
  RegisterBenchmark("script_call/sk2GetSupportInfo/fresh/baseline", callsAfterVersionChanges,
                    "empty()")
      ->UseManualTime();
  return lanthor_bench::runMain(argc, argv);
}
