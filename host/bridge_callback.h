#pragma once
// BridgeCallback: the callable a script module derived from ScriptModuleBase receives for a
// script function. It is called with a result dictionary and `repeats`: true when the module
// will call the same callable again later. May be called from any thread, any number of times.

#include <string_view>
#include <utility>

#include "platform/objc/object.h"
#include "platform/objc/value.h"

namespace host {

class BridgeCallback : public objc::Object {
 public:
  static constexpr std::string_view kClassName = "BridgeCallback";

  virtual void call(objc::Dictionary result, bool repeats) = 0;
  void operator()(objc::Dictionary result, bool repeats) { call(std::move(result), repeats); }

  // A block in the object runtime: isKindOfClass(NSBlock) holds.
  std::string_view className() const override { return kClassName; }
};

}  // namespace host
