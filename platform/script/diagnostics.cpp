#include "platform/script/diagnostics.h"

#include <cstdio>
#include <mutex>
#include <stdexcept>

namespace script {

namespace {
std::mutex& diagnosticsMutex() {
  static auto* mutex = new std::mutex();
  return *mutex;
}
// Guarded by diagnosticsMutex(): the active capture's reports, or null when none is active.
std::vector<std::string>*& capturedReports() {
  static std::vector<std::string>* reports = nullptr;
  return reports;
}
}  // namespace

void reportDiagnostic(const std::string& text) {
  std::lock_guard lock(diagnosticsMutex());
  if (auto* reports = capturedReports()) {
    reports->push_back(text);
    return;
  }
  std::fprintf(stderr, "%s\n", text.c_str());
  std::fflush(stderr);
}

DiagnosticsCapture::DiagnosticsCapture() {
  std::lock_guard lock(diagnosticsMutex());
  if (capturedReports())
    throw std::logic_error("only one DiagnosticsCapture at a time");
  capturedReports() = new std::vector<std::string>();
}

DiagnosticsCapture::~DiagnosticsCapture() {
  std::lock_guard lock(diagnosticsMutex());
  delete capturedReports();
  capturedReports() = nullptr;
}

std::vector<std::string> DiagnosticsCapture::reports() const {
  std::lock_guard lock(diagnosticsMutex());
  return *capturedReports();
}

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
