/*
 * Sends lines to a C stream, or collects them while a capture is active. All capture state sits
 * behind the sink's mutex. LineCapture ties beginCapture and endCapture to its own lifetime, so a
 * second LineCapture on a busy sink throws from its constructor.
 */
#include "platform/foundation/line_sink.h"

#include <stdexcept>

namespace foundation {

void LineSink::put(std::string line, std::FILE* stream) {
  put(std::move(line), [stream](const std::string& text) {
    std::fprintf(stream, "%s\n", text.c_str());
    std::fflush(stream);
  });
}

void LineSink::beginCapture() {
  std::lock_guard lock(mutex_);
  if (captured_)
    throw std::logic_error("only one " + captureName_ + " at a time");
  captured_ = std::make_unique<std::vector<std::string>>();
}

void LineSink::endCapture() {
  std::lock_guard lock(mutex_);
  captured_.reset();
}

std::vector<std::string> LineSink::captured() const {
  std::lock_guard lock(mutex_);
  // Returns a copy, so the caller reads the lines without holding the lock.
  return captured_ ? *captured_ : std::vector<std::string>{};
}

void LineSink::clearCaptured() {
  std::lock_guard lock(mutex_);
  if (captured_)
    captured_->clear();
}

LineCapture::LineCapture(LineSink& sink) : sink_(sink) {
  sink_.beginCapture();
}

LineCapture::~LineCapture() {
  sink_.endCapture();
}

std::vector<std::string> LineCapture::lines() const {
  return sink_.captured();
}

void LineCapture::clear() {
  sink_.clearCaptured();
}

}  // namespace foundation
