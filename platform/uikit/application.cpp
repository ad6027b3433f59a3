#include "platform/uikit/application.h"

#include <algorithm>

#include "platform/uikit/main_thread.h"
#include "platform/uikit/scene.h"
#include "platform/uikit/window.h"

namespace uikit {

std::shared_ptr<UIApplication> UIApplication::sharedApplication() {
  // Never destroyed: events may still be queued for it while the process exits.
  static auto* application = new std::shared_ptr<UIApplication>(new UIApplication());
  return *application;
}

void UIApplication::setStatusBarHidden(bool hidden, UIStatusBarAnimation animation) {
  UIKIT_ASSERT_MAIN_THREAD();
  statusBarHidden_ = hidden;
  hiddenChanges_.push_back({hidden, animation, false});
}

void UIApplication::setStatusBarStyle(UIStatusBarStyle style, bool) {
  UIKIT_ASSERT_MAIN_THREAD();
  statusBarStyle_ = style;
  styleChanges_.push_back({style, false});
}

void UIApplication::applyStatusBarAppearance(bool hidden, UIStatusBarAnimation animation,
                                             UIStatusBarStyle style) {
  statusBarHidden_ = hidden;
  hiddenChanges_.push_back({hidden, animation, true});
  statusBarStyle_ = style;
  styleChanges_.push_back({style, true});
}

void UIApplication::makeKeyWindow(const std::shared_ptr<UIWindow>& window) {
  UIKIT_ASSERT_MAIN_THREAD();
  if (std::find(windows_.begin(), windows_.end(), window) == windows_.end()) {
    windows_.push_back(window);
  }
  keyWindow_ = window;
}

std::vector<std::shared_ptr<UIScene>> UIApplication::connectedScenes() const {
  std::lock_guard lock(sharedMutex_);
  return scenes_;
}

void UIApplication::setConnectedScenes(std::vector<std::shared_ptr<UIScene>> scenes) {
  std::lock_guard lock(sharedMutex_);
  scenes_ = std::move(scenes);
}

void UIApplication::connectScene(std::shared_ptr<UIScene> scene) {
  std::lock_guard lock(sharedMutex_);
  if (std::find(scenes_.begin(), scenes_.end(), scene) == scenes_.end())
    scenes_.push_back(std::move(scene));
}

bool UIApplication::disconnectScene(const std::shared_ptr<UIScene>& scene) {
  std::lock_guard lock(sharedMutex_);
  auto found = std::find(scenes_.begin(), scenes_.end(), scene);
  if (found == scenes_.end())
    return false;
  scenes_.erase(found);
  return true;
}

void UIApplication::setLaunchOptions(std::optional<objc::Dictionary> options) {
  std::lock_guard lock(sharedMutex_);
  launchOptions_ = std::move(options);
}

objc::Value UIApplication::launchOptions() const {
  std::lock_guard lock(sharedMutex_);
  return launchOptions_ ? objc::Value(*launchOptions_) : objc::Value();
}

void UIApplication::reset() {
  UIKIT_ASSERT_MAIN_THREAD();
  delegate_.reset();
  windows_.clear();
  keyWindow_.reset();
  state_ = UIApplicationStateInactive;
  statusBarHidden_ = false;
  statusBarStyle_ = UIStatusBarStyleDefault;
  statusBarOrientation_ = UIInterfaceOrientationPortrait;
  homeIndicatorAutoHidden_ = false;
  hiddenChanges_.clear();
  styleChanges_.clear();
  mainLoopRunning_ = false;
  terminated_ = false;
  exitStatus_ = 0;
  std::lock_guard lock(sharedMutex_);
  scenes_.clear();
  launchOptions_.reset();
}

}  // namespace uikit
