/*
 * Checks two shell features against the simulated platform. The orientation tests expect the lock
 * and the supported mask to come from a category added to UINavigationController, so a navigation
 * controller the host makes after launch behaves like the shell's own. The advertising identifier
 * tests set an identifier in SetUp and drive the tracking prompt through AdSupportControl. An
 * undecided status should prompt once and return empty, and other statuses and system versions
 * should answer at once.
 */
#include <gtest/gtest.h>

#include "platform/adsupport/adsupport_control.h"
#include "platform/objc/runtime.h"
#include "platform/uikit/application.h"
#include "platform/uikit/navigation_controller.h"
#include "platform/uikit/operating_system.h"
#include "shell/orient.h"
#include "shell/qerl_ad_support.h"
#include "shell/tests/shell_test.h"
#include "shell/view_controller.h"

namespace shell {
namespace {

using adsupport::AdSupportControl;
using host::EngineControl;
using uikit::OperatingSystem;
using uikit::UINavigationController;

class OrientTest : public test::ShellTest {};

// A root controller of a class derived from ViewController, as an app might make.
class PortraitRootController : public ViewController {
 public:
  uikit::UIInterfaceOrientationMask supportedInterfaceOrientations() override {
    return uikit::UIInterfaceOrientationMaskPortraitUpsideDown;
  }
};

TEST_F(OrientTest, TheOrientationLockHoldsForEveryNavigationController) {
  // The settings allow every orientation, so only the lock can keep the device in portrait below.
  EngineControl::overrideSettings({{.orientationMask = uikit::UIInterfaceOrientationMaskAll}});
  auto delegate = launch();
  pump();
  auto shells = delegate->rootViewController();
  // One the host makes later, over a plain controller.
  auto hosts = UINavigationController::initWithRootViewController(
      std::make_shared<uikit::UIViewController>());

  // The lock must reach both the launched shell's controller and one built after launch. The
  // second check sends the selector through the object runtime, so the dispatched method must
  // agree with the C++ call.
  EngineControl::setOrientationLocked(true);
  for (const auto& navigation : {shells, hosts}) {
    EXPECT_FALSE(navigation->shouldAutorotate());
    EXPECT_EQ(objc::send(navigation, "shouldAutorotate"), objc::Value(false));
  }
  // A rotation while locked is refused, so the status bar stays in portrait.
  OperatingSystem::rotate(uikit::UIInterfaceOrientationLandscapeLeft);
  pump();
  EXPECT_EQ(uikit::UIApplication::sharedApplication()->statusBarOrientation(),
            uikit::UIInterfaceOrientationPortrait);

  EngineControl::setOrientationLocked(false);
  for (const auto& navigation : {shells, hosts})
    EXPECT_TRUE(navigation->shouldAutorotate());
  OperatingSystem::rotate(uikit::UIInterfaceOrientationLandscapeLeft);
  pump();
  EXPECT_EQ(uikit::UIApplication::sharedApplication()->statusBarOrientation(),
            uikit::UIInterfaceOrientationLandscapeLeft);
  // Launch adds exactly one category, Orient, to UINavigationController.
  EXPECT_EQ(objc::Runtime::shared().categoriesOf("UINavigationController"),
            std::vector<std::string>{"Orient"});
}

// The mask comes from the top controller when it is a ViewController or a subclass. A plain
// UIViewController on top, or an empty stack, gives Portrait through both the free function and
// the method.
TEST_F(OrientTest, OnlyAViewControllerOnTopDecidesTheOrientationsElsePortrait) {
  EngineControl::overrideSettings(
      {{.orientationMask = uikit::UIInterfaceOrientationMaskLandscape}});
  auto plain = std::make_shared<uikit::UIViewController>();
  struct Case {
    const char* name;
    std::shared_ptr<UINavigationController> navigation;
    uikit::UIInterfaceOrientationMask mask;
  };
  auto pushed = UINavigationController::initWithRootViewController(ViewController::create());
  // A ViewController at the root is not enough: the plain controller pushed over it is on top, so
  // this case expects Portrait.
  pushed->pushViewController(plain, false);
  // The subclass's override wins over the Landscape settings. A ViewController made by class name
  // through the runtime reads the settings like one made directly.
  const std::vector<Case> cases = {
      {"root view controller",
       UINavigationController::initWithRootViewController(ViewController::create()),
       uikit::UIInterfaceOrientationMaskLandscape},
      {"derived class",
       UINavigationController::initWithRootViewController(
           std::make_shared<PortraitRootController>()),
       uikit::UIInterfaceOrientationMaskPortraitUpsideDown},
      {"made by name",
       UINavigationController::initWithRootViewController(
           std::dynamic_pointer_cast<uikit::UIViewController>(
               objc::Runtime::shared().createInstance("ViewController"))),
       uikit::UIInterfaceOrientationMaskLandscape},
      {"plain controller on top", pushed, uikit::UIInterfaceOrientationMaskPortrait},
      {"empty stack", std::make_shared<UINavigationController>(),
       uikit::UIInterfaceOrientationMaskPortrait},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(orientSupportedInterfaceOrientations(*c.navigation), c.mask) << c.name;
    EXPECT_EQ(c.navigation->supportedInterfaceOrientations(), c.mask) << c.name;
  }
}

class AdvertisingIdentifierTest : public test::ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    AdSupportControl::setAdvertisingIdentifier(identifier);
  }
  const foundation::UUID identifier =
      *foundation::UUID::parse("6D92078A-8246-4BA4-AE5B-76104861E7DC");
};

