#include "host/script_console.h"

#include <cstdio>
#include <string>

#include "platform/host/console_capture.h"

namespace host {

namespace {
foundation::LineSink& consoleSink() {
  // Never destroyed: lines may still come from other threads at exit.
  static auto* sink = new foundation::LineSink("ConsoleCapture");
  return *sink;
}
}  // namespace

void ScriptConsole::log(const std::vector<objc::Value>& values) {
  std::string line;
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i > 0)
      line += ' ';
    line += values[i].describe();
  }
  consoleSink().put(std::move(line), stdout);
}

ConsoleCapture::ConsoleCapture() : foundation::LineCapture(consoleSink()) {}

}  // namespace host
