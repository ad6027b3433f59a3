/*
 * Exercises how a launched ViewController drives the status bar, the home indicator and rotation.
 * Each test launches through the fixture and changes the simulated system (generation, version,
 * idiom or screen) or calls the controller. It then checks the application's bar, the recorded
 * hidden and style changes, and the events sent to the engine. While full screen is on, the bar
 * stays hidden whatever the page requests or the device's orientation.
 */
#include <gtest/gtest.h>

#include "host/shell_services.h"
#include "platform/uikit/application.h"
#include "platform/uikit/operating_system.h"
#include "shell/system_event.h"
#include "shell/tests/shell_test.h"

namespace shell {
namespace {

using host::EngineControl;
using host::HostSettings;
using host::ServicesControl;
using test::engineEvents;
using test::Event;
using uikit::OperatingSystem;
using uikit::StatusBarHiddenChange;

constexpr std::uint64_t kAllOrientations = uikit::UIInterfaceOrientationMaskAll;

class StatusBarAndRotationTest : public test::ShellTest {};

TEST_F(StatusBarAndRotationTest, HiddenRequestsHideEvenOutsideFullScreenAndShowUnlessFullScreen) {
  auto controller = launchWith({});
  // The page's hide request is applied without animation and its show request with a fade, as the
  // two recorded changes below show.
  controller->setStatusBarHidden(true);
  EXPECT_TRUE(controller->statusBarHiddenNotBecauseOfFullScreen());
  EXPECT_TRUE(controller->prefersStatusBarHidden());
  EXPECT_TRUE(application()->isStatusBarHidden());
  EXPECT_FALSE(controller->getStatusBarHidden());  // the host asks about full screen only

  controller->setStatusBarHidden(false);
  EXPECT_FALSE(controller->prefersStatusBarHidden());
  EXPECT_FALSE(application()->isStatusBarHidden());
  EXPECT_EQ(ownHiddenChanges(),
            (std::vector<StatusBarHiddenChange>{{true, uikit::UIStatusBarAnimationNone, false},
                                                {false, uikit::UIStatusBarAnimationFade, false}}));

  controller->wantsFullScreen(true);
  // In full screen, a show request only clears the page's own flag; the controller still prefers
  // hidden, so the bar stays hidden.
  controller->setStatusBarHidden(false);
  EXPECT_FALSE(controller->statusBarHiddenNotBecauseOfFullScreen());
  EXPECT_TRUE(controller->prefersStatusBarHidden());
  EXPECT_TRUE(application()->isStatusBarHidden());  // UIKit applied the controller's answer
  EXPECT_EQ(controller->preferredStatusBarUpdateAnimation(), uikit::UIStatusBarAnimationFade);
}

TEST_F(StatusBarAndRotationTest, FullScreenChangesReportALayoutOnlyOnLegacySystems) {
  // Each generation starts from a fresh system and host. Repeating the current full-screen value
  // records nothing, and entering full screen records one hidden change. Only generation 1 also
  // sends the engine an orientation event with orientation 0.
  for (int generation : {1, 2}) {
    SCOPED_TRACE(generation);
    OperatingSystem::reset();
    host::resetHostStandIn();
    ServicesControl::setOsGeneration(generation);
    auto controller = launchWith({});
    auto hiddenBefore = ownHiddenChanges().size();

    controller->wantsFullScreen(false);  // unchanged: nothing at all
    EXPECT_EQ(ownHiddenChanges().size(), hiddenBefore);
    EXPECT_TRUE(engineEvents().empty());

    controller->wantsFullScreen(true);
    EXPECT_TRUE(application()->isStatusBarHidden());
    EXPECT_EQ(ownHiddenChanges().size(), hiddenBefore + 1);
    if (generation < 2) {
      EXPECT_EQ(engineEvents(), (std::vector<Event>{{SystemEventOrientationChanged,
                                                     objc::Value(std::int64_t{0}), false}}));
      // On generation 1, getStatusBarHidden mirrors the application's bar, which full screen has
      // just hidden.
      EXPECT_EQ(controller->getStatusBarHidden(), application()->isStatusBarHidden());
    } else {
      EXPECT_TRUE(engineEvents().empty());
      EXPECT_TRUE(controller->getStatusBarHidden());
    }
  }
}

TEST_F(StatusBarAndRotationTest, StyleRequestsAreDroppedWhenEqualToTheHostsCurrentStyle) {
  // The host's current style is 1, so a request for 1 is dropped: the controller keeps style 0 and
  // asks for no appearance update. A request for 3 asks for exactly one.
  ServicesControl::setCurrentStatusBarStyle(1);
  auto controller = launchWith({});
  auto updates = controller->statusBarAppearanceUpdateRequests();
  controller->setStatusBarStyle(1);
  EXPECT_EQ(controller->getStatusBarStyle(), 0);
  EXPECT_EQ(controller->statusBarAppearanceUpdateRequests(), updates);

  controller->setStatusBarStyle(3);
  EXPECT_EQ(controller->getStatusBarStyle(), 3);
  EXPECT_EQ(controller->statusBarAppearanceUpdateRequests(), updates + 1);
  EXPECT_EQ(application()->statusBarStyle(), 3);

  // When the system offers no appearance updates, the style is set on the application directly and
  // recorded as a change not made by an appearance update.
  OperatingSystem::setOffersStatusBarAppearanceUpdate(false);
  controller->setStatusBarStyle(0);
  EXPECT_EQ(controller->preferredStatusBarStyle(), 0);
  EXPECT_EQ(OperatingSystem::statusBarStyleChanges().back(),
            (uikit::StatusBarStyleChange{0, false}));
}

TEST_F(StatusBarAndRotationTest, HomeIndicatorUpdatesAreRequestedFromSystem11On) {
  // In both versions, turning auto-hide on sets the preference. Only on 11.0 is an update
  // requested and the system flag set; on 10.3 the count stays 0 and the flag false.
  for (const char* version : {"11.0", "10.3"}) {
    SCOPED_TRACE(version);
    OperatingSystem::reset();
    host::resetHostStandIn();
    OperatingSystem::setSystemVersion(version);
    auto controller = launchWith({});
    bool current = std::string(version) == "11.0";

    controller->setHomeIndicatorAutoHidden(false);  // unchanged
    EXPECT_EQ(controller->homeIndicatorUpdateRequests(), 0u);
    controller->setHomeIndicatorAutoHidden(true);
    EXPECT_TRUE(controller->prefersHomeIndicatorAutoHidden());
    EXPECT_EQ(controller->homeIndicatorUpdateRequests(), current ? 1u : 0u);
    EXPECT_EQ(OperatingSystem::isHomeIndicatorAutoHidden(), current);
  }
}

TEST_F(StatusBarAndRotationTest, RotationOnAPhoneHidesTheBarInLandscapeAndReportsEachOrientation) {
  auto controller = launchWith({.orientationMask = kAllOrientations});
  // On a phone, landscape hides the bar as the page's own flag, and portrait shows it again.
  OperatingSystem::rotate(uikit::UIInterfaceOrientationLandscapeLeft);
  pump();
  EXPECT_TRUE(controller->statusBarHiddenNotBecauseOfFullScreen());
  EXPECT_TRUE(application()->isStatusBarHidden());

  OperatingSystem::rotate(uikit::UIInterfaceOrientationPortrait);
  pump();
  EXPECT_FALSE(controller->statusBarHiddenNotBecauseOfFullScreen());
  EXPECT_FALSE(application()->isStatusBarHidden());

  // In full screen landscape changes nothing, and portrait keeps the bar hidden.
  controller->wantsFullScreen(true);
  OperatingSystem::rotate(uikit::UIInterfaceOrientationLandscapeRight);
  pump();
  EXPECT_FALSE(controller->statusBarHiddenNotBecauseOfFullScreen());
  OperatingSystem::rotate(uikit::UIInterfaceOrientationPortraitUpsideDown);
  pump();
  EXPECT_TRUE(application()->isStatusBarHidden());

  std::vector<Event> expected;
  // One orientation event per rotation, in UIKit's values: LandscapeLeft 4, Portrait 1,
  // LandscapeRight 3, PortraitUpsideDown 2.
  for (std::int64_t o : {4, 1, 3, 2})
    expected.push_back({SystemEventOrientationChanged, objc::Value(o), false});
  EXPECT_EQ(engineEvents(), expected);
}

TEST_F(StatusBarAndRotationTest, RotationOnAPadOnlyReports) {
  OperatingSystem::setUserInterfaceIdiom(uikit::UIUserInterfaceIdiomPad);
  auto controller = launchWith({.orientationMask = kAllOrientations});
  // On a pad, rotation records no hidden change and leaves the flag clear, but still reports the
  // orientation.
  auto hiddenBefore = OperatingSystem::statusBarHiddenChanges().size();
  OperatingSystem::rotate(uikit::UIInterfaceOrientationLandscapeLeft);
  pump();
  EXPECT_EQ(OperatingSystem::statusBarHiddenChanges().size(), hiddenBefore);
  EXPECT_FALSE(controller->statusBarHiddenNotBecauseOfFullScreen());
  EXPECT_EQ(
      engineEvents(),
      (std::vector<Event>{{SystemEventOrientationChanged, objc::Value(std::int64_t{4}), false}}));

  // A system that cannot tell its idiom is treated as a phone.
  OperatingSystem::setRespondsToUserInterfaceIdiom(false);
  OperatingSystem::rotate(uikit::UIInterfaceOrientationLandscapeRight);
  pump();
  EXPECT_TRUE(controller->statusBarHiddenNotBecauseOfFullScreen());
}

TEST_F(StatusBarAndRotationTest, LegacySystemsMakeRoomForTheStatusBarInTheView) {
  // On generation 1 with a 320 by 480 screen, the view itself gives up the bar's 20 points. In
  // portrait they come from the top (0, 20, 320, 460). In landscape they come from the width (300
  // wide). No appearance update is requested.
  ServicesControl::setOsGeneration(1);
  OperatingSystem::setScreenBounds(uikit::CGRectMake(0, 0, 320, 480));
  auto controller = launchWith({.orientationMask = kAllOrientations});
  auto durations = OperatingSystem::animationDurations().size();

  controller->setStatusBarHidden(true);
  EXPECT_EQ(controller->view()->frame(), uikit::CGRectMake(0, 0, 320, 480));
  controller->setStatusBarHidden(false);
  EXPECT_EQ(controller->view()->frame(), uikit::CGRectMake(0, 20, 320, 460));
  EXPECT_EQ(controller->statusBarAppearanceUpdateRequests(), 0u);

  OperatingSystem::rotate(uikit::UIInterfaceOrientationLandscapeRight);
  pump();
  EXPECT_EQ(controller->view()->frame(), uikit::CGRectMake(0, 0, 320, 480));
  controller->setStatusBarHidden(false);
  EXPECT_EQ(controller->view()->frame(), uikit::CGRectMake(0, 0, 300, 480));

  // Four animations ran after the count was taken, each with UIView's default duration.
  auto all = OperatingSystem::animationDurations();
  ASSERT_EQ(all.size(), durations + 4);
  for (auto d = all.begin() + durations; d != all.end(); ++d)
    EXPECT_EQ(*d, uikit::UIView::kDefaultAnimationDuration);
}

}  // namespace
}  // namespace shell