TEST_F(AdvertisingIdentifierTest, AnUndecidedStatusAsksOnceAndALaterCallReadsTheAnswer) {
  // With the status undecided, the first call returns an empty string at once, shows the prompt
  // and makes one authorization request.
  EXPECT_EQ(QerlAdSupport::getIdfaIndentify(), "");
  EXPECT_TRUE(AdSupportControl::isPromptShowing());
  EXPECT_EQ(AdSupportControl::trackingRequests(), 1u);

  AdSupportControl::answerPrompt(adsupport::ATTrackingManagerAuthorizationStatusAuthorized);
  // Once the prompt is answered Authorized and its completion has run, a later call through the
  // runtime returns the identifier from SetUp with no second request or prompt.
  AdSupportControl::waitForCompletions();
  EXPECT_EQ(objc::sendClass("QerlAdSupport", "getIdfaIndentify"),
            objc::Value("6D92078A-8246-4BA4-AE5B-76104861E7DC"));
  EXPECT_EQ(AdSupportControl::trackingRequests(), 1u);
  EXPECT_EQ(AdSupportControl::promptsShown(), 1u);
}

TEST_F(AdvertisingIdentifierTest, EachStatusAndSystemGetsItsAnswerWithoutBlocking) {
  struct Case {
    const char* version;
    adsupport::ATTrackingManagerAuthorizationStatus status;
    const char* expected;
  };
  const char* id = "6D92078A-8246-4BA4-AE5B-76104861E7DC";
  // Statuses follow ATTrackingManager's order: 0 not determined, 1 restricted, 2 denied, 3
  // authorized. Below system 14 the status is ignored, so 0 and 2 still yield the identifier. From
  // 14 on only 3 does, and an unknown 4 yields empty.
  for (const auto& c : std::vector<Case>{{"14.0", 1, ""},
                                         {"14.0", 2, ""},
                                         {"26.4", 4, ""},  // a status a later system adds
                                         {"14.0", 3, id},
                                         {"13.7", 0, id},
                                         {"12.0", 2, id}}) {
    SCOPED_TRACE(std::string(c.version) + " status " + std::to_string(c.status));
    OperatingSystem::setSystemVersion(c.version);
    AdSupportControl::setTrackingAuthorizationStatus(c.status);
    std::string answer;
    // From a thread of the host's, as the host may call it.
    testing_support::runOnOtherThread([&] { answer = QerlAdSupport::getIdfaIndentify(); });
    EXPECT_EQ(answer, c.expected);
    EXPECT_EQ(AdSupportControl::trackingRequests(), 0u);
  }
}

}  // namespace
}  // namespace shell
