/*
 * Formats NSLog messages and routes them through one process-wide LineSink. That sink writes each
 * line with a timestamp and process id to standard error, or hands the bare message to an active
 * LogCapture.
 */
#include "platform/foundation/log.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ctime>

namespace foundation {

namespace {
LineSink& logSink() {
  // Never destroyed: lines may still come from other threads at exit.
  static auto* sink = new LineSink("LogCapture");
  return *sink;
}
}  // namespace

// "%@" takes the next argument's description, or "(null)" once the arguments run out, and "%%"
// gives "%". For example, "a %@ %@ 5%%" with the single argument 1 gives "a 1 (null) 5%". Any
// other "%" sequence, and a trailing lone "%", is copied as it is.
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
  // The timestamp is taken inside the writer, which runs under the sink's lock, so stamps follow
  // the order in which lines appear.
  logSink().put(formatLogMessage(format, args), [](const std::string& message) {
    auto now = std::chrono::system_clock::now();
    std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    // Only the sub-second part: 12345 ms since the epoch prints as ".345".
    auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() %
        1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
    std::fprintf(stderr, "%s.%03lld lanthor[%d] %s\n", stamp, static_cast<long long>(millis),
                 static_cast<int>(getpid()), message.c_str());
  });
}

LogCapture::LogCapture() : LineCapture(logSink()) {}

// The filter runs over a copy of the captured lines taken under the sink's lock.
std::vector<std::string> LogCapture::linesStartingWith(std::string_view prefix) const {
  std::vector<std::string> matching;
  for (auto& line : lines()) {
    if (line.starts_with(prefix))
      matching.push_back(line);
  }
  return matching;
}

}  // namespace foundation
