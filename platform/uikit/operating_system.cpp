#include "platform/uikit/operating_system.h"

#include "platform/uikit/device.h"
#include "platform/uikit/main_thread.h"
#include "platform/uikit/scene.h"
#include "platform/uikit/screen.h"
#include "platform/uikit/view.h"
#include "platform/uikit/view_controller.h"

namespace uikit {

void OperatingSystem::setSystemVersion(std::string version) {
  UIDevice::currentDevice()->setSystemVersion(std::move(version));
}

void OperatingSystem::setUserInterfaceIdiom(UIUserInterfaceIdiom idiom) {
  UIDevice::currentDevice()->setUserInterfaceIdiom(idiom);
}

void OperatingSystem::setRespondsToUserInterfaceIdiom(bool responds) {
  UIDevice::currentDevice()->setRespondsToUserInterfaceIdiom(responds);
}

void OperatingSystem::setScreenBounds(CGRect bounds) {
  UIScreen::mainScreen()->setBounds(bounds);
}

void OperatingSystem::setOffersStatusBarAppearanceUpdate(bool offers) {
  UIViewController::setOffersStatusBarAppearanceUpdate(offers);
}

void OperatingSystem::setConnectedScenes(std::vector<std::shared_ptr<UIScene>> scenes) {
  UIApplication::sharedApplication()->setConnectedScenes(std::move(scenes));
}

void OperatingSystem::setActivationState(const std::shared_ptr<UIScene>& scene,
                                         UISceneActivationState state) {
  scene->activationState_ = state;
}

void OperatingSystem::connectScene(std::shared_ptr<UIScene> scene) {
  UIApplication::sharedApplication()->connectScene(std::move(scene));
}

bool OperatingSystem::disconnectScene(const std::shared_ptr<UIScene>& scene) {
  return UIApplication::sharedApplication()->disconnectScene(scene);
}

UISceneActivationState OperatingSystem::sceneStateFor(UIApplicationState state) {
  switch (state) {
    case UIApplicationStateActive:
      return UISceneActivationStateForegroundActive;
    case UIApplicationStateBackground:
      return UISceneActivationStateBackground;
    default:
      return UISceneActivationStateForegroundInactive;
  }
}

void OperatingSystem::changeState(UIApplication& application, UIApplicationState state) {
  application.state_ = state;
  for (const auto& scene : application.connectedScenes())
    scene->activationState_ = sceneStateFor(state);
}

void OperatingSystem::setLaunchOptions(std::optional<objc::Dictionary> options) {
  UIApplication::sharedApplication()->setLaunchOptions(std::move(options));
}

std::vector<StatusBarHiddenChange> OperatingSystem::statusBarHiddenChanges() {
  UIKIT_ASSERT_MAIN_THREAD();
  return UIApplication::sharedApplication()->hiddenChanges_;
}

std::vector<StatusBarStyleChange> OperatingSystem::statusBarStyleChanges() {
  UIKIT_ASSERT_MAIN_THREAD();
  return UIApplication::sharedApplication()->styleChanges_;
}

bool OperatingSystem::isHomeIndicatorAutoHidden() {
  UIKIT_ASSERT_MAIN_THREAD();
  return UIApplication::sharedApplication()->homeIndicatorAutoHidden_;
}

std::vector<double> OperatingSystem::animationDurations() {
  UIKIT_ASSERT_MAIN_THREAD();
  return UIView::animationDurations();
}

std::optional<int> OperatingSystem::exitStatus() {
  UIKIT_ASSERT_MAIN_THREAD();
  auto application = UIApplication::sharedApplication();
  if (!application->terminated_)
    return std::nullopt;
  return application->exitStatus_;
}

void OperatingSystem::reset() {
  UIKIT_ASSERT_MAIN_THREAD();
  UIApplication::sharedApplication()->reset();
  UIDevice::currentDevice()->reset();
  UIScreen::mainScreen()->setBounds(UIScreen::kPhoneBounds);
  UIViewController::setOffersStatusBarAppearanceUpdate(true);
  UIView::animationDurations().clear();
}

}  // namespace uikit
