// ViewController: creation, view loading and the host's requests.

#include "shell/view_controller.h"

#include <cstdint>
#include <string>

#include "host/engine.h"
#include "host/shell_services.h"
#include "platform/uikit/application.h"
#include "platform/uikit/color.h"
#include "platform/uikit/device.h"
#include "platform/uikit/main_thread.h"
#include "platform/uikit/navigation_controller.h"
#include "shell/engine_access.h"

namespace shell {

namespace {

// Only one of these two keys is passed to the localizer, chosen in viewDidLoad by the engine's
// first app ID.
constexpr const char* kResignedPlaygroundText =
    "The current application is running on the re-signed playground.";
constexpr const char* kCustomPlaygroundText =
    "The current application is running in the custom debugging playground. Please do not check "
    "the custom debugging playground when you package the official version.";
constexpr int kToastCentre = 2;

// This is the same generation test that qerl_setStatusBarHidden uses to choose between asking
// UIKit again and fitting the view by hand.
bool isCurrentSystem() {
  return host::HostDeviceInfo::osGeneration() >= 2;
}

}  // namespace

std::shared_ptr<ViewController> ViewController::create() {
  auto controller = std::make_shared<ViewController>();
  controller->init();
  return controller;
}

// The style falls back to 0 when the engine has no settings, and full screen then counts as off.
void ViewController::init() {
  auto settings = engineSettings();
  setStatusBarStyle(settings ? settings->defaultStatusBarStyle() : 0);

  auto application = uikit::UIApplication::sharedApplication();
  // Starting from the application's real status-bar state means the bar is touched only when the
  // settings disagree with it.
  isFullScreen_ = application->isStatusBarHidden();
  bool startsFullScreen = settings && settings->startsFullScreen();
  if (startsFullScreen != isFullScreen_) {
    isFullScreen_ = startsFullScreen;
    // Where UIKit cannot be asked to re-query prefersStatusBarHidden, the bar is hidden or shown
    // at application level instead.
    if (!requestStatusBarAppearanceUpdate())
      application->setStatusBarHidden(isFullScreen_);
  }
}

void ViewController::viewDidLoad() {
  UIViewController::viewDidLoad();
  if (auto navigation = navigationController())
    navigation->setNavigationBarHidden(true);
  showLoadingView_ = true;
  setAutomaticallyAdjustsScrollViewInsets(false);
  auto containerView = view();
  containerView->setBackgroundColor(uikit::UIColor::whiteColor());

  auto engine = host::HostEngine::sharedEngine();
  engine->attachContainerView(containerView);
  // The engine presents its own screens from this controller, so it is handed over together with
  // the container view.
  engine->attachPresentingController(std::static_pointer_cast<ViewController>(shared_from_this()));
  if (showLoadingView_)
    engine->showLoadingScreen();

  auto appID = engine->firstAppID();
  auto settings = engine->settings();
  // The toast shows only in a debug playground, and its text depends on whether the first app ID
  // matches one particular ID.
  if (settings && settings->isDebugPlayground()) {
    const char* key = appID == "Makerbay" ? kResignedPlaygroundText : kCustomPlaygroundText;
    host::HostToast::show(host::HostLocalizer::developerString(key), kToastCentre);
  }
}

bool ViewController::requestStatusBarAppearanceUpdate() {
  if (!respondsToSetNeedsStatusBarAppearanceUpdate())
    return false;
  setNeedsStatusBarAppearanceUpdate();
  return true;
}

bool ViewController::respondsToOperation(Operation) const {
  // The controller answers yes for every Operation.
  return true;
}

bool ViewController::getStatusBarHidden() {
  UIKIT_ASSERT_MAIN_THREAD();
  // Current systems answer from the full-screen flag alone, while legacy systems read the
  // application-level state.
  if (isCurrentSystem())
    return isFullScreen_;
  return uikit::UIApplication::sharedApplication()->isStatusBarHidden();
}

void ViewController::setStatusBarHidden(bool hidden) {
  UIKIT_ASSERT_MAIN_THREAD();
  // This flag keeps prefersStatusBarHidden true even after full screen is turned off.
  statusBarHiddenNotBecauseOfFullScreen_ = hidden;
  qerl_setStatusBarHidden(hidden);
}

int ViewController::getStatusBarStyle() {
  return static_cast<int>(preferredStatusBarStyle());
}

void ViewController::setStatusBarStyle(int style) {
  UIKIT_ASSERT_MAIN_THREAD();
  // The style is compared with the host's current style, not with statusBarStyle_, so an already
  // applied style changes nothing.
  if (style == host::HostStatusBar::currentStyle())
    return;
  statusBarStyle_ = style;
  if (!requestStatusBarAppearanceUpdate())
    uikit::UIApplication::sharedApplication()->setStatusBarStyle(style);
}

void ViewController::wantsFullScreen(bool fullScreen) {
  UIKIT_ASSERT_MAIN_THREAD();
  // Repeated requests for the same state return early, so the status bar is not redrawn.
  if (fullScreen == isFullScreen_)
    return;
  isFullScreen_ = fullScreen;
  qerl_setStatusBarHidden(fullScreen);
  // Legacy systems lay the view out again, as after a rotation.
  if (!isCurrentSystem())
    sendToEngineInstance(SystemEventOrientationChanged, std::int64_t{0});
}

void ViewController::setHomeIndicatorAutoHidden(bool hidden) {
  UIKIT_ASSERT_MAIN_THREAD();
  if (hidden == qerl_homeIndicatorAutoHidden_)
    return;
  qerl_homeIndicatorAutoHidden_ = hidden;
  // Before iOS 11 the flag is only stored, because UIKit is not asked to re-query it there.
  if (uikit::isSystemVersionAtLeast(11, 0, 0))
    setNeedsUpdateOfHomeIndicatorAutoHidden();
}

}  // namespace shell
