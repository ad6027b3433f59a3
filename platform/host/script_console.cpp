#include "host/script_console.h"

#include <cstdio>
#include <mutex>
#include <stdexcept>
#include <string>

#include "platform/host/console_capture.h"

namespace host {

namespace {
std::mutex& consoleMutex() {
  static auto* m = new std::mutex();
  return *m;
}
// Guarded by consoleMutex(): the active capture's lines, or null when none is active.
std::vector<std::string>*& capturedLines() {
  static std::vector<std::string>* lines = nullptr;
  return lines;
}
}  // namespace

void ScriptConsole::log(const std::vector<objc::Value>& values) {
  std::string line;
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i > 0)
      line += ' ';
    line += values[i].describe();
  }
  std::lock_guard lock(consoleMutex());
  if (auto* lines = capturedLines()) {
    lines->push_back(std::move(line));
    return;
  }
  // Under the lock, so that lines from several threads do not interleave.
  std::fprintf(stdout, "%s\n", line.c_str());
  std::fflush(stdout);
}

ConsoleCapture::ConsoleCapture() {
  std::lock_guard lock(consoleMutex());
  if (capturedLines())
    throw std::logic_error("only one ConsoleCapture at a time");
  capturedLines() = new std::vector<std::string>();
}

ConsoleCapture::~ConsoleCapture() {
  std::lock_guard lock(consoleMutex());
  delete capturedLines();
  capturedLines() = nullptr;
}

std::vector<std::string> ConsoleCapture::lines() const {
  std::lock_guard lock(consoleMutex());
  return *capturedLines();
}

void ConsoleCapture::clear() {
  std::lock_guard lock(consoleMutex());
  capturedLines()->clear();
}

}  // namespace host
