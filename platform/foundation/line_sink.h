#pragma once
// LineSink: where a stream of text lines goes (the log, the script console, diagnostics).
// Each line is written out by its owner's writer, or, while a capture is active, collected
// instead for a test or the script to read back. One capture at a time. Lines may come from
// any thread; they are put one at a time, so lines from several threads never interleave.
//
// LineCapture holds a sink's capture for as long as it lives.

#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace foundation {

class LineSink {
 public:
  // `captureName` names the capture in the error for a second one at once.
  explicit LineSink(std::string_view captureName) : captureName_(captureName) {}
  LineSink(const LineSink&) = delete;
  LineSink& operator=(const LineSink&) = delete;

  // Collects `line` while a capture is active; else hands it to `write`, under the sink's lock.
  template <class Write>
  void put(std::string line, Write&& write) {
    std::lock_guard lock(mutex_);
    if (captured_) {
      captured_->push_back(std::move(line));
      return;
    }
    write(line);
  }
  // The same, writing the line with a new line to `stream` and flushing it.
  void put(std::string line, std::FILE* stream);

  // Throws std::logic_error while another capture is active.
  void beginCapture();
  void endCapture();
  // The lines collected by the active capture.
  std::vector<std::string> captured() const;
  void clearCaptured();

 private:
  std::string captureName_;
  mutable std::mutex mutex_;
  std::unique_ptr<std::vector<std::string>> captured_;  // guarded by mutex_; null: no capture
};

class LineCapture {
 public:
  explicit LineCapture(LineSink& sink);
  ~LineCapture();
  LineCapture(const LineCapture&) = delete;
  LineCapture& operator=(const LineCapture&) = delete;

  std::vector<std::string> lines() const;
  void clear();

 private:
  LineSink& sink_;
};

}  // namespace foundation
