#pragma once
// UINavigationController: a stack of view controllers whose top one shows in its view.
// Its rotation answers (shouldAutorotate, supportedInterfaceOrientations) are methods of
// the object-runtime class "UINavigationController", so a category replaces them for every
// navigation controller in the process; the C++ answers go through the runtime as well.
// Main thread only.

#include <memory>
#include <string_view>
#include <vector>

#include "platform/uikit/view_controller.h"

namespace uikit {

class UINavigationController : public UIViewController {
 public:
  UINavigationController() = default;
  static std::shared_ptr<UINavigationController> initWithRootViewController(
      std::shared_ptr<UIViewController> root);

  std::string_view className() const override { return "UINavigationController"; }

  // Bottom to top.
  const std::vector<std::shared_ptr<UIViewController>>& viewControllers() const { return stack_; }
  // Throws std::invalid_argument for none, a navigation controller, a controller twice or
  // one that another container or a presentation holds.
  void setViewControllers(std::vector<std::shared_ptr<UIViewController>> controllers,
                          bool animated = false);
  void pushViewController(std::shared_ptr<UIViewController> controller, bool animated);
  // The popped controller; none when only the root is left.
  std::shared_ptr<UIViewController> popViewControllerAnimated(bool animated);
  std::shared_ptr<UIViewController> topViewController() const {
    return stack_.empty() ? nullptr : stack_.back();
  }

  bool isNavigationBarHidden() const { return navigationBarHidden_; }
  void setNavigationBarHidden(bool hidden, bool animated = false);

  // Whatever the runtime's "UINavigationController" methods answer (platform defaults
  // unless a category replaced them).
  bool shouldAutorotate() final;
  UIInterfaceOrientationMask supportedInterfaceOrientations() final;

  // The top controller speaks for the status bar once the navigation bar is hidden, and
  // always for the hidden state and the home indicator.
  std::shared_ptr<UIViewController> childViewControllerForStatusBarHidden() override {
    return topViewController();
  }
  std::shared_ptr<UIViewController> childViewControllerForStatusBarStyle() override {
    return navigationBarHidden_ ? topViewController() : nullptr;
  }
  std::shared_ptr<UIViewController> childViewControllerForHomeIndicatorAutoHidden() override {
    return topViewController();
  }

 protected:
  void viewHierarchyDidLoad() override { showTopView(); }

 private:
  void checkCanHold(const std::shared_ptr<UIViewController>& controller) const;
  void adopt(const std::shared_ptr<UIViewController>& controller);
  // Puts the top controller's view in this controller's view, once that view is loaded.
  void showTopView();

  std::vector<std::shared_ptr<UIViewController>> stack_;
  bool navigationBarHidden_ = false;
};

}  // namespace uikit
