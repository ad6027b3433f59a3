#include "platform/script/tests/script_test.h"

namespace script::testing {

void ScriptTest::SetUp() {
  MainThreadTest::SetUp();
  makeEngine();
}

void ScriptTest::TearDown() {
  engine_.reset();
  pumpUntilIdle();
  MainThreadTest::TearDown();
}

void ScriptTest::makeEngine(std::shared_ptr<host::ModuleHost> modules, bool trace) {
  engine_.reset();
  status_.reset();
  if (modules)
    modules->load();
  engine_ = ScriptEngine::create({.modules = std::move(modules),
                                  .trace = trace,
                                  .onEnd = [this](int status) { status_ = status; }});
}

bool ScriptTest::run(const std::string& source) {
  return engine_->run(source, "app.js");
}

objc::Value ScriptTest::eval(const std::string& expression) {
  return engine_->evaluate(expression);
}

std::string ScriptTest::errorOf(const std::string& expression) {
  try {
    eval(expression);
  } catch (const std::runtime_error& e) {
    // The report's first line, without the error's type ("TypeError: ").
    std::string line(e.what());
    line = line.substr(0, line.find('\n'));
    auto colon = line.find(": ");
    if (colon != std::string::npos && line.substr(0, colon).ends_with("Error"))
      line = line.substr(colon + 2);
    return line;
  }
  return "";
}

}  // namespace script::testing
