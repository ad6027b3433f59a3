#include "platform/uikit/navigation_controller.h"

#include <algorithm>
#include <stdexcept>

#include "platform/objc/runtime.h"
#include "platform/uikit/main_thread.h"

namespace uikit {

std::shared_ptr<UINavigationController> UINavigationController::initWithRootViewController(
    std::shared_ptr<UIViewController> root) {
  auto navigation = std::make_shared<UINavigationController>();
  navigation->setViewControllers({std::move(root)});
  return navigation;
}

void UINavigationController::checkCanHold(
    const std::shared_ptr<UIViewController>& controller) const {
  if (!controller)
    throw std::invalid_argument("no view controller for the navigation stack");
  if (std::dynamic_pointer_cast<UINavigationController>(controller)) {
    throw std::invalid_argument("Pushing a navigation controller is not supported");
  }
  auto parent = controller->parentViewController();
  if ((parent && parent.get() != this) || controller->presentingViewController()) {
    throw std::invalid_argument(controller->description() +
                                " is held by another container or a presentation");
  }
}

void UINavigationController::adopt(const std::shared_ptr<UIViewController>& controller) {
  controller->parent_ = std::static_pointer_cast<UIViewController>(shared_from_this());
}

void UINavigationController::setViewControllers(
    std::vector<std::shared_ptr<UIViewController>> controllers, bool) {
  for (std::size_t i = 0; i < controllers.size(); ++i) {
    checkCanHold(controllers[i]);
    if (std::find(controllers.begin(), controllers.begin() + i, controllers[i]) !=
        controllers.begin() + i) {
      throw std::invalid_argument("a view controller appears twice in the navigation stack");
    }
  }
  for (const auto& old : stack_) {
    if (std::find(controllers.begin(), controllers.end(), old) == controllers.end()) {
      old->parent_.reset();
      if (old->isViewLoaded() && old->view()->superview().get() == view_.get()) {
        old->view()->removeFromSuperview();
      }
    }
  }
  stack_ = std::move(controllers);
  for (const auto& controller : stack_)
    adopt(controller);
  showTopView();
}

void UINavigationController::pushViewController(std::shared_ptr<UIViewController> controller,
                                                bool) {
  UIKIT_ASSERT_MAIN_THREAD();
  checkCanHold(controller);
  if (std::find(stack_.begin(), stack_.end(), controller) != stack_.end()) {
    throw std::invalid_argument(
        "Pushing the same view controller instance more than once is not supported");
  }
  adopt(controller);
  stack_.push_back(std::move(controller));
  showTopView();
}

std::shared_ptr<UIViewController> UINavigationController::popViewControllerAnimated(bool) {
  UIKIT_ASSERT_MAIN_THREAD();
  if (stack_.size() < 2)
    return nullptr;
  auto popped = std::move(stack_.back());
  stack_.pop_back();
  popped->parent_.reset();
  if (popped->isViewLoaded() && popped->view()->superview().get() == view_.get()) {
    popped->view()->removeFromSuperview();
  }
  showTopView();
  return popped;
}

void UINavigationController::setNavigationBarHidden(bool hidden, bool) {
  navigationBarHidden_ = hidden;
}

void UINavigationController::showTopView() {
  if (!isViewLoaded() || stack_.empty())
    return;
  auto container = view_;
  for (const auto& controller : stack_) {
    if (controller != stack_.back() && controller->isViewLoaded() &&
        controller->view()->superview() == container) {
      controller->view()->removeFromSuperview();
    }
  }
  auto top = stack_.back()->view();
  top->setFrame(container->bounds());
  if (top->superview() != container)
    container->addSubview(top);
}

bool UINavigationController::shouldAutorotate() {
  auto self = shared_from_this();
  if (objc::respondsToSelector(self, "shouldAutorotate")) {
    return objc::send(self, "shouldAutorotate").boolValue();
  }
  return platformShouldAutorotate();
}

UIInterfaceOrientationMask UINavigationController::supportedInterfaceOrientations() {
  auto self = shared_from_this();
  if (objc::respondsToSelector(self, "supportedInterfaceOrientations")) {
    return static_cast<UIInterfaceOrientationMask>(
        objc::send(self, "supportedInterfaceOrientations").longLongValue());
  }
  return platformSupportedInterfaceOrientations();
}

}  // namespace uikit
