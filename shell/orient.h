#pragma once
// Orient: the rotation answers of every navigation controller in the process, the shell's
// own and any the host creates. They are a category on the object-runtime class
// UINavigationController, installed when the shell's library loads, and put the host's
// orientation lock and the root ViewController's orientations in charge of rotation.
//
// Main thread: UIKit asks them there. No state: the lock is read from the engine each time.

#include "platform/uikit/constants.h"
#include "platform/uikit/navigation_controller.h"

namespace shell {

// shouldAutorotate: NO while the engine's orientation is locked.
bool orientShouldAutorotate();
// supportedInterfaceOrientations: what a ViewController (or a controller of a class derived
// from it) on top answers, otherwise portrait only.
uikit::UIInterfaceOrientationMask orientSupportedInterfaceOrientations(
    const uikit::UINavigationController& navigation);

}  // namespace shell
