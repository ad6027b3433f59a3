#pragma once
// ScriptCallback: the host's handle on a script function. `invoke` calls the function with a
// list of values, in order. It may be invoked more than once and from any thread; the host
// delivers each call to the script in its own time.

#include <string_view>
#include <vector>

#include "platform/objc/object.h"
#include "platform/objc/value.h"

namespace host {

class ScriptCallback : public objc::Object {
 public:
  static constexpr std::string_view kClassName = "ScriptCallback";

  virtual void invoke(std::vector<objc::Value> values) = 0;

  std::string_view className() const override { return kClassName; }
};

}  // namespace host
