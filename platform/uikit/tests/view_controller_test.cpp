#include "platform/uikit/view_controller.h"

#include <gtest/gtest.h>

#include "platform/foundation/log.h"
#include "platform/objc/runtime.h"
#include "platform/uikit/application.h"
#include "platform/uikit/navigation_controller.h"
#include "platform/uikit/screen.h"
#include "platform/uikit/tests/uikit_test.h"

namespace uikit {
namespace {

using test::journal;
using test::RecordingController;
using test::UIKitTest;

class ViewControllerTest : public UIKitTest {};

// Loading happens on the first view() call only: a second call and a send of "view" through the
// runtime return the same object and viewDidLoadCount stays 1; the new view's frame equals the
// main screen's bounds.
TEST_F(ViewControllerTest, ViewLoadsOnFirstUseWithOneViewDidLoad) {
  auto controller = std::make_shared<RecordingController>("vc");
  EXPECT_FALSE(controller->isViewLoaded());
  EXPECT_EQ(controller->viewDidLoadCount, 0);
  auto view = controller->view();
  EXPECT_TRUE(controller->isViewLoaded());
  EXPECT_EQ(view->frame(), UIScreen::mainScreen()->bounds());
  EXPECT_EQ(controller->view(), view);
  EXPECT_EQ(objc::send(controller, "view").as<UIView>(), view);
  EXPECT_EQ(controller->viewDidLoadCount, 1);
}

// Reads view() inside viewDidLoad; the test checks that this returns the same view the outer call
// gets.
struct SelfReadingController : UIViewController {
  std::shared_ptr<UIView> seen;
  void viewDidLoad() override { seen = view(); }  // the view is in place by now
};

// Leaves loadView empty so no view is set, to show that view() then throws std::logic_error and
// the controller stays unloaded.
struct ForgetfulController : UIViewController {
  void loadView() override {}
};

TEST_F(ViewControllerTest, ViewDidLoadSeesTheViewAndLoadViewMustSetOne) {
  auto reading = std::make_shared<SelfReadingController>();
  EXPECT_EQ(reading->view(), reading->seen);

  auto forgetful = std::make_shared<ForgetfulController>();
  EXPECT_THROW(forgetful->view(), std::logic_error);
  EXPECT_FALSE(forgetful->isViewLoaded());
}

// After the inner scope the presenter holds the only strong reference to the sheet, which the weak
// pointer shows; dismissal without animation drops it at once.
TEST_F(ViewControllerTest, PresentingHoldsTheControllerAndCompletesLater) {
  auto presenter = std::make_shared<UIViewController>();
  std::weak_ptr<RecordingController> weak;
  bool completed = false;
  {
    auto presented = std::make_shared<RecordingController>("sheet");
    weak = presented;
    presenter->presentViewController(presented, true, [&] { completed = true; });
  }
  ASSERT_FALSE(weak.expired());
  EXPECT_EQ(presenter->presentedViewController(), weak.lock());
  EXPECT_EQ(weak.lock()->presentingViewController(), presenter);
  // Presenting loads the presented controller's view right away.
  EXPECT_EQ(weak.lock()->viewDidLoadCount, 1);
  EXPECT_FALSE(completed);
  // The completion runs on a later turn of the main loop, not inside presentViewController.
  pump();
  EXPECT_TRUE(completed);

  presenter->dismissViewControllerAnimated(false);
  EXPECT_EQ(presenter->presentedViewController(), nullptr);
  EXPECT_TRUE(weak.expired());
}

// A second present while one is showing is neither shown nor completed: the first stays presented
// and exactly one log line starting with "Attempt to present" is written.
TEST_F(ViewControllerTest, PresentingWhileAlreadyPresentingIsDroppedWithAWarning) {
  auto presenter = std::make_shared<UIViewController>();
  auto first = std::make_shared<UIViewController>();
  auto second = std::make_shared<UIViewController>();
  presenter->presentViewController(first, false);
  // The capture starts after the first present, so the single line counted comes from the second.
  foundation::LogCapture log;
  bool completed = false;
  presenter->presentViewController(second, false, [&] { completed = true; });
  pump();
  EXPECT_FALSE(completed);
  EXPECT_EQ(presenter->presentedViewController(), first);
  EXPECT_EQ(log.linesStartingWith("Attempt to present").size(), 1u);
}

// Each rejected case throws std::invalid_argument and leaves presenter with nothing presented:
// null, the presenter itself, a controller another one already presents, and one inside a
// navigation stack.
TEST_F(ViewControllerTest, PresentingSomethingUnpresentableThrows) {
  auto presenter = std::make_shared<UIViewController>();
  auto other = std::make_shared<UIViewController>();
  auto child = std::make_shared<UIViewController>();
  auto navigation = UINavigationController::initWithRootViewController(child);
  other->presentViewController(std::make_shared<UIViewController>(), false);
  EXPECT_THROW(presenter->presentViewController(nullptr, false), std::invalid_argument);
  EXPECT_THROW(presenter->presentViewController(presenter, false), std::invalid_argument);
  EXPECT_THROW(presenter->presentViewController(other->presentedViewController(), false),
               std::invalid_argument);
  // child is in navigation's stack, and the local navigation keeps that stack alive during the
  // call.
  EXPECT_THROW(presenter->presentViewController(child, false), std::invalid_argument);
  EXPECT_EQ(presenter->presentedViewController(), nullptr);
}

// A controller whose answers a test sets.
struct AnsweringController : UIViewController {
  bool hidden = false;
  UIStatusBarStyle style = UIStatusBarStyleDefault;
  bool homeIndicatorHidden = false;
  bool prefersStatusBarHidden() override { return hidden; }
  UIStatusBarStyle preferredStatusBarStyle() override { return style; }
  // Slide instead of the base's Fade, so the recorded changes show this controller's animation was
  // used.
  UIStatusBarAnimation preferredStatusBarUpdateAnimation() override {
    return UIStatusBarAnimationSlide;
  }
  bool prefersHomeIndicatorAutoHidden() override { return homeIndicatorHidden; }
};

// top asks for hidden and light content; while the navigation bar shows, only hiding follows top
// and the style stays default, and once the bar is hidden the style follows top too.
TEST_F(ViewControllerTest, AppearanceUpdateAppliesTheDecidingControllersAnswers) {
  auto top = std::make_shared<AnsweringController>();
  auto navigation = UINavigationController::initWithRootViewController(top);
  top->hidden = true;
  top->style = UIStatusBarStyleLightContent;

  // With its bar showing the navigation controller keeps the style; the top decides hiding.
  top->setNeedsStatusBarAppearanceUpdate();
  auto app = UIApplication::sharedApplication();
  EXPECT_TRUE(app->isStatusBarHidden());
  EXPECT_EQ(app->statusBarStyle(), UIStatusBarStyleDefault);

  navigation->setNavigationBarHidden(true);
  top->hidden = false;
  top->setNeedsStatusBarAppearanceUpdate();
  EXPECT_FALSE(app->isStatusBarHidden());
  EXPECT_EQ(app->statusBarStyle(), UIStatusBarStyleLightContent);
  // Both update calls were made on top, so it counts two.
  EXPECT_EQ(top->statusBarAppearanceUpdateRequests(), 2u);
  // The third field is true for the two changes made by appearance updates and false for the
  // direct setStatusBarHidden call below.
  EXPECT_EQ(OperatingSystem::statusBarHiddenChanges(),
            (std::vector<StatusBarHiddenChange>{{true, UIStatusBarAnimationSlide, true},
                                                {false, UIStatusBarAnimationSlide, true}}));

  app->setStatusBarHidden(true, UIStatusBarAnimationNone);
  EXPECT_EQ(OperatingSystem::statusBarHiddenChanges().back(),
            (StatusBarHiddenChange{true, UIStatusBarAnimationNone, false}));
}

// With the platform not offering the selector the call throws objc::UnrecognizedSelector before
// counting a request or changing the status bar; turning the offer back on lets the same
// controller make it.
TEST_F(ViewControllerTest, AppearanceUpdateExistsOnlyWhereThePlatformOffersIt) {
  auto controller = std::make_shared<UIViewController>();
  OperatingSystem::setOffersStatusBarAppearanceUpdate(false);
  EXPECT_FALSE(UIViewController::respondsToSetNeedsStatusBarAppearanceUpdate());
  EXPECT_THROW(controller->setNeedsStatusBarAppearanceUpdate(), objc::UnrecognizedSelector);
  EXPECT_EQ(controller->statusBarAppearanceUpdateRequests(), 0u);
  EXPECT_TRUE(OperatingSystem::statusBarHiddenChanges().empty());
  OperatingSystem::setOffersStatusBarAppearanceUpdate(true);
  controller->setNeedsStatusBarAppearanceUpdate();
  EXPECT_EQ(controller->statusBarAppearanceUpdateRequests(), 1u);
}

// At system version 10.3 the call throws UnrecognizedSelector and leaves the indicator shown; at
// 11.0 it applies the controller's answer of true and counts one request.
TEST_F(ViewControllerTest, HomeIndicatorUpdateFromSystemElevenOn) {
  auto controller = std::make_shared<AnsweringController>();
  controller->homeIndicatorHidden = true;
  OperatingSystem::setSystemVersion("10.3");
  EXPECT_THROW(controller->setNeedsUpdateOfHomeIndicatorAutoHidden(), objc::UnrecognizedSelector);
  EXPECT_FALSE(OperatingSystem::isHomeIndicatorAutoHidden());
  OperatingSystem::setSystemVersion("11.0");
  controller->setNeedsUpdateOfHomeIndicatorAutoHidden();
  EXPECT_TRUE(OperatingSystem::isHomeIndicatorAutoHidden());
  EXPECT_EQ(controller->homeIndicatorUpdateRequests(), 1u);
}

// The base answers each appearance and rotation selector through the runtime: not hidden, default
// style, fade animation, indicator not hidden, autorotates, and the per-orientation question
// accepts portrait and refuses landscape left.
TEST_F(ViewControllerTest, PlatformDefaultAnswers) {
  auto controller = std::make_shared<UIViewController>();
  objc::Id id = controller;
  EXPECT_EQ(objc::send(id, "prefersStatusBarHidden"), objc::Value(false));
  EXPECT_EQ(objc::send(id, "preferredStatusBarStyle"), objc::Value(UIStatusBarStyleDefault));
  EXPECT_EQ(objc::send(id, "preferredStatusBarUpdateAnimation"),
            objc::Value(UIStatusBarAnimationFade));
  EXPECT_EQ(objc::send(id, "prefersHomeIndicatorAutoHidden"), objc::Value(false));
  EXPECT_EQ(objc::send(id, "shouldAutorotate"), objc::Value(true));
  EXPECT_EQ(
      objc::send(id, "shouldAutorotateToInterfaceOrientation:", UIInterfaceOrientationPortrait),
      objc::Value(true));
  EXPECT_EQ(objc::send(
                id, "shouldAutorotateToInterfaceOrientation:", UIInterfaceOrientationLandscapeLeft),
            objc::Value(false));
  EXPECT_TRUE(controller->automaticallyAdjustsScrollViewInsets());

  // Masks are compared as raw numbers; a pad whose idiom query is unavailable gets the phone's
  // mask, so the pad answer depends on both settings.
  struct Case {
    UIUserInterfaceIdiom idiom;
    bool idiomAvailable;
    UIInterfaceOrientationMask mask;
  };
  for (const Case& c :
       {Case{UIUserInterfaceIdiomPhone, true, 26}, Case{UIUserInterfaceIdiomPad, true, 30},
        Case{UIUserInterfaceIdiomPad, false, 26}}) {
    OperatingSystem::setUserInterfaceIdiom(c.idiom);
    OperatingSystem::setRespondsToUserInterfaceIdiom(c.idiomAvailable);
    // Streaming c.idiom names the failing case in the message.
    EXPECT_EQ(controller->supportedInterfaceOrientations(), c.mask) << c.idiom;
  }
}

// Sent through the runtime, so dispatch reaches RecordingController's override, which journals and
// then lets the base count the warning.
TEST_F(ViewControllerTest, MemoryWarningIsRecordedByTheBase) {
  auto controller = std::make_shared<RecordingController>("vc");
  objc::send(controller, "didReceiveMemoryWarning");
  EXPECT_EQ(controller->memoryWarningsHandled(), 1u);
  EXPECT_EQ(journal(), std::vector<std::string>{"vc:didReceiveMemoryWarning"});
}

}  // namespace
}  // namespace uikit
