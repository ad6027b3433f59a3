#include <gtest/gtest.h>

#include "host/script_console.h"
#include "platform/dispatch/main_queue.h"
#include "platform/script/script_callbacks.h"
#include "platform/script/tests/script_test.h"
#include "platform/script/tests/test_modules.h"

namespace script::testing {
namespace {

using EngineTest = ScriptTest;

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST_F(EngineTest, ConsoleLinesShowTextsAsTheyAreAndOtherValuesAsJson) {
  ASSERT_TRUE(run(R"(
    console.log('text', 1, 1.5, {b: [1, 'x'], f: function () {}}, null, undefined,
                function () {}, new Error('oops'), true);
    console.info('info');
    console.error('to the diagnostics');
  )"));
  EXPECT_EQ(console(), (std::vector<std::string>{
                           R"(text 1 1.5 {"b":[1,"x"],"f":"[function]"} null undefined )"
                           R"([function] Error: oops true)",
                           "info",
                       }));
  EXPECT_EQ(diagnostics_.reports(), std::vector<std::string>{"to the diagnostics"});
}

TEST_F(EngineTest, AnUncaughtErrorIsReportedWithItsStackAndEndsTheRunWithStatusOne) {
  EXPECT_FALSE(
      run("function inner() { throw new Error('boom'); }\n"
          "function outer() { inner(); }\n"
          "outer();\n"
          "console.log('not reached');"));
  EXPECT_EQ(status_, kStatusScriptError);
  ASSERT_EQ(diagnostics_.reports().size(), 1u);
  std::string report = diagnostics_.reports()[0];
  EXPECT_TRUE(report.starts_with("Error: boom\n")) << report;
  EXPECT_TRUE(contains(report, "at inner (app.js:1)")) << report;
  EXPECT_TRUE(contains(report, "at outer (app.js:2)")) << report;
  EXPECT_FALSE(contains(report, "internal")) << report;
  EXPECT_TRUE(console().empty());
  // The run has ended: the engine runs nothing more.
  EXPECT_FALSE(run("console.log('again')"));
  EXPECT_TRUE(console().empty());
}

TEST_F(EngineTest, AScriptThatDoesNotCompileIsABundleProblem) {
  EXPECT_FALSE(run("var fine = 1;\nvar broken = ;\n"));
  EXPECT_EQ(status_, kStatusBundleProblem);
  ASSERT_EQ(diagnostics_.reports().size(), 1u);
  EXPECT_TRUE(diagnostics_.reports()[0].starts_with("app.js: SyntaxError: "))
      << diagnostics_.text();
  EXPECT_TRUE(contains(diagnostics_.reports()[0], "(line 2)")) << diagnostics_.text();
}

TEST_F(EngineTest, SimExitEndsTheRunWithItsStatusAndNothingRunsAfterIt) {
  EXPECT_FALSE(run(R"(
    setTimeout(function () { console.log('timer'); }, 0);
    try {
      sim.exit(3);
    } catch (e) {
      console.log('caught', e.message);
      console.log('a native call after the end fails');
    }
    console.log('not reached');
  )"));
  EXPECT_EQ(status_, 3);
  EXPECT_TRUE(diagnostics_.reports().empty());
  pumpUntilIdle();
  EXPECT_TRUE(console().empty());  // console.log is native too; the timer was cancelled
}

TEST_F(EngineTest, SimExitTakesAStatusFrom0To255) {
  for (const char* call : {"sim.exit(-1)", "sim.exit(256)", "sim.exit(1.5)", "sim.exit('1')"}) {
    EXPECT_EQ(errorOf(call), "sim.exit needs a status from 0 to 255") << call;
  }
  EXPECT_FALSE(status_.has_value());
  EXPECT_FALSE(run("sim.exit()"));
  EXPECT_EQ(status_, 0);
}

TEST_F(EngineTest, AnErrorInADeliveredAnswerEndsTheRun) {
  auto callback = eval("(function (n) { if (n > 1) throw new TypeError('bad answer ' + n); })")
                      .as<ScriptFunctionCallback>();
  ASSERT_NE(callback, nullptr);
  testing_support::runOnOtherThread([&] { callback->invoke({1}); });
  testing_support::runOnOtherThread([&] { callback->invoke({2}); });
  testing_support::runOnOtherThread([&] { callback->invoke({3}); });
  pumpUntilIdle();
  EXPECT_EQ(status_, kStatusScriptError);
  EXPECT_EQ(diagnostics_.reports().size(), 1u);  // the third answer was not delivered
  EXPECT_TRUE(diagnostics_.text().starts_with("TypeError: bad answer 2")) << diagnostics_.text();
}

TEST_F(EngineTest, AnErrorInAnAnswerGivenDuringACallUnwindsTheCallingScript) {
  registerTestModules();
  makeEngine(std::make_shared<host::ModuleHost>(testModuleConfiguration()));
  EXPECT_FALSE(run(R"(
    host.require('shop').answerNow(function () { throw new Error('inside'); });
    console.log('after the call');
  )"));
  EXPECT_EQ(status_, kStatusScriptError);
  EXPECT_TRUE(diagnostics_.text().starts_with("Error: inside")) << diagnostics_.text();
  EXPECT_TRUE(console().empty());
}

TEST_F(EngineTest, TheCallingScriptCanCatchWhatAnAnswerGivenDuringTheCallThrows) {
  registerTestModules();
  makeEngine(std::make_shared<host::ModuleHost>(testModuleConfiguration()));
  EXPECT_TRUE(run(R"(
    try {
      host.require('shop').answerNow(function () { throw new Error('inside'); });
    } catch (e) {
      console.log('caught: ' + e.message);
    }
  )"));
  EXPECT_EQ(console(), (std::vector<std::string>{"caught: inside"}));
  EXPECT_EQ(diagnostics_.text(), "");
}

// Answers given during the call that call the module again nest native calls until the
// engine's recursion limit: its error reaches the script like any other.
constexpr const char* kAnswersThatCallAgain = R"(
  var shop = host.require('shop');
  var depth = 0;
  function again() { depth++; shop.answerNow(again); }
)";

TEST_F(EngineTest, RecursionBeyondTheEnginesLimitIsAnErrorTheScriptCanCatch) {
  registerTestModules();
  makeEngine(std::make_shared<host::ModuleHost>(testModuleConfiguration()));
  EXPECT_TRUE(run(std::string(kAnswersThatCallAgain) + R"(
    try { again(); } catch (e) { console.log(e.name + ', ' + (depth > 100)); }
    console.log('the run goes on');
  )"));
  EXPECT_EQ(console(), (std::vector<std::string>{"RangeError, true", "the run goes on"}));
  EXPECT_EQ(diagnostics_.text(), "");
}

TEST_F(EngineTest, UncaughtRecursionBeyondTheEnginesLimitIsReportedWithItsMessageAndStack) {
  registerTestModules();
  makeEngine(std::make_shared<host::ModuleHost>(testModuleConfiguration()));
  EXPECT_FALSE(run(std::string(kAnswersThatCallAgain) + "again();"));
  EXPECT_EQ(status_, kStatusScriptError);
  ASSERT_EQ(diagnostics_.reports().size(), 1u);
  EXPECT_TRUE(diagnostics_.text().starts_with("RangeError: ")) << diagnostics_.text();
  EXPECT_NE(diagnostics_.text().find("at again (app.js:4)"), std::string::npos)
      << diagnostics_.text();
}

TEST_F(EngineTest, TimersRunInDelayOrderAndCountAsPendingWork) {
  ASSERT_TRUE(run(R"(
    setTimeout(function (a, b) { console.log('late', a, b); }, 20, 'x', 'y');
    setTimeout(function () { console.log('first'); });
    var cancelled = setTimeout(function () { console.log('cancelled'); }, 5);
    setTimeout(function () { console.log('second'); }, 0);
    clearTimeout(cancelled);
  )"));
  auto pending = dispatch::pendingWork();
  ASSERT_FALSE(pending.empty());
  EXPECT_TRUE(std::any_of(pending.begin(), pending.end(), [](const auto& work) {
    return std::string(work.name) == "script timers" && work.count == 3;
  }));
  ASSERT_TRUE(pumpUntil([&] { return console().size() == 3; }));
  EXPECT_EQ(console(), (std::vector<std::string>{"first", "second", "late x y"}));

  // Without delay, a timer runs behind what the main queue holds already, in order.
  dispatch::mainAsync([] { host::ScriptConsole::log({"a block queued before"}); });
  ASSERT_TRUE(run("setTimeout(function () { console.log('the timer'); }, 0);"));
  ASSERT_TRUE(pumpUntil([&] { return console().size() == 5; }));
  EXPECT_EQ(console()[3], "a block queued before");
  EXPECT_EQ(console()[4], "the timer");
  EXPECT_TRUE(dispatch::pendingWork().empty());
  EXPECT_EQ(errorOf("setTimeout('code', 1)"), "setTimeout needs a function");
}

TEST_F(EngineTest, TimerDelaysAndIdsAreReadAsTheWebPlatformReadsThem) {
  // Delays and ids are 32-bit whole numbers: what is not a number, infinite, negative or wraps
  // to a negative number runs without delay; 2^32 + 1 is 1 millisecond.
  ASSERT_TRUE(run(R"(
    var delays = [NaN, Infinity, -Infinity, -5, 2147483648, 4294967296, 4294967297, 1e300, 0.9,
                  'soon', null];
    delays.forEach(function (delay, i) {
      setTimeout(function () { console.log(String(delay)); }, delay);
    });
    [Infinity, -Infinity, NaN, 1e300, -1e300, 4294967296, -1, 0.5].forEach(function (id) {
      clearTimeout(id);
    });
  )"));
  ASSERT_TRUE(pumpUntil([&] { return console().size() == 11; }));
  EXPECT_EQ(console(), (std::vector<std::string>{"NaN", "Infinity", "-Infinity", "-5", "2147483648",
                                                 "4294967296", "1e+300", "0.9", "soon", "null",
                                                 "4294967297"}));
  // An id is read the same way: 2^32 + 1 names timer 1.
  ASSERT_TRUE(run(R"(
    var first = setTimeout(function () { console.log('cancelled'); }, 1);
    clearTimeout(first + 4294967296);
    setTimeout(function () { console.log('kept'); }, 2);
  )"));
  ASSERT_TRUE(pumpUntil([&] { return console().size() == 12; }));
  EXPECT_EQ(console().back(), "kept");
  EXPECT_TRUE(dispatch::pendingWork().empty());
}

}  // namespace
}  // namespace script::testing
