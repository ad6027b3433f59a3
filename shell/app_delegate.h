#pragma once
// AppDelegate: the application delegate, created once by the application loop through the
// object runtime. At launch it initialises the host engine, builds the window, the root
// ViewController and its navigation controller, and queues the engine's start for a later
// turn of the main loop. It forwards every application event to the engine as a SystemEvent
// code, destroys the engine at termination, and passes the host's six status-bar,
// full-screen and home-indicator requests on to the root view controller.
//
// Main thread only, as UIKit and the engine call it. The application argument of UIKit's
// selectors is not used and so is left out of the C++ methods.

#include <memory>
#include <optional>
#include <string_view>

#include "host/engine_delegate.h"
#include "platform/objc/block.h"
#include "platform/objc/value.h"
#include "platform/uikit/navigation_controller.h"
#include "platform/uikit/responder.h"
#include "platform/uikit/window.h"
#include "shell/view_controller.h"

namespace shell {

// The notification posted last at launch, for the host.
inline constexpr const char* kDebugHudNotification = "wxDebugModeopenHub";

class AppDelegate : public uikit::UIResponder, public host::HostEngineDelegate {
 public:
  std::string_view className() const override { return "AppDelegate"; }

  // application:didFinishLaunchingWithOptions: — answers what initializeEngine answered.
  bool applicationDidFinishLaunchingWithOptions(std::optional<objc::Dictionary> launchOptions);
  void applicationDidBecomeActive();
  void applicationWillResignActive();
  void applicationDidEnterBackground();
  void applicationWillEnterForeground();
  void applicationWillTerminate();
  // Always YES.
  bool applicationOpenURLOptions(objc::Value url, objc::Dictionary options);
  // Always YES; the restoration handler, when given, is called once with no objects.
  bool applicationContinueUserActivityRestorationHandler(
      objc::Value userActivity, std::shared_ptr<objc::Block> restorationHandler);
  // The completion handler, when given, is called once with YES.
  void applicationPerformActionForShortcutItemCompletionHandler(
      objc::Value shortcutItem, std::shared_ptr<objc::Block> completionHandler);

  // Queues the engine's start on the main queue and returns at once.
  void startMainApp();
  // Posts kDebugHudNotification with no object.
  void showWXdebugHud();

  // The host's requests, answered by h5ViewContoller; NO and 0, or nothing, before it exists.
  bool respondsToOperation(Operation operation) const override;
  bool getStatusBarHidden() override;
  void setStatusBarHidden(bool hidden) override;
  int getStatusBarStyle() override;
  void setStatusBarStyle(int style) override;
  void setHomeIndicatorAutoHidden(bool hidden) override;
  void wantsFullScreen(bool fullScreen) override;

  // Set once at launch.
  const std::shared_ptr<uikit::UIWindow>& window() const { return window_; }
  const std::shared_ptr<uikit::UINavigationController>& rootViewController() const {
    return rootViewController_;
  }
  const std::shared_ptr<ViewController>& h5ViewContoller() const { return h5ViewContoller_; }

 private:
  std::shared_ptr<uikit::UIWindow> window_;
  std::shared_ptr<uikit::UINavigationController> rootViewController_;
  std::shared_ptr<ViewController> h5ViewContoller_;
};

}  // namespace shell
