#pragma once
// A fixture that owns a script engine on the test's main thread, with the console and the
// diagnostics captured and the run's end status kept.

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/host/console_capture.h"
#include "platform/host/module_host.h"
#include "platform/script/diagnostics.h"
#include "platform/script/script_engine.h"
#include "platform/testing/main_thread_test.h"

namespace objc {
// Readable values in test failures.
inline void PrintTo(const Value& value, std::ostream* out) {
  *out << value.describe() << " (" << kindName(value.kind()) << ")";
}
}  // namespace objc

namespace script::testing {

class ScriptTest : public testing_support::MainThreadTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Makes the engine; modules, when given, are loaded first.
  void makeEngine(std::shared_ptr<host::ModuleHost> modules = nullptr, bool trace = false);
  // Runs source as app.js; what run() answers.
  bool run(const std::string& source);
  objc::Value eval(const std::string& expression);
  // The message of the error evaluating `expression` gives, or "" when there is none.
  std::string errorOf(const std::string& expression);

  std::vector<std::string> console() const { return console_.lines(); }

  std::shared_ptr<ScriptEngine> engine_;
  std::optional<int> status_;
  host::ConsoleCapture console_;
  DiagnosticsCapture diagnostics_;
};

}  // namespace script::testing
