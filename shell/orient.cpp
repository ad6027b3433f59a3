#include "shell/orient.h"

#include "host/engine.h"
#include "platform/objc/runtime.h"
#include "platform/uikit/controller_questions.h"
#include "shell/view_controller.h"

namespace shell {

bool orientShouldAutorotate() {
  return !host::HostEngine::sharedEngine()->isOrientationLocked();
}

uikit::UIInterfaceOrientationMask orientSupportedInterfaceOrientations(
    const uikit::UINavigationController& navigation) {
  auto top = navigation.topViewController();
  bool isViewController = top && (std::dynamic_pointer_cast<ViewController>(top) ||
                                  objc::isKindOfClass(objc::Id(top), "ViewController"));
  if (!isViewController)
    return uikit::UIInterfaceOrientationMaskPortrait;
  // Asked as UIKit asks, so a subclass's own answer counts.
  return uikit::askSupportedInterfaceOrientations(top);
}

}  // namespace shell
