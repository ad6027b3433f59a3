// Carrying a script object to native code, as every module call does with its arguments: an
// object as large as a call may carry (every entry and the object itself count towards the
// limit of 100,000 values), per key, against a small object and against an array of as many
// values. A conversion linear in its size costs the same per key at every size.

#include <benchmark/benchmark.h>
#include <duktape.h>

#include <cstddef>
#include <memory>
#include <string>

#include "bench/support/ratio_report.h"
#include "platform/dispatch/main_queue.h"
#include "platform/script/script_engine.h"
#include "platform/script/value_conversion.h"

namespace {

// The most entries a call may carry in one object or array, and a small object.
std::size_t largeCount() {
  return lanthor_bench::quick() ? 9'999 : 99'999;
}
constexpr std::size_t kSmallCount = 1'000;

// One engine whose globals hold the values to convert; made once, on the thread that converts.
script::ScriptEngine& engine() {
  static std::shared_ptr<script::ScriptEngine> made = [] {
    dispatch::MainQueue::shared().makeCurrentThreadMain();
    auto engine = script::ScriptEngine::create({.modules = nullptr, .trace = false, .onEnd = {}});
    engine->run(R"(
      function objectOf(count) {
        var object = {};
        for (var i = 0; i < count; i++) object['entry' + i] = i;
        return object;
      }
      function arrayOf(count) {
        var array = [];
        for (var i = 0; i < count; i++) array.push(i);
        return array;
      }
    )",
                "bench.js");
    std::string large = std::to_string(largeCount());
    engine->run("var smallObject = objectOf(" + std::to_string(kSmallCount) + ");\n" +
                    "var largeObject = objectOf(" + large + ");\n" + "var largeArray = arrayOf(" +
                    large + ");\n",
                "values.js");
    return engine;
  }();
  return *made;
}

// Converts the global `name`, which holds `count` entries, once per iteration.
void convert(benchmark::State& state, const char* name, std::size_t count) {
  script::ScriptEngine& script = engine();
  duk_context* ctx = script.context();
  for (auto _ : state) {
    duk_get_global_string(ctx, name);
    objc::Value value = script::toNative(script, -1, {});
    duk_pop(ctx);
    benchmark::DoNotOptimize(value);
  }
  if (script.hasEnded())
    state.SkipWithError("the script run ended");
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(count));
}

}  // namespace

int main(int argc, char** argv) {
  using benchmark::RegisterBenchmark;
  lanthor_bench::addRow({"conversion/object_size",
                         "script object → native value, largest object against one of 1,000 "
                         "keys, per key",
                         1.5});
  lanthor_bench::addRow({"conversion/object_array",
                         "script object → native value, largest object against an array of "
                         "as many values, per entry",
                         3.0});
  RegisterBenchmark("conversion/object_size/ours", convert, "largeObject", largeCount());
  RegisterBenchmark("conversion/object_size/baseline", convert, "smallObject", kSmallCount);
  RegisterBenchmark("conversion/object_array/ours", convert, "largeObject", largeCount());
  RegisterBenchmark("conversion/object_array/baseline", convert, "largeArray", largeCount());
  return lanthor_bench::runMain(argc, argv);
}
