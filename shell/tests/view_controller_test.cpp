/*
 * Tests what a ViewController does from creation to its loaded view: it seeds its style and
 * full-screen state from the settings and hands its view to the engine in order. It also shows the
 * playground toast, reads settings the engine takes from an app bundle, reports memory warnings
 * and answers rotation questions from the settings mask. Most tests launch through the fixture.
 * The creation table builds the controller directly and checks that its view stays unloaded.
 */
#include "shell/view_controller.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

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

class ViewControllerTest : public test::ShellTest {};

TEST_F(ViewControllerTest, CreationSeedsTheStyleAndFullScreenFromTheSettings) {
  struct Case {
    const char* name;
    std::optional<HostSettings::Values> settings;
    int currentStyle;
    bool applicationHidden;
    bool offersUpdate;
    // expected
    uikit::UIStatusBarStyle style;
    bool fullScreen;
    std::size_t appearanceUpdates;
    std::vector<StatusBarHiddenChange> ownHidden;
    std::size_t ownStyleChanges;
  };
  // When the system offers appearance updates, a new style or full-screen state is requested
  // through one; otherwise it is set on the application directly. A style equal to the host's
  // current one, or a bar already in the wanted state, changes nothing.
  const std::vector<Case> cases = {
      {"no settings", std::nullopt, 0, false, true, 0, false, 0, {}, 0},
      {"style equal to the current one",
       HostSettings::Values{.defaultStatusBarStyle = 1},
       1,
       false,
       true,
       0,
       false,
       0,
       {},
       0},
      {"new style",
       HostSettings::Values{.defaultStatusBarStyle = 1},
       0,
       false,
       true,
       1,
       false,
       1,
       {},
       0},
      {"new style, no appearance update",
       HostSettings::Values{.defaultStatusBarStyle = 3},
       0,
       false,
       false,
       3,
       false,
       0,
       {},
       1},
      {"full screen seeded",
       HostSettings::Values{.startsFullScreen = true},
       0,
       false,
       true,
       0,
       true,
       1,
       {},
       0},
      {"full screen, no appearance update",
       HostSettings::Values{.startsFullScreen = true},
       0,
       false,
       false,
       0,
       true,
       0,
       {{true, uikit::UIStatusBarAnimationNone, false}},
       0},
      {"already hidden, full screen wanted",
       HostSettings::Values{.startsFullScreen = true},
       0,
       true,
       true,
       0,
       true,
       0,
       {},
       0},
      {"already hidden, no full screen",
       HostSettings::Values{},
       0,
       true,
       false,
       0,
       false,
       0,
       {{false, uikit::UIStatusBarAnimationNone, false}},
       0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case resets the system and host, so no earlier case leaves settings, a style or a
    // hidden bar behind.
    OperatingSystem::reset();
    host::resetHostStandIn();
    EngineControl::overrideSettings(c.settings);
    ServicesControl::setCurrentStatusBarStyle(c.currentStyle);
    OperatingSystem::setOffersStatusBarAppearanceUpdate(c.offersUpdate);
    if (c.applicationHidden)
      application()->setStatusBarHidden(true);
    // Hidden changes are counted from here, after the case's own setup hide, so only those made by
    // creation are compared.
    auto changesBefore = ownHiddenChanges().size();

    auto controller = ViewController::create();
    EXPECT_EQ(controller->preferredStatusBarStyle(), c.style);
    EXPECT_EQ(controller->getStatusBarHidden(), c.fullScreen);  // generation 2: full screen
    EXPECT_EQ(controller->statusBarAppearanceUpdateRequests(), c.appearanceUpdates);
    auto own = ownHiddenChanges();
    EXPECT_EQ(std::vector<StatusBarHiddenChange>(own.begin() + changesBefore, own.end()),
              c.ownHidden);
    auto styles = OperatingSystem::statusBarStyleChanges();
    EXPECT_EQ(std::count_if(styles.begin(), styles.end(),
                            [](const auto& s) { return !s.byAppearanceUpdate; }),
              static_cast<long>(c.ownStyleChanges));
    EXPECT_FALSE(controller->isViewLoaded());
  }
}

TEST_F(ViewControllerTest, LoadingTheViewHandsItToTheEngineInOrder) {
  auto controller = launchWith({});
  auto calls = EngineControl::calls();
  // The first recorded call is not checked. The next three must be the view attach, the presenting
  // controller and the loading screen, in that order.
  ASSERT_GE(calls.size(), 4u);
  EXPECT_EQ(calls[1].kind, host::EngineCallKind::AttachContainerView);
  EXPECT_EQ(calls[1].view, controller->view());
  EXPECT_EQ(calls[2].kind, host::EngineCallKind::AttachPresentingController);
  EXPECT_EQ(calls[2].controller, controller);
  EXPECT_EQ(calls[3].kind, host::EngineCallKind::ShowLoadingScreen);

  // The loaded view also hides the navigation bar, keeps the loading view, turns off automatic
  // scroll insets and is white. No toast appears outside a playground.
  EXPECT_TRUE(controller->navigationController()->isNavigationBarHidden());
  EXPECT_TRUE(controller->showLoadingView());
  EXPECT_FALSE(controller->automaticallyAdjustsScrollViewInsets());
  EXPECT_EQ(controller->view()->backgroundColor(), uikit::UIColor::whiteColor());
  EXPECT_TRUE(ServicesControl::toasts().empty());
}

TEST_F(ViewControllerTest, ADebugPlaygroundShowsItsToast) {
  const std::string resigned = "The current application is running on the re-signed playground.";
  const std::string custom =
      "The current application is running in the custom debugging playground. Please do not "
      "check the custom debugging playground when you package the official version.";
  struct Case {
    bool playground;
    std::optional<std::string> appID;
    std::optional<std::string> toast;
  };
  // No toast appears outside a playground. Inside one, the first case's exact app ID gets the
  // re-signed message passed through the registered translation. A differently cased ID, or no ID,
  // gets the custom message.
  for (const auto& c : std::vector<Case>{{false, "Makerbay", std::nullopt},
                                         {true, "Makerbay", "Nachsigniert"},
                                         {true, "makerbay", custom},
                                         {true, std::nullopt, custom}}) {
    SCOPED_TRACE(c.appID.value_or("no app"));
    OperatingSystem::reset();
    host::resetHostStandIn();
    ServicesControl::setTranslation(resigned, "Nachsigniert");
    EngineControl::overrideFirstAppID(c.appID);
    launchWith({.isDebugPlayground = c.playground});
    auto toasts = ServicesControl::toasts();
    if (!c.toast) {
      EXPECT_TRUE(toasts.empty());
      continue;
    }
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts[0].text, *c.toast);
    // Each toast uses alignment 2 and is shown on the main thread.
    EXPECT_EQ(toasts[0].alignment, 2);
    EXPECT_TRUE(toasts[0].onMainThread);
  }
}

