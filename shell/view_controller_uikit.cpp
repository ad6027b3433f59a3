// ViewController: UIKit's questions, rotation, memory warnings and hiding the status bar.

#include <cstdint>

#include "host/shell_services.h"
#include "platform/uikit/application.h"
#include "platform/uikit/device.h"
#include "platform/uikit/view.h"
#include "platform/uikit/window.h"
#include "shell/engine_access.h"
#include "shell/view_controller.h"

namespace shell {

namespace {

// The legacy status bar's height, which the view makes room for when the bar shows.
constexpr double kLegacyStatusBarHeight = 20;

// A device whose idiom cannot be asked counts as not a pad.
bool isPad() {
  auto device = uikit::UIDevice::currentDevice();
  return device->respondsToUserInterfaceIdiom() &&
         device->userInterfaceIdiom() == uikit::UIUserInterfaceIdiomPad;
}

}  // namespace

bool ViewController::prefersStatusBarHidden() {
  return statusBarHiddenNotBecauseOfFullScreen_ || isFullScreen_;
}

uikit::UIStatusBarStyle ViewController::preferredStatusBarStyle() {
  return statusBarStyle_;
}

uikit::UIStatusBarAnimation ViewController::preferredStatusBarUpdateAnimation() {
  return uikit::UIStatusBarAnimationFade;
}

bool ViewController::prefersHomeIndicatorAutoHidden() {
  return qerl_homeIndicatorAutoHidden_;
}

bool ViewController::shouldAutorotate() {
  return true;
}

uikit::UIInterfaceOrientationMask ViewController::supportedInterfaceOrientations() {
  auto settings = engineSettings();
  return settings ? settings->orientationMask() : 0;
}

bool ViewController::shouldAutorotateToInterfaceOrientation(
    uikit::UIInterfaceOrientation orientation) {
  auto settings = engineSettings();
  if (!settings)
    return orientation == uikit::UIInterfaceOrientationPortrait;
  // Checked here so that a number beyond int cannot wrap onto an orientation.
  if (uikit::maskForOrientation(orientation) == 0)
    return false;
  return settings->allowsOrientation(static_cast<int>(orientation));
}

void ViewController::willAnimateRotationToInterfaceOrientation(
    uikit::UIInterfaceOrientation orientation, double) {
  // A pad keeps its status bar in every orientation.
  if (!isPad()) {
    if (uikit::UIInterfaceOrientationIsLandscape(orientation)) {
      if (!isFullScreen_) {
        statusBarHiddenNotBecauseOfFullScreen_ = true;
        qerl_setStatusBarHidden(true);
      }
    } else {
      statusBarHiddenNotBecauseOfFullScreen_ = false;
      qerl_setStatusBarHidden(isFullScreen_);
    }
  }
  sendToEngineInstance(SystemEventOrientationChanged, std::int64_t{orientation});
}

void ViewController::didReceiveMemoryWarning() {
  sendToEngineInstance(SystemEventMemoryWarning);
  UIViewController::didReceiveMemoryWarning();
}

void ViewController::qerl_setStatusBarHidden(bool hidden) {
  auto application = uikit::UIApplication::sharedApplication();
  application->setStatusBarHidden(
      hidden, hidden ? uikit::UIStatusBarAnimationNone : uikit::UIStatusBarAnimationFade);
  if (host::HostDeviceInfo::osGeneration() >= 2) {
    // UIKit asks prefersStatusBarHidden again.
    requestStatusBarAppearanceUpdate();
    return;
  }

  // Legacy systems: the view fills the key window, less the status bar when it shows.
  auto keyWindow = application->keyWindow();
  if (!keyWindow)
    return;  // nothing to fit the view into yet
  uikit::CGRect frame = keyWindow->bounds();
  if (!hidden) {
    if (uikit::UIInterfaceOrientationIsLandscape(application->statusBarOrientation())) {
      frame.size.width -= kLegacyStatusBarHeight;
    } else {
      frame.origin.y += kLegacyStatusBarHeight;
      frame.size.height -= kLegacyStatusBarHeight;
    }
  }
  auto containerView = view();
  uikit::UIView::animate([&] { containerView->setFrame(frame); });
}

}  // namespace shell
