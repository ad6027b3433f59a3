#pragma once
// UIApplication: the one application object. It holds the delegate, the windows and the key
// window, the status bar (hidden, style, orientation), the home-indicator state and the
// connected scenes. The operating system (OperatingSystem, the control face) raises its
// events, which reach the delegate on the main thread.
//
// Main thread only, except connectedScenes(), which any thread may read.

#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/objc/value.h"
#include "platform/uikit/constants.h"
#include "platform/uikit/responder.h"

namespace uikit {

class UIScene;
class UIWindow;

// One change of the status bar's hidden state: by the application's own call, or by UIKit
// applying a view controller's answer in an appearance update.
struct StatusBarHiddenChange {
  bool hidden = false;
  UIStatusBarAnimation animation = UIStatusBarAnimationNone;
  bool byAppearanceUpdate = false;
  friend bool operator==(const StatusBarHiddenChange&, const StatusBarHiddenChange&) = default;
};
struct StatusBarStyleChange {
  UIStatusBarStyle style = UIStatusBarStyleDefault;
  bool byAppearanceUpdate = false;
  friend bool operator==(const StatusBarStyleChange&, const StatusBarStyleChange&) = default;
};

class UIApplication : public UIResponder {
 public:
  static std::shared_ptr<UIApplication> sharedApplication();

  std::string_view className() const override { return "UIApplication"; }

  // The delegate: any object; it receives the selectors it answers.
  const objc::Id& delegate() const { return delegate_; }
  void setDelegate(objc::Id delegate) { delegate_ = std::move(delegate); }

  std::shared_ptr<UIWindow> keyWindow() const { return keyWindow_; }
  const std::vector<std::shared_ptr<UIWindow>>& windows() const { return windows_; }
  UIApplicationState applicationState() const { return state_; }

  bool isStatusBarHidden() const { return statusBarHidden_; }
  void setStatusBarHidden(bool hidden, UIStatusBarAnimation animation = UIStatusBarAnimationNone);
  UIStatusBarStyle statusBarStyle() const { return statusBarStyle_; }
  void setStatusBarStyle(UIStatusBarStyle style, bool animated = false);
  UIInterfaceOrientation statusBarOrientation() const { return statusBarOrientation_; }

  // In the set's iteration order. Any thread.
  std::vector<std::shared_ptr<UIScene>> connectedScenes() const;

 private:
  friend class OperatingSystem;
  friend class UIViewController;
  friend class UIWindow;
  friend int UIApplicationMain(int, char*[], const char*, const char*);
  UIApplication() = default;

  void makeKeyWindow(const std::shared_ptr<UIWindow>& window);
  void applyStatusBarAppearance(bool hidden, UIStatusBarAnimation animation,
                                UIStatusBarStyle style);
  void applyHomeIndicatorAutoHidden(bool hidden) { homeIndicatorAutoHidden_ = hidden; }
  void setConnectedScenes(std::vector<std::shared_ptr<UIScene>> scenes);
  // Adds `scene` at the end of the set's order, unless it is connected already.
  void connectScene(std::shared_ptr<UIScene> scene);
  // False when `scene` was not connected.
  bool disconnectScene(const std::shared_ptr<UIScene>& scene);
  void setLaunchOptions(std::optional<objc::Dictionary> options);
  // Nil when no launch options were set.
  objc::Value launchOptions() const;
  void reset();

  objc::Id delegate_;
  std::vector<std::shared_ptr<UIWindow>> windows_;
  std::shared_ptr<UIWindow> keyWindow_;
  UIApplicationState state_ = UIApplicationStateInactive;
  bool statusBarHidden_ = false;
  UIStatusBarStyle statusBarStyle_ = UIStatusBarStyleDefault;
  UIInterfaceOrientation statusBarOrientation_ = UIInterfaceOrientationPortrait;
  bool homeIndicatorAutoHidden_ = false;
  std::vector<StatusBarHiddenChange> hiddenChanges_;
  std::vector<StatusBarStyleChange> styleChanges_;
  bool mainLoopRunning_ = false;
  bool terminated_ = false;
  int exitStatus_ = 0;

  mutable std::mutex sharedMutex_;  // guards scenes_ and launchOptions_
  std::vector<std::shared_ptr<UIScene>> scenes_;
  std::optional<objc::Dictionary> launchOptions_;
};

}  // namespace uikit
