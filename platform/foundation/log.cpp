#include "platform/foundation/log.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <stdexcept>

namespace foundation {

namespace {
std::mutex& captureMutex() {
  static std::mutex m;
  return m;
}
// Guarded by captureMutex(): the active capture's lines, or null when none is active.
std::vector<std::string>*& capturedLines() {
  static std::vector<std::string>* lines = nullptr;
  return lines;
}
}  // namespace

std::string formatLogMessage(std::string_view format, std::initializer_list<objc::Value> args) {
  std::string out;
  auto next = args.begin();
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] == '%' && i + 1 < format.size()) {
      if (format[i + 1] == '@') {
        out += next != args.end() ? (next++)->describe() : "(null)";
        ++i;
        continue;
      }
      if (format[i + 1] == '%') {
        out += '%';
        ++i;
        continue;
      }
    }
    out += format[i];
  }
  return out;
}

void NSLog(std::string_view format, std::initializer_list<objc::Value> args) {
  std::string message = formatLogMessage(format, args);
  {
    std::lock_guard lock(captureMutex());
    if (auto* lines = capturedLines()) {
      lines->push_back(std::move(message));
      return;
    }
  }
  auto now = std::chrono::system_clock::now();
  std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  auto millis =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm local{};
  localtime_r(&seconds, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
  std::fprintf(stderr, "%s.%03lld lanthor[%d] %s\n", stamp, static_cast<long long>(millis),
               static_cast<int>(getpid()), message.c_str());
}

LogCapture::LogCapture() {
  std::lock_guard lock(captureMutex());
  if (capturedLines())
    throw std::logic_error("only one LogCapture at a time");
  capturedLines() = new std::vector<std::string>();
}

LogCapture::~LogCapture() {
  std::lock_guard lock(captureMutex());
  delete capturedLines();
  capturedLines() = nullptr;
}

std::vector<std::string> LogCapture::lines() const {
  std::lock_guard lock(captureMutex());
  return *capturedLines();
}

std::vector<std::string> LogCapture::linesStartingWith(std::string_view prefix) const {
  std::vector<std::string> matching;
  for (auto& line : lines()) {
    if (line.starts_with(prefix))
      matching.push_back(line);
  }
  return matching;
}

void LogCapture::clear() {
  std::lock_guard lock(captureMutex());
  capturedLines()->clear();
}

}  // namespace foundation
