#pragma once
// Control face of the script console: collects its lines while it lives. While a capture is
// active the lines are not printed on standard output. One capture at a time; lines may come
// from any thread.

#include <string>
#include <vector>

namespace host {

class ConsoleCapture {
 public:
  ConsoleCapture();
  ~ConsoleCapture();
  ConsoleCapture(const ConsoleCapture&) = delete;
  ConsoleCapture& operator=(const ConsoleCapture&) = delete;

  std::vector<std::string> lines() const;
  void clear();
};

}  // namespace host
