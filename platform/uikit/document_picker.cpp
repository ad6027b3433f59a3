#include "platform/uikit/document_picker.h"

#include <stdexcept>
#include <string>
#include <utility>

#include "platform/dispatch/main_queue.h"
#include "platform/objc/runtime.h"
#include "platform/uikit/main_thread.h"
#include "platform/uikit/runtime_methods.h"

namespace uikit {

namespace {

using Picker = UIDocumentPickerViewController;

// Tells the delegate, if it is still there and answers the selector.
void tellDelegate(const std::shared_ptr<Picker>& picker, std::string_view selector,
                  objc::Value argument) {
  auto delegate = picker->delegate();
  if (!delegate || !objc::respondsToSelector(delegate, selector))
    return;
  if (argument.isNil()) {
    objc::send(delegate, selector, picker);
  } else {
    objc::send(delegate, selector, picker, std::move(argument));
  }
}

[[maybe_unused]] const bool registered = [] {
  using namespace runtime_support;
  Methods<Picker> picker;
  picker
      .on("documentTypes",
          [](Picker& p, ArgumentReader&) {
            objc::Array types(p.documentTypes().begin(), p.documentTypes().end());
            return types;
          })
      .on("documentPickerMode", [](Picker& p, ArgumentReader&) { return p.documentPickerMode(); })
      .on("delegate", [](Picker& p, ArgumentReader&) { return p.delegate(); })
      .on("setDelegate:",
          [](Picker& p, ArgumentReader& a) {
            p.setDelegate(a.object<objc::Object>(0, "delegate"));
          })
      .on("allowsMultipleSelection",
          [](Picker& p, ArgumentReader&) { return p.allowsMultipleSelection(); })
      .on("setAllowsMultipleSelection:", [](Picker& p, ArgumentReader& a) {
        p.setAllowsMultipleSelection(a.truth(0, "allowsMultipleSelection"));
      });
  // No factory: the picker is made only with its types and mode.
  objc::Runtime::shared().registerClass({.name = "UIDocumentPickerViewController",
                                         .superclass = "UIViewController",
                                         .instanceMethods = picker.selectors()});
  return true;
}();

}  // namespace

UIDocumentPickerViewController::UIDocumentPickerViewController(
    std::vector<std::string> documentTypes, UIDocumentPickerMode mode)
    : documentTypes_(std::move(documentTypes)), mode_(mode) {
  if (mode > UIDocumentPickerModeMoveToService) {
    throw std::invalid_argument("UIDocumentPickerViewController: unknown mode " +
                                std::to_string(mode));
  }
}

void UIDocumentPickerViewController::userPicks(
    std::vector<std::shared_ptr<foundation::NSURL>> urls) {
  dismissForUser("pick");
  objc::Array list;
  for (auto& url : urls)
    list.emplace_back(std::move(url));
  auto self = std::static_pointer_cast<Picker>(shared_from_this());
  dispatch::mainAsync([self, list = std::move(list)] {
    tellDelegate(self, kDidPickDocumentsSelector, objc::Value(list));
  });
}

void UIDocumentPickerViewController::userCancels() {
  dismissForUser("cancel");
  auto self = std::static_pointer_cast<Picker>(shared_from_this());
  dispatch::mainAsync([self] { tellDelegate(self, kWasCancelledSelector, objc::Value()); });
}

void UIDocumentPickerViewController::dismissForUser(std::string_view action) {
  UIKIT_ASSERT_MAIN_THREAD();
  if (!presentingViewController()) {
    throw std::logic_error("the user cannot " + std::string(action) +
                           " in a document picker that is not on screen");
  }
  // Dismissing a controller that presents another would take only what lies above it away:
  // the user reaches the picker only when nothing covers it.
  if (presentedViewController()) {
    throw std::logic_error("the user cannot " + std::string(action) +
                           " in a document picker that another controller covers");
  }
  dismissViewControllerAnimated(true);
}

}  // namespace uikit
