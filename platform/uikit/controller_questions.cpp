#include "platform/uikit/controller_questions.h"

#include "platform/objc/runtime.h"
#include "platform/uikit/view_controller.h"

namespace uikit {

namespace {
template <class Fallback>
objc::Value ask(const ControllerRef& controller, std::string_view selector, objc::Args args,
                Fallback fallback) {
  if (objc::respondsToSelector(controller, selector)) {
    return objc::Runtime::shared().send(controller, selector, args);
  }
  return fallback();
}
}  // namespace

bool askShouldAutorotate(const ControllerRef& controller) {
  return ask(controller, "shouldAutorotate", {},
             [&] { return objc::Value(controller->shouldAutorotate()); })
      .boolValue();
}

UIInterfaceOrientationMask askSupportedInterfaceOrientations(const ControllerRef& controller) {
  return static_cast<UIInterfaceOrientationMask>(
      ask(controller, "supportedInterfaceOrientations", {}, [&] {
        return objc::Value(controller->supportedInterfaceOrientations());
      }).longLongValue());
}

bool askPrefersStatusBarHidden(const ControllerRef& controller) {
  return ask(controller, "prefersStatusBarHidden", {},
             [&] { return objc::Value(controller->prefersStatusBarHidden()); })
      .boolValue();
}

UIStatusBarStyle askPreferredStatusBarStyle(const ControllerRef& controller) {
  return ask(controller, "preferredStatusBarStyle", {},
             [&] { return objc::Value(controller->preferredStatusBarStyle()); })
      .longLongValue();
}

UIStatusBarAnimation askPreferredStatusBarUpdateAnimation(const ControllerRef& controller) {
  return ask(controller, "preferredStatusBarUpdateAnimation", {},
             [&] { return objc::Value(controller->preferredStatusBarUpdateAnimation()); })
      .longLongValue();
}

bool askPrefersHomeIndicatorAutoHidden(const ControllerRef& controller) {
  return ask(controller, "prefersHomeIndicatorAutoHidden", {},
             [&] { return objc::Value(controller->prefersHomeIndicatorAutoHidden()); })
      .boolValue();
}

void tellWillAnimateRotation(const ControllerRef& controller, UIInterfaceOrientation orientation,
                             double duration) {
  objc::Value args[] = {orientation, duration};
  ask(controller, "willAnimateRotationToInterfaceOrientation:duration:", args, [&] {
    controller->willAnimateRotationToInterfaceOrientation(orientation, duration);
    return objc::Value();
  });
}

void tellDidReceiveMemoryWarning(const ControllerRef& controller) {
  ask(controller, "didReceiveMemoryWarning", {}, [&] {
    controller->didReceiveMemoryWarning();
    return objc::Value();
  });
}

}  // namespace uikit
