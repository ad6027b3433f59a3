#include <memory>
#include <typeinfo>

#include "host/host_platform.h"
#include "modules/phonehint/phone_hint.h"
#include "modules/phonehint/view_walk.h"
#include "platform/dispatch/main_queue.h"
#include "platform/objc/cached_kind_of_class.h"
#include "platform/uikit/main_thread.h"
#include "platform/uikit/text_field.h"
#include "platform/uikit/view_controller.h"

namespace dialmark {

namespace {
constexpr const char* kTextFieldClass = "UITextField";
}  // namespace

void markTelephoneField() {
  dispatch::mainAsync([] {
    // Read now, not when queued: the app may have switched screens meanwhile.
    std::shared_ptr<uikit::UIViewController> shown = host::HostPlatform::activeViewController();
    if (!shown)
      return;
    markTextFields(*shown->view());
  });
}

uikit::NSInteger markTextFields(const uikit::UIView& view) {
  UIKIT_ASSERT_MAIN_THREAD();
  // The runtime's answer for each class met, kept for the walk: a screen holds thousands of
  // views of a handful of classes. The tree stays alive meanwhile, and the walk adds no
  // class; a class added on another thread counts from the next walk.
  objc::CachedKindOfClass isTextField(kTextFieldClass);
  uikit::NSInteger marked = 0;
  forEachSubviewDepthFirst(view, [&](uikit::UIView& subview) {
    if (!isTextField.inPass(subview, subview.keptTypeIndex()))
      return;
    const std::type_info& type = typeid(subview);
    // Nearly every field is a plain one, told by its type alone; a subclass is looked up.
    auto* field = type == typeid(uikit::UITextField) ? static_cast<uikit::UITextField*>(&subview)
                                                     : dynamic_cast<uikit::UITextField*>(&subview);
    // Only the field's own hidden flag counts, not its containers'.
    if (!field || field->isSecureTextEntry() || field->isHidden())
      return;
    field->setTextContentType(uikit::UITextContentTypeTelephoneNumber);
    ++marked;
  });
  return marked;
}

}  // namespace dialmark
