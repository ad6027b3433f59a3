#include <memory>

#include "host/host_platform.h"
#include "modules/phonehint/phone_hint.h"
#include "modules/phonehint/view_walk.h"
#include "platform/dispatch/main_queue.h"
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
  uikit::NSInteger marked = 0;
  forEachSubviewDepthFirst(view, [&](const objc::Value& subview) {
    if (!host::HostPlatform::isInstance(subview, kTextFieldClass))
      return;
    auto field = subview.as<uikit::UITextField>();
    // Only the field's own hidden flag counts, not its containers'.
    if (!field || field->isSecureTextEntry() || field->isHidden())
      return;
    field->setTextContentType(uikit::UITextContentTypeTelephoneNumber);
    ++marked;
  });
  return marked;
}

}  // namespace dialmark
