#pragma once
// UIResponder: the common base of views, view controllers and the application delegate.
// Used on the main thread.

#include <string_view>

#include "platform/objc/object.h"

namespace uikit {

class UIResponder : public objc::Object {
 public:
  std::string_view className() const override { return "UIResponder"; }
};

}  // namespace uikit