// The settings here exist only once the engine has read the app bundle at launch, so a root
// controller made before the engine is initialised would miss them.
TEST_F(ViewControllerTest, TheRootControllerSeesTheSettingsTheEngineReadsAtLaunch) {
  // The bundle directory is named by process ID so concurrent runs do not collide. It is removed
  // after the pump, once the engine has read it.
  auto bundle =
      std::filesystem::temp_directory_path() / ("shell-vc-bundle-" + std::to_string(getpid()));
  std::filesystem::create_directories(bundle);
  std::ofstream(bundle / "manifest.json") << R"({
    "apps": [{"appId": "Makerbay"}],
    "settings": {"defaultStatusBarStyle": 3, "startsFullScreen": true,
                 "orientations": ["landscapeLeft"], "isDebugPlayground": true}})";
  EngineControl::setAppBundle(bundle);

  auto controller = launch()->h5ViewContoller();
  pump();
  std::filesystem::remove_all(bundle);

  // Every manifest setting reaches the controller: style 3, full screen hiding the bar,
  // LandscapeLeft alone, and the playground toast, shown as is because no translation is
  // registered.
  EXPECT_EQ(controller->preferredStatusBarStyle(), 3);
  EXPECT_TRUE(controller->getStatusBarHidden());
  EXPECT_TRUE(application()->isStatusBarHidden());
  EXPECT_EQ(controller->supportedInterfaceOrientations(),
            uikit::maskForOrientation(uikit::UIInterfaceOrientationLandscapeLeft));
  auto toasts = ServicesControl::toasts();
  ASSERT_EQ(toasts.size(), 1u);
  EXPECT_EQ(toasts[0].text, "The current application is running on the re-signed playground.");
}

TEST_F(ViewControllerTest, AMemoryWarningIsReportedAndTheBaseClassHandlesIt) {
  auto controller = launchWith({});
  OperatingSystem::receiveMemoryWarning();
  pump();
  // The warning reaches the engine as one event with a nil object and is still passed on to the
  // base class, which counts one.
  EXPECT_EQ(engineEvents(), (std::vector<Event>{{SystemEventMemoryWarning, objc::Value(), false}}));
  EXPECT_EQ(controller->memoryWarningsHandled(), 1u);
}

TEST_F(ViewControllerTest, RotationAnswersComeFromTheSettings) {
  auto controller = launchWith({.orientationMask = uikit::UIInterfaceOrientationMaskLandscape});
  EXPECT_TRUE(controller->shouldAutorotate());
  EXPECT_EQ(controller->supportedInterfaceOrientations(),
            uikit::UIInterfaceOrientationMaskLandscape);
  // Within the Landscape mask, 3 and 4 are allowed and 1 and 0 are refused. A value whose low 32
  // bits are 3 but with bit 32 set is refused too, so it is not truncated before the check.
  for (auto [orientation, allowed] : std::vector<std::pair<std::int64_t, bool>>{
           {1, false}, {3, true}, {4, true}, {0, false}, {(std::int64_t{1} << 32) + 3, false}}) {
    EXPECT_EQ(controller->shouldAutorotateToInterfaceOrientation(orientation), allowed)
        << orientation;
  }
  // With the settings cleared the mask is 0, yet portrait (1) is still allowed and landscape (3)
  // refused.
  EngineControl::overrideSettings(std::nullopt);
  EXPECT_EQ(controller->supportedInterfaceOrientations(), 0u);
  EXPECT_TRUE(controller->shouldAutorotateToInterfaceOrientation(1));
  EXPECT_FALSE(controller->shouldAutorotateToInterfaceOrientation(3));
}

}  // namespace
}  // namespace shell
