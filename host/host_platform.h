#pragma once
// Host services for the typed-script modules: the view controller the app shows now, a type
// test in the object runtime, the walk over a list value and the array filter.
// Safe to call from any thread; what a caller does with a view controller is bound by UIKit's
// main-thread rule.

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/objc/value.h"

namespace uikit {
class UIViewController;
}  // namespace uikit

namespace host {

class HostPlatform {
 public:
  // The view controller the app shows now; none when the host shows nothing yet.
  static std::shared_ptr<uikit::UIViewController> activeViewController();
  // Whether the value is an object of the class or of a class derived from it.
  static bool isInstance(const objc::Value& value, std::string_view className);
  // The elements of a list, each once, in order. Nil and null give no elements; any other
  // value that is not a list throws objc::TypeError.
  static std::vector<objc::Value> resolveIterable(const objc::Value& list);
};

// The elements of `list` that pass `test`, in order, repeats kept.
objc::Array filterArray(const objc::Array& list,
                        const std::function<bool(const objc::Value&)>& test);

}  // namespace host
