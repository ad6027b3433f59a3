#pragma once
// Control face of the script console: collects its lines while it lives. While a capture is
// active the lines are not printed on standard output. One capture at a time; lines may come
// from any thread.

#include "platform/foundation/line_sink.h"

namespace host {

class ConsoleCapture : public foundation::LineCapture {
 public:
  ConsoleCapture();
};

}  // namespace host
