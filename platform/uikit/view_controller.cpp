#include "platform/uikit/view_controller.h"

#include <atomic>
#include <stdexcept>
#include <string>

#include "platform/foundation/log.h"
#include "platform/objc/runtime.h"
#include "platform/uikit/application.h"
#include "platform/uikit/controller_questions.h"
#include "platform/uikit/device.h"
#include "platform/uikit/main_thread.h"
#include "platform/uikit/navigation_controller.h"
#include "platform/uikit/screen.h"

namespace uikit {

namespace {

std::atomic<bool> offersAppearanceUpdate{true};

// Containers nest only a few levels; the bound stops a cycle a buggy override could make.
constexpr int kMaxHierarchyDepth = 64;

ControllerRef hierarchyRoot(ControllerRef controller) {
  for (int depth = 0; depth < kMaxHierarchyDepth; ++depth) {
    auto parent = controller->parentViewController();
    if (!parent)
      break;
    controller = std::move(parent);
  }
  return controller;
}

// Follows the children that speak for their containers, from `root` down.
ControllerRef decidingController(ControllerRef root, ControllerRef (UIViewController::*child)()) {
  for (int depth = 0; depth < kMaxHierarchyDepth; ++depth) {
    auto next = ((*root).*child)();
    if (!next)
      break;
    root = std::move(next);
  }
  return root;
}

}  // namespace

std::shared_ptr<UIView> UIViewController::view() {
  if (view_)
    return view_;
  UIKIT_ASSERT_MAIN_THREAD();
  if (loadingView_) {
    throw std::logic_error(std::string(className()) + ": view asked for while it loads");
  }
  loadingView_ = true;
  try {
    loadView();
  } catch (...) {
    loadingView_ = false;
    throw;
  }
  loadingView_ = false;
  if (!view_)
    throw std::logic_error(std::string(className()) + ": loadView set no view");
  auto loaded = view_;
  viewDidLoad();
  viewHierarchyDidLoad();
  return loaded;
}

void UIViewController::loadView() {
  setView(std::make_shared<UIView>(UIScreen::mainScreen()->bounds()));
}

std::shared_ptr<UINavigationController> UIViewController::navigationController() const {
  // The nearest navigation controller among the containers above this controller.
  auto parent = parent_.lock();
  for (int depth = 0; parent && depth < kMaxHierarchyDepth; ++depth) {
    if (auto navigation = std::dynamic_pointer_cast<UINavigationController>(parent)) {
      return navigation;
    }
    parent = parent->parentViewController();
  }
  return nullptr;
}

void UIViewController::presentViewController(std::shared_ptr<UIViewController> controller, bool,
                                             std::function<void()> completion) {
  UIKIT_ASSERT_MAIN_THREAD();
  if (!controller) {
    throw std::invalid_argument("Application tried to present a nil modal view controller on " +
                                description());
  }
  if (controller.get() == this) {
    throw std::invalid_argument("Application tried to present modal view controller on itself: " +
                                description());
  }
  if (controller->presentingViewController() || controller->parentViewController()) {
    throw std::invalid_argument("Application tried to present modally " +
                                controller->description() +
                                ", which is already presented or has a parent");
  }
  if (presented_) {
    foundation::NSLog("Attempt to present %@ on %@ which is already presenting %@",
                      {controller, shared_from_this(), presented_});
    return;
  }
  presented_ = controller;
  controller->presenting_ = std::static_pointer_cast<UIViewController>(shared_from_this());
  controller->view();
  if (completion)
    dispatch::mainAsync(std::move(completion));
}

void UIViewController::dismissViewControllerAnimated(bool, std::function<void()> completion) {
  UIKIT_ASSERT_MAIN_THREAD();
  ControllerRef presenter = presented_
                                ? std::static_pointer_cast<UIViewController>(shared_from_this())
                                : presenting_.lock();
  if (presenter) {
    // Everything presented above the presenter goes with it.
    ControllerRef gone = std::move(presenter->presented_);
    while (gone) {
      gone->presenting_.reset();
      gone = std::move(gone->presented_);
    }
  }
  if (completion)
    dispatch::mainAsync(std::move(completion));
}

bool UIViewController::respondsToSetNeedsStatusBarAppearanceUpdate() {
  return offersAppearanceUpdate.load();
}

void UIViewController::setOffersStatusBarAppearanceUpdate(bool offers) {
  offersAppearanceUpdate = offers;
}

void UIViewController::setNeedsStatusBarAppearanceUpdate() {
  UIKIT_ASSERT_MAIN_THREAD();
  if (!respondsToSetNeedsStatusBarAppearanceUpdate()) {
    throw objc::UnrecognizedSelector("-[" + std::string(className()) +
                                     " setNeedsStatusBarAppearanceUpdate]: unrecognized selector "
                                     "sent to instance");
  }
  ++appearanceUpdates_;
  auto root = hierarchyRoot(std::static_pointer_cast<UIViewController>(shared_from_this()));
  auto hiddenDecider =
      decidingController(root, &UIViewController::childViewControllerForStatusBarHidden);
  auto styleDecider =
      decidingController(root, &UIViewController::childViewControllerForStatusBarStyle);
  bool hidden = askPrefersStatusBarHidden(hiddenDecider);
  UIStatusBarAnimation animation = askPreferredStatusBarUpdateAnimation(hiddenDecider);
  UIStatusBarStyle style = askPreferredStatusBarStyle(styleDecider);
  UIApplication::sharedApplication()->applyStatusBarAppearance(hidden, animation, style);
}

bool UIViewController::respondsToSetNeedsUpdateOfHomeIndicatorAutoHidden() {
  return isSystemVersionAtLeast(11, 0, 0);
}

void UIViewController::setNeedsUpdateOfHomeIndicatorAutoHidden() {
  UIKIT_ASSERT_MAIN_THREAD();
  if (!respondsToSetNeedsUpdateOfHomeIndicatorAutoHidden()) {
    throw objc::UnrecognizedSelector("-[" + std::string(className()) +
                                     " setNeedsUpdateOfHomeIndicatorAutoHidden]: unrecognized "
                                     "selector sent to instance");
  }
  ++homeIndicatorUpdates_;
  auto root = hierarchyRoot(std::static_pointer_cast<UIViewController>(shared_from_this()));
  auto decider =
      decidingController(root, &UIViewController::childViewControllerForHomeIndicatorAutoHidden);
  UIApplication::sharedApplication()->applyHomeIndicatorAutoHidden(
      askPrefersHomeIndicatorAutoHidden(decider));
}

UIInterfaceOrientationMask UIViewController::platformSupportedInterfaceOrientations() {
  bool pad = false;
  try {
    pad = UIDevice::currentDevice()->userInterfaceIdiom() == UIUserInterfaceIdiomPad;
  } catch (const objc::UnrecognizedSelector&) {
    // A system that cannot tell the idiom is not a pad.
  }
  return pad ? UIInterfaceOrientationMaskAll : UIInterfaceOrientationMaskAllButUpsideDown;
}

}  // namespace uikit
