#pragma once
// A block: a callable object that can cross the boundary like any other object. Blocks may
// be called from any thread; what they capture decides their own threading rules.

#include <functional>
#include <memory>
#include <span>

#include "platform/objc/object.h"
#include "platform/objc/value.h"

namespace objc {

using Args = std::span<const Value>;

class Block : public Object {
 public:
  using Function = std::function<Value(Args)>;

  explicit Block(Function function) : function_(std::move(function)) {}
  static std::shared_ptr<Block> make(Function function) {
    return std::make_shared<Block>(std::move(function));
  }

  static constexpr std::string_view kClassName = "NSBlock";
  std::string_view className() const override { return kClassName; }

  Value call(Args args) const { return function_(args); }
  template <class... A>
  Value operator()(A&&... args) const {
    Value values[] = {Value(std::forward<A>(args))..., Value()};
    return function_(Args(values, sizeof...(A)));
  }

 private:
  Function function_;
};

}  // namespace objc
