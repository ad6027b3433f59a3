// Registers UIKit's classes with the object runtime when the library loads, so that the
// host and the system reach them by name and selector and isKindOfClass follows the
// platform's class tree.

#include "platform/uikit/runtime_methods.h"

namespace uikit::runtime_support {
namespace {

[[maybe_unused]] const bool registered = [] {
  auto& runtime = objc::Runtime::shared();
  registerViewClasses(runtime);
  registerApplicationClasses(runtime);
  return true;
}();

}  // namespace
}  // namespace uikit::runtime_support
