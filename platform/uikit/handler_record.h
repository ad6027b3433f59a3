#pragma once
// A handler the operating system passes along with an event (a restoration handler, a
// shortcut's completion handler), as a block that records each call and its arguments.
// Thread-safe: the block may be called on any thread.

#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/objc/block.h"
#include "platform/objc/value.h"

namespace uikit {

class HandlerRecord : public std::enable_shared_from_this<HandlerRecord> {
 public:
  static std::shared_ptr<HandlerRecord> make() { return std::make_shared<HandlerRecord>(); }

  // A block that records into this record.
  std::shared_ptr<objc::Block> block() {
    return objc::Block::make([record = shared_from_this()](objc::Args args) {
      std::lock_guard lock(record->mutex_);
      record->calls_.emplace_back(args.begin(), args.end());
      return objc::Value();
    });
  }

  std::size_t callCount() const {
    std::lock_guard lock(mutex_);
    return calls_.size();
  }
  // The arguments of each call, in call order.
  std::vector<objc::Array> calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
  }

 private:
  mutable std::mutex mutex_;  // guards calls_
  std::vector<objc::Array> calls_;
};

}  // namespace uikit
