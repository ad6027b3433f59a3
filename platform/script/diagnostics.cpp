#include "platform/script/diagnostics.h"

#include <cstdio>

namespace script {

namespace {
foundation::LineSink& diagnosticsSink() {
  // Never destroyed: reports may still come from other threads at exit.
  static auto* sink = new foundation::LineSink("DiagnosticsCapture");
  return *sink;
}
}  // namespace

void reportDiagnostic(const std::string& text) {
  diagnosticsSink().put(text, stderr);
}

DiagnosticsCapture::DiagnosticsCapture() : foundation::LineCapture(diagnosticsSink()) {}
std::string DiagnosticsCapture::text() const {
  std::string all;
  for (const auto& report : reports()) {
    if (!all.empty())
      all += '\n';
    all += report;
  }
  return all;
}

}  // namespace script
