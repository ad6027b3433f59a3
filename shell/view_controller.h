#pragma once
// ViewController: the program's one root view controller. Its view is the host engine's
// container view, and the engine presents its own screens from it. It answers the host's
// status-bar, full-screen and home-indicator requests (as a HostEngineDelegate, reached
// through the application delegate) and UIKit's status-bar, home-indicator and rotation
// questions from its own state and the host's settings, and reports memory warnings and
// rotations to the engine.
//
// Main thread only: UIKit asks it there, and the host's requests touch UIKit.

#include <memory>
#include <string_view>

#include "host/engine_delegate.h"
#include "platform/uikit/constants.h"
#include "platform/uikit/view_controller.h"

namespace shell {

class ViewController : public uikit::UIViewController, public host::HostEngineDelegate {
 public:
  // alloc + init: seeds the status-bar style and the full-screen state from the engine's
  // settings, so the engine must be initialised first.
  static std::shared_ptr<ViewController> create();
  ViewController() = default;  // for create() and subclasses; not yet initialised

  std::string_view className() const override { return "ViewController"; }

  void viewDidLoad() override;

  // The host's requests.
  bool respondsToOperation(Operation operation) const override;
  bool getStatusBarHidden() override;
  void setStatusBarHidden(bool hidden) override;
  int getStatusBarStyle() override;
  void setStatusBarStyle(int style) override;
  void setHomeIndicatorAutoHidden(bool hidden) override;
  void wantsFullScreen(bool fullScreen) override;

  // UIKit's questions.
  bool prefersStatusBarHidden() override;
  uikit::UIStatusBarStyle preferredStatusBarStyle() override;
  uikit::UIStatusBarAnimation preferredStatusBarUpdateAnimation() override;
  bool prefersHomeIndicatorAutoHidden() override;
  bool shouldAutorotate() override;
  uikit::UIInterfaceOrientationMask supportedInterfaceOrientations() override;
  bool shouldAutorotateToInterfaceOrientation(uikit::UIInterfaceOrientation orientation) override;
  void willAnimateRotationToInterfaceOrientation(uikit::UIInterfaceOrientation orientation,
                                                 double duration) override;
  void didReceiveMemoryWarning() override;

  // Hides or shows the status bar at application level, then lets UIKit ask again (current
  // systems) or fits the view under the status bar (legacy systems).
  void qerl_setStatusBarHidden(bool hidden);

  bool showLoadingView() const { return showLoadingView_; }
  void setShowLoadingView(bool show) { showLoadingView_ = show; }
  bool statusBarHiddenNotBecauseOfFullScreen() const {
    return statusBarHiddenNotBecauseOfFullScreen_;
  }
  void setStatusBarHiddenNotBecauseOfFullScreen(bool hidden) {
    statusBarHiddenNotBecauseOfFullScreen_ = hidden;
  }
  bool qerl_homeIndicatorAutoHidden() const { return qerl_homeIndicatorAutoHidden_; }
  void setQerl_homeIndicatorAutoHidden(bool hidden) { qerl_homeIndicatorAutoHidden_ = hidden; }

 protected:
  // The init steps after allocation; create() runs them, a subclass's factory may too.
  void init();

 private:
  // Asks UIKit to apply this controller's status-bar answers; false where the platform does
  // not offer it.
  bool requestStatusBarAppearanceUpdate();

  bool isFullScreen_ = false;
  uikit::UIStatusBarStyle statusBarStyle_ = uikit::UIStatusBarStyleDefault;
  bool showLoadingView_ = false;
  // Hidden for a reason other than full screen: a request from the host, or landscape on a
  // phone.
  bool statusBarHiddenNotBecauseOfFullScreen_ = false;
  bool qerl_homeIndicatorAutoHidden_ = false;
};

}  // namespace shell
