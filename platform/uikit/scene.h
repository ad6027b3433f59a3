#pragma once
// UIScene and UIWindowScene: the application's connected scenes and their activation
// state. The operating system (OperatingSystem, the control face) connects scenes and
// changes their state. activationState() may be read from any thread.

#include <atomic>
#include <string_view>

#include "platform/uikit/constants.h"
#include "platform/uikit/responder.h"

namespace uikit {

class UIScene : public UIResponder {
 public:
  explicit UIScene(UISceneActivationState state = UISceneActivationStateUnattached)
      : activationState_(state) {}

  std::string_view className() const override { return "UIScene"; }
  UISceneActivationState activationState() const { return activationState_.load(); }

 private:
  friend class OperatingSystem;
  std::atomic<UISceneActivationState> activationState_;
};

class UIWindowScene : public UIScene {
 public:
  using UIScene::UIScene;
  std::string_view className() const override { return "UIWindowScene"; }
};

}  // namespace uikit
