#pragma once
// Where a run reports what went wrong: script errors with their stacks and app-bundle
// problems, each as one report on standard error. Tests capture the reports instead with
// DiagnosticsCapture (one capture at a time; while it lives nothing is printed).
// Thread-safe.

#include <string>
#include <vector>

#include "platform/foundation/line_sink.h"

namespace script {

void reportDiagnostic(const std::string& text);

class DiagnosticsCapture : public foundation::LineCapture {
 public:
  DiagnosticsCapture();

  std::vector<std::string> reports() const { return lines(); }
  // All reports joined by new lines, for searching in tests.
  std::string text() const;
};

}  // namespace script
