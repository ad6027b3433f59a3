#pragma once
// How UIKit asks a view controller its answers: through the object runtime when the
// controller's class answers the selector (so categories, such as one replacing the
// navigation controller's rotation answers, are what UIKit hears), else through the C++
// virtuals. Main thread only.

#include <memory>

#include "platform/uikit/constants.h"

namespace uikit {

class UIViewController;
using ControllerRef = std::shared_ptr<UIViewController>;

bool askShouldAutorotate(const ControllerRef& controller);
UIInterfaceOrientationMask askSupportedInterfaceOrientations(const ControllerRef& controller);
bool askPrefersStatusBarHidden(const ControllerRef& controller);
UIStatusBarStyle askPreferredStatusBarStyle(const ControllerRef& controller);
UIStatusBarAnimation askPreferredStatusBarUpdateAnimation(const ControllerRef& controller);
bool askPrefersHomeIndicatorAutoHidden(const ControllerRef& controller);
void tellWillAnimateRotation(const ControllerRef& controller, UIInterfaceOrientation orientation,
                             double duration);
void tellDidReceiveMemoryWarning(const ControllerRef& controller);

}  // namespace uikit
