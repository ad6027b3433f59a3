#pragma once
// UIViewController: owns a view that loads on first use (loadView, then viewDidLoad once),
// presents other controllers modally, and gives UIKit's answers about the status bar, the
// home indicator and rotation, each with the platform's default. UIKit asks those answers
// through the object runtime, so categories and registered subclasses are heard; a class
// the runtime does not know is asked through the C++ virtuals.
//
// Main thread only, except creating a controller and setting its plain properties before
// it is shown (modules prepare controllers on the script's thread).

#include <cstddef>
#include <functional>
#include <memory>
#include <string_view>

#include "platform/uikit/constants.h"
#include "platform/uikit/responder.h"
#include "platform/uikit/view.h"

namespace uikit {

class UINavigationController;

class UIViewController : public UIResponder {
 public:
  UIViewController() = default;

  static constexpr std::string_view kClassName = "UIViewController";
  std::string_view className() const override { return kClassName; }

  // The view; the first access loads it and runs viewDidLoad() once.
  std::shared_ptr<UIView> view();
  bool isViewLoaded() const { return view_ != nullptr; }
  void setView(std::shared_ptr<UIView> view) { view_ = std::move(view); }
  // Makes the view; the default is a plain view over the main screen's bounds. An
  // override must call setView().
  virtual void loadView();
  virtual void viewDidLoad() {}

  // The navigation controller whose stack holds this controller (held weakly).
  std::shared_ptr<UINavigationController> navigationController() const;
  std::shared_ptr<UIViewController> parentViewController() const { return parent_.lock(); }

  // Presents `controller` over this one and holds it; `completion` runs on a later turn of
  // the main loop. Throws std::invalid_argument for none, this controller, or a controller
  // that is already presented. While this controller already presents another, the request
  // is dropped with a logged warning and `completion` does not run, as on the platform.
  void presentViewController(std::shared_ptr<UIViewController> controller, bool animated,
                             std::function<void()> completion = {});
  // Dismisses what this controller presents, or this controller when it is presented.
  void dismissViewControllerAnimated(bool animated, std::function<void()> completion = {});
  std::shared_ptr<UIViewController> presentedViewController() const { return presented_; }
  std::shared_ptr<UIViewController> presentingViewController() const { return presenting_.lock(); }
  UIModalPresentationStyle modalPresentationStyle() const { return modalPresentationStyle_; }
  void setModalPresentationStyle(UIModalPresentationStyle style) {
    modalPresentationStyle_ = style;
  }

  // Asks the controller that decides the status bar in this controller's hierarchy for its
  // answers and applies them to the application. Throws objc::UnrecognizedSelector where
  // the platform does not offer it (respondsToSetNeedsStatusBarAppearanceUpdate()).
  void setNeedsStatusBarAppearanceUpdate();
  static bool respondsToSetNeedsStatusBarAppearanceUpdate();
  // Applies the deciding controller's prefersHomeIndicatorAutoHidden. Offered from system
  // 11.0 on; throws objc::UnrecognizedSelector before.
  void setNeedsUpdateOfHomeIndicatorAutoHidden();
  static bool respondsToSetNeedsUpdateOfHomeIndicatorAutoHidden();

  bool automaticallyAdjustsScrollViewInsets() const { return adjustsScrollViewInsets_; }
  void setAutomaticallyAdjustsScrollViewInsets(bool adjusts) { adjustsScrollViewInsets_ = adjusts; }

  // The base records that it handled the warning.
  virtual void didReceiveMemoryWarning() { ++memoryWarningsHandled_; }

  // UIKit's answers, with the platform's defaults.
  virtual bool prefersStatusBarHidden() { return false; }
  virtual UIStatusBarStyle preferredStatusBarStyle() { return UIStatusBarStyleDefault; }
  virtual UIStatusBarAnimation preferredStatusBarUpdateAnimation() {
    return UIStatusBarAnimationFade;
  }
  virtual bool prefersHomeIndicatorAutoHidden() { return false; }
  virtual bool shouldAutorotate() { return platformShouldAutorotate(); }
  virtual UIInterfaceOrientationMask supportedInterfaceOrientations() {
    return platformSupportedInterfaceOrientations();
  }
  // The rotation interface of older systems: portrait only by default.
  virtual bool shouldAutorotateToInterfaceOrientation(UIInterfaceOrientation orientation) {
    return orientation == UIInterfaceOrientationPortrait;
  }
  virtual void willAnimateRotationToInterfaceOrientation(UIInterfaceOrientation, double) {}

  // The child whose answers count instead of this controller's; none by default.
  virtual std::shared_ptr<UIViewController> childViewControllerForStatusBarHidden() {
    return nullptr;
  }
  virtual std::shared_ptr<UIViewController> childViewControllerForStatusBarStyle() {
    return nullptr;
  }
  virtual std::shared_ptr<UIViewController> childViewControllerForHomeIndicatorAutoHidden() {
    return nullptr;
  }

  // The platform's own answers: every controller may autorotate; a pad supports every
  // orientation, any other device all but upside down.
  static bool platformShouldAutorotate() { return true; }
  static UIInterfaceOrientationMask platformSupportedInterfaceOrientations();

  // Control face: what the platform saw of this controller.
  std::size_t statusBarAppearanceUpdateRequests() const { return appearanceUpdates_; }
  std::size_t homeIndicatorUpdateRequests() const { return homeIndicatorUpdates_; }
  std::size_t memoryWarningsHandled() const { return memoryWarningsHandled_; }

 protected:
  // Runs after the view loaded and viewDidLoad ran: containers put their children's views
  // in place here.
  virtual void viewHierarchyDidLoad() {}

 private:
  friend class UINavigationController;
  friend class OperatingSystem;
  // Process-wide: whether setNeedsStatusBarAppearanceUpdate exists on this platform.
  static void setOffersStatusBarAppearanceUpdate(bool offers);

  std::shared_ptr<UIView> view_;
  bool loadingView_ = false;
  std::weak_ptr<UIViewController> parent_;
  std::shared_ptr<UIViewController> presented_;
  std::weak_ptr<UIViewController> presenting_;
  UIModalPresentationStyle modalPresentationStyle_ = UIModalPresentationAutomatic;
  bool adjustsScrollViewInsets_ = true;
  std::size_t appearanceUpdates_ = 0;
  std::size_t homeIndicatorUpdates_ = 0;
  std::size_t memoryWarningsHandled_ = 0;
};

}  // namespace uikit
