#pragma once
// NSLog: one timestamped line on standard error for each call. The format's "%@" markers
// are replaced, in order, by the descriptions of the arguments ("%%" writes "%").
// Tests capture the lines' message texts with LogCapture; while a capture is active the
// lines are not written to standard error.

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/line_sink.h"
#include "platform/objc/value.h"

namespace foundation {

void NSLog(std::string_view format, std::initializer_list<objc::Value> args = {});

// Collects the message text (without timestamp) of every NSLog line while it lives.
// One capture at a time; lines may come from any thread.
class LogCapture : public LineCapture {
 public:
  LogCapture();

  // Lines that begin with `prefix`.
  std::vector<std::string> linesStartingWith(std::string_view prefix) const;
};

// The text NSLog writes for a format and its arguments, without timestamp.
std::string formatLogMessage(std::string_view format, std::initializer_list<objc::Value> args);

}  // namespace foundation
