#include "shell/app_delegate.h"

#include <utility>

#include "host/engine.h"
#include "platform/dispatch/main_queue.h"
#include "platform/foundation/notification_center.h"
#include "platform/uikit/main_thread.h"
#include "platform/uikit/screen.h"
#include "shell/system_event.h"

namespace shell {

namespace {

constexpr int kRunMode = 0;

void sendToEngine(SystemEvent event, objc::Value object = {}) {
  host::HostEngine::sendSystemEvent(event, std::move(object));
}

}  // namespace

bool AppDelegate::applicationDidFinishLaunchingWithOptions(
    std::optional<objc::Dictionary> launchOptions) {
  UIKIT_ASSERT_MAIN_THREAD();
  // The engine comes first: the root view controller reads its settings when it is made.
  bool initialized =
      host::HostEngine::initializeEngine(std::move(launchOptions), kRunMode,
                                         std::static_pointer_cast<AppDelegate>(shared_from_this()));
  window_ = uikit::UIWindow::initWithFrame(uikit::UIScreen::mainScreen()->bounds());
  h5ViewContoller_ = ViewController::create();
  rootViewController_ = uikit::UINavigationController::initWithRootViewController(h5ViewContoller_);
  // Queued before the window shows, so the engine starts only after launching has returned.
  startMainApp();
  window_->setRootViewController(rootViewController_);
  window_->makeKeyAndVisible();
  showWXdebugHud();
  return initialized;
}

void AppDelegate::applicationDidBecomeActive() {
  sendToEngine(SystemEventDidBecomeActive);
}

void AppDelegate::applicationWillResignActive() {
  sendToEngine(SystemEventWillResignActive);
}

void AppDelegate::applicationDidEnterBackground() {
  sendToEngine(SystemEventEnterBackground);
}

void AppDelegate::applicationWillEnterForeground() {
  sendToEngine(SystemEventEnterForeground);
}

void AppDelegate::applicationWillTerminate() {
  host::HostEngine::destroyEngine();
}

bool AppDelegate::applicationOpenURLOptions(objc::Value url, objc::Dictionary options) {
  sendToEngine(SystemEventOpenURL, objc::Array{std::move(url), std::move(options)});
  return true;
}

bool AppDelegate::applicationContinueUserActivityRestorationHandler(
    objc::Value userActivity, std::shared_ptr<objc::Block> restorationHandler) {
  sendToEngine(SystemEventContinueUserActivity, std::move(userActivity));
  if (restorationHandler)
    (*restorationHandler)(nullptr);
  return true;
}

void AppDelegate::applicationPerformActionForShortcutItemCompletionHandler(
    objc::Value shortcutItem, std::shared_ptr<objc::Block> completionHandler) {
  sendToEngine(SystemEventShortcutItem, std::move(shortcutItem));
  if (completionHandler)
    (*completionHandler)(true);
}

void AppDelegate::startMainApp() {
  dispatch::mainAsync([] { host::HostEngine::sharedEngine()->startEngine(); });
}

void AppDelegate::showWXdebugHud() {
  foundation::NotificationCenter::defaultCenter().post(kDebugHudNotification);
}

bool AppDelegate::respondsToOperation(Operation) const {
  return true;
}

bool AppDelegate::getStatusBarHidden() {
  return h5ViewContoller_ && h5ViewContoller_->getStatusBarHidden();
}

void AppDelegate::setStatusBarHidden(bool hidden) {
  if (h5ViewContoller_)
    h5ViewContoller_->setStatusBarHidden(hidden);
}

int AppDelegate::getStatusBarStyle() {
  return h5ViewContoller_ ? h5ViewContoller_->getStatusBarStyle() : 0;
}

void AppDelegate::setStatusBarStyle(int style) {
  if (h5ViewContoller_)
    h5ViewContoller_->setStatusBarStyle(style);
}

void AppDelegate::setHomeIndicatorAutoHidden(bool hidden) {
  if (h5ViewContoller_)
    h5ViewContoller_->setHomeIndicatorAutoHidden(hidden);
}

void AppDelegate::wantsFullScreen(bool fullScreen) {
  if (h5ViewContoller_)
    h5ViewContoller_->wantsFullScreen(fullScreen);
}

}  // namespace shell
