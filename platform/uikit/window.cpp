#include "platform/uikit/window.h"

#include "platform/uikit/application.h"
#include "platform/uikit/main_thread.h"

namespace uikit {

void UIWindow::setRootViewController(std::shared_ptr<UIViewController> controller) {
  UIKIT_ASSERT_MAIN_THREAD();
  if (controller == rootViewController_)
    return;
  if (rootViewController_ && rootViewController_->isViewLoaded()) {
    auto oldView = rootViewController_->view();
    if (oldView->superview().get() == this)
      oldView->removeFromSuperview();
  }
  rootViewController_ = std::move(controller);
  if (!isHidden())
    showRootView();
}

void UIWindow::makeKeyAndVisible() {
  UIKIT_ASSERT_MAIN_THREAD();
  setHidden(false);
  UIApplication::sharedApplication()->makeKeyWindow(
      std::static_pointer_cast<UIWindow>(shared_from_this()));
  showRootView();
}

bool UIWindow::isKeyWindow() const {
  return UIApplication::sharedApplication()->keyWindow().get() == this;
}

void UIWindow::showRootView() {
  if (!rootViewController_)
    return;
  auto rootView = rootViewController_->view();
  rootView->setFrame(bounds());
  if (rootView->superview().get() != this)
    addSubview(rootView);
}

}  // namespace uikit
