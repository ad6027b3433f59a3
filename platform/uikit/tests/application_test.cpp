/*
 * Checks how UIApplication passes system events to its delegate, to notification observers and to
 * the key window's controllers. OperatingSystem calls may come from any thread. Each event is
 * queued on the main queue and delivered on a later turn, so every test calls pump() before it
 * checks. The delegate is made by class name through objc::Runtime, and selectors its class does
 * not answer are skipped. Rotation, termination, exit status and the scene list are checked too,
 * the last while another thread keeps replacing it.
 */
#include "platform/uikit/application.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/foundation/notification_center.h"
#include "platform/objc/runtime.h"
#include "platform/uikit/navigation_controller.h"
#include "platform/uikit/scene.h"
#include "platform/uikit/tests/uikit_test.h"
#include "platform/uikit/window.h"

namespace uikit {
namespace {

using test::journal;
using test::RecordingController;
using test::RecordingDelegate;
using test::selectorsOf;
using test::UIKitTest;

class ApplicationTest : public UIKitTest {
 protected:
  // A delegate made by name, as the application loop makes it.
  std::shared_ptr<RecordingDelegate> installDelegate(const char* className) {
    // dynamic_pointer_cast gives null if the made instance is not a RecordingDelegate, and that
    // null would then be installed as the delegate.
    auto delegate = std::dynamic_pointer_cast<RecordingDelegate>(
        objc::Runtime::shared().createInstance(className));
    app->setDelegate(delegate);
    return delegate;
  }

  // The shared instance, which is the object every event reaches and the argument each callback
  // receives.
  std::shared_ptr<UIApplication> app = UIApplication::sharedApplication();
};

TEST_F(ApplicationTest, EventsReachTheDelegateOnTheMainThreadOnALaterTurn) {
  auto delegate = installDelegate("TestRecordingDelegate");
  int notified = 0;
  // A null object filter lets the observer see the notification from any sender; the lambda then
  // checks that the sender is the application.
  auto token = foundation::NotificationCenter::defaultCenter().addObserver(
      foundation::UIApplicationDidBecomeActiveNotification, nullptr, [&](const auto& note) {
        EXPECT_EQ(note->object(), app);
        ++notified;
      });
  // The events are raised off the main thread, yet each delegate call must still run on the main
  // thread.
  testing_support::runOnOtherThread([] {
    OperatingSystem::becomeActive();
    OperatingSystem::resignActive();
    OperatingSystem::enterBackground();
    OperatingSystem::enterForeground();
  });
  // Nothing reaches the delegate or the observer until the main queue is pumped here.
  pump();
  foundation::NotificationCenter::defaultCenter().removeObserver(token);

  EXPECT_EQ(selectorsOf(*delegate),
            (std::vector<std::string>{
                "applicationDidBecomeActive:", "applicationWillResignActive:",
                "applicationDidEnterBackground:", "applicationWillEnterForeground:"}));
  // Each lifecycle callback takes the application as its only argument.
  for (const auto& call : delegate->calls) {
    EXPECT_TRUE(call.onMainThread) << call.selector;
    ASSERT_EQ(call.args.size(), 1u);
    EXPECT_EQ(call.args[0].asObject(), app);
  }
  // Of the four events only becomeActive posts DidBecomeActive, so the observer counts one.
  EXPECT_EQ(notified, 1);
  // After active, resign, background and foreground, the state ends Inactive: entering the
  // foreground does not make the application active.
  EXPECT_EQ(app->applicationState(), UIApplicationStateInactive);
}

TEST_F(ApplicationTest, EventsAreQueuedNotDeliveredInline) {
  auto delegate = installDelegate("TestRecordingDelegate");
  OperatingSystem::becomeActive();
  // Delivery is deferred even when the event is raised on the main thread.
  EXPECT_TRUE(delegate->calls.empty());
  pump();
  EXPECT_EQ(delegate->calls.size(), 1u);
  EXPECT_EQ(app->applicationState(), UIApplicationStateActive);
}

TEST_F(ApplicationTest, DelegateMissesTheSelectorsItDoesNotAnswer) {
  // Of the selectors these events use, TestQuietDelegate answers only
  // applicationDidEnterBackground:, as the expected call list shows.
  auto delegate = installDelegate("TestQuietDelegate");
  int notified = 0;
  auto token = foundation::NotificationCenter::defaultCenter().addObserver(
      foundation::UIApplicationDidBecomeActiveNotification, nullptr, [&](auto&) { ++notified; });
  std::optional<bool> opened;
  OperatingSystem::becomeActive();
  // The open handler is still called, with false, when the delegate lacks the selector.
  OperatingSystem::openURL(std::make_shared<objc::Object>(), {}, [&](bool ok) { opened = ok; });
  // continueUserActivity returns the restoration block it made; with no delegate method to call,
  // the block is never called.
  auto restoration = OperatingSystem::continueUserActivity(
      std::make_shared<NSUserActivity>(NSUserActivityTypeBrowsingWeb));
  OperatingSystem::receiveMemoryWarning();
  OperatingSystem::enterBackground();
  pump();
  foundation::NotificationCenter::defaultCenter().removeObserver(token);

  EXPECT_EQ(selectorsOf(*delegate), std::vector<std::string>{"applicationDidEnterBackground:"});
  EXPECT_EQ(notified, 1);  // the notification does not depend on the delegate
  EXPECT_EQ(opened, false);
  EXPECT_EQ(restoration->callCount(), 0u);
}

// Four events are queued in order, and delegate->calls is indexed in that same order below.
TEST_F(ApplicationTest, UrlActivityAndShortcutCarryTheirObjectsAndHandlers) {
  auto delegate = installDelegate("TestRecordingDelegate");
  auto url = std::make_shared<objc::Object>();
  auto activity = std::make_shared<NSUserActivity>(NSUserActivityTypeBrowsingWeb);
  activity->setWebpageURL(url);
  auto item = std::make_shared<UIApplicationShortcutItem>("com.example.scan", "Scan");
  std::optional<bool> opened, continued;

  // The options dictionary reaches the delegate as its third argument, and the handler receives
  // the delegate's result, true.
  OperatingSystem::openURL(url, {{"UIApplicationOpenURLOptionsSourceApplicationKey", "x"}},
                           [&](bool ok) { opened = ok; });
  // With HandlerBlock::Supplied the callback gets the delegate's result, and the returned
  // restoration block is called once with a single nil argument.
  auto restoration = OperatingSystem::continueUserActivity(activity, HandlerBlock::Supplied,
                                                           [&](bool ok) { continued = ok; });
  // By default a completion block is made and returned; the delegate calls it once with true.
  auto completion = OperatingSystem::performShortcutItem(item);
  // With HandlerBlock::Absent no block is made, so null comes back and the delegate's third
  // argument is nil.
  auto none = OperatingSystem::performShortcutItem(item, HandlerBlock::Absent);
  pump();

  ASSERT_EQ(delegate->calls.size(), 4u);
  const auto& open = delegate->calls[0].args;
  EXPECT_EQ(open[1].asObject(), url);
  EXPECT_EQ(open[2].asDictionary().get("UIApplicationOpenURLOptionsSourceApplicationKey"),
            objc::Value("x"));
  EXPECT_EQ(opened, true);
  EXPECT_EQ(delegate->calls[1].args[1].as<NSUserActivity>()->webpageURL(), url);
  EXPECT_EQ(continued, true);
  EXPECT_EQ(restoration->calls(), std::vector<objc::Array>{{objc::Value()}});
  EXPECT_EQ(delegate->calls[2].args[1].as<UIApplicationShortcutItem>()->localizedTitle(), "Scan");
  EXPECT_EQ(completion->calls(), std::vector<objc::Array>{{objc::Value(true)}});
  EXPECT_EQ(none, nullptr);
  EXPECT_TRUE(delegate->calls[3].args[2].isNil());
}

TEST_F(ApplicationTest, RemoteNotificationsAndDeviceTokensReachTheDelegate) {
  auto delegate = installDelegate("TestRecordingDelegate");
  // By default a fetch completion handler is made, returned, and passed to the delegate as its
  // third argument.
  auto handler = OperatingSystem::receiveRemoteNotification({{"aps", objc::Dictionary{}}});
  // With HandlerBlock::Absent nothing is made: null comes back and the third argument is nil.
  auto none = OperatingSystem::receiveRemoteNotification({}, HandlerBlock::Absent);
  // The token bytes reach the delegate unchanged, as objc::Bytes.
  OperatingSystem::registerForRemoteNotifications({0xAB, 0x01});
  pump();

  EXPECT_EQ(
      selectorsOf(*delegate),
      (std::vector<std::string>{"application:didReceiveRemoteNotification:fetchCompletionHandler:",
                                "application:didReceiveRemoteNotification:fetchCompletionHandler:",
                                "application:didRegisterForRemoteNotificationsWithDeviceToken:"}));
  EXPECT_EQ(delegate->calls[0].args[1], objc::Value(objc::Dictionary{{"aps", objc::Dictionary{}}}));
  EXPECT_NE(delegate->calls[0].args[2].as<objc::Block>(), nullptr);
  EXPECT_NE(handler, nullptr);
  EXPECT_EQ(none, nullptr);
  EXPECT_TRUE(delegate->calls[1].args[2].isNil());
  EXPECT_EQ(delegate->calls[2].args[1], objc::Value(objc::Bytes{0xAB, 0x01}));
}

// The delegate hears the warning first, then each controller in the key window's navigation stack
// from bottom to top; the navigation controller counts a single warning handled.
TEST_F(ApplicationTest, MemoryWarningGoesToTheDelegateThenTheKeyWindowsControllers) {
  installDelegate("TestRecordingDelegate");
  auto first = std::make_shared<RecordingController>("first");
  auto second = std::make_shared<RecordingController>("second");
  auto navigation = UINavigationController::initWithRootViewController(first);
  navigation->pushViewController(second, false);
  auto window = UIWindow::initWithFrame(CGRectMake(0, 0, 390, 844));
  window->setRootViewController(navigation);
  window->makeKeyAndVisible();
  // Clears what building the window wrote, so the journal holds only what the warning causes.
  journal().clear();

  OperatingSystem::receiveMemoryWarning();
  pump();
  EXPECT_EQ(journal(), (std::vector<std::string>{"delegate:applicationDidReceiveMemoryWarning:",
                                                 "first:didReceiveMemoryWarning",
                                                 "second:didReceiveMemoryWarning"}));
  EXPECT_EQ(navigation->memoryWarningsHandled(), 1u);
}

// A key window whose root is a navigation controller holding one recording controller, with the
// journal cleared after setup.
class RotationTest : public ApplicationTest {
 protected:
  void SetUp() override {
    ApplicationTest::SetUp();
    top = std::make_shared<RecordingController>("top");
    navigation = UINavigationController::initWithRootViewController(top);
    window = UIWindow::initWithFrame(CGRectMake(0, 0, 390, 844));
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();
    journal().clear();
  }
  std::shared_ptr<RecordingController> top;
  std::shared_ptr<UINavigationController> navigation;
  std::shared_ptr<UIWindow> window;
};

TEST_F(RotationTest, InterfaceFollowsWhatTheRootAllows) {
  // An allowed rotation changes statusBarOrientation and tells the top controller once;
  // RecordingController writes the entry's text.
  OperatingSystem::rotate(UIInterfaceOrientationLandscapeLeft);
  pump();
  EXPECT_EQ(app->statusBarOrientation(), UIInterfaceOrientationLandscapeLeft);
  EXPECT_EQ(journal(), std::vector<std::string>{"top:willAnimateRotation:4:0.3"});

  // A phone's navigation controller does not turn upside down; a pad's does.
  OperatingSystem::rotate(UIInterfaceOrientationPortraitUpsideDown);
  pump();
  // On the phone idiom the upside-down turn is refused and the orientation stays landscape.
  EXPECT_EQ(app->statusBarOrientation(), UIInterfaceOrientationLandscapeLeft);
  OperatingSystem::setUserInterfaceIdiom(UIUserInterfaceIdiomPad);
  OperatingSystem::rotate(UIInterfaceOrientationPortraitUpsideDown);
  OperatingSystem::rotate(UIInterfaceOrientationPortraitUpsideDown);  // no change: no news
  pump();
  EXPECT_EQ(app->statusBarOrientation(), UIInterfaceOrientationPortraitUpsideDown);
  // Two entries in all: the landscape turn and the first upside-down turn on the pad.
  EXPECT_EQ(journal().size(), 2u);
}

TEST_F(RotationTest, DelegateMaskLimitsRotationAndBadOrientationsAreRefused) {
  installDelegate("TestRecordingDelegate");
  // The delegate's mask allows portrait only, so the landscape turn is refused.
  RecordingDelegate::windowOrientations = UIInterfaceOrientationMaskPortrait;
  OperatingSystem::rotate(UIInterfaceOrientationLandscapeRight);
  pump();
  EXPECT_EQ(app->statusBarOrientation(), UIInterfaceOrientationPortrait);
  // The delegate's orientation query is the only entry: the controller hears nothing of a refused
  // turn.
  EXPECT_TRUE(journal().size() == 1u && journal()[0].starts_with("delegate:"));
  // Values outside the orientation range throw within rotate itself, before anything is queued.
  for (UIInterfaceOrientation bad : {0, 5, -1}) {
    EXPECT_THROW(OperatingSystem::rotate(bad), std::invalid_argument) << bad;
  }
}

TEST_F(ApplicationTest, TerminationWithoutTheLoopTellsTheDelegateAndEndsEvents) {
  auto delegate = installDelegate("TestRecordingDelegate");
  // Termination works without a running loop: willTerminate reaches the delegate on pump, and the
  // later becomeActive is dropped.
  OperatingSystem::terminate();
  OperatingSystem::becomeActive();  // too late: the application is gone
  pump();
  EXPECT_EQ(selectorsOf(*delegate), std::vector<std::string>{"applicationWillTerminate:"});
}

TEST_F(ApplicationTest, TheFirstTerminationSetsTheExitStatus) {
  installDelegate("TestRecordingDelegate");
  // exitStatus stays empty until the first termination.
  EXPECT_EQ(OperatingSystem::exitStatus(), std::nullopt);
  OperatingSystem::terminate(3);
  OperatingSystem::terminate(5);  // too late: the application is gone
  pump();
  EXPECT_EQ(OperatingSystem::exitStatus(), 3);
}

TEST_F(ApplicationTest, ScenesReadFromOtherThreadsInSetOrder) {
  auto plain = std::make_shared<UIScene>(UISceneActivationStateForegroundActive);
  auto background = std::make_shared<UIWindowScene>(UISceneActivationStateBackground);
  auto active = std::make_shared<UIWindowScene>(UISceneActivationStateForegroundInactive);
  // A plain UIScene comes first, then the two window scenes, and connectedScenes keeps this order.
  OperatingSystem::setConnectedScenes({plain, background, active});

  std::atomic<bool> stop{false};
  std::thread system([&] {
    // Each of the 300 rounds flips one scene's state and replaces the list with the same three
    // scenes, so a reader should always find three in this order.
    for (int i = 0; i < 300; ++i) {
      OperatingSystem::setActivationState(active, i % 2 ? UISceneActivationStateForegroundActive
                                                        : UISceneActivationStateForegroundInactive);
      OperatingSystem::setConnectedScenes({plain, background, active});
    }
    OperatingSystem::setActivationState(active, UISceneActivationStateForegroundActive);
    stop = true;
  });
  // Reads until the writer ends. Each snapshot must hold all three scenes in order, never a partly
  // replaced list.
  testing_support::runOnOtherThread([&] {
    while (!stop) {
      auto scenes = app->connectedScenes();
      ASSERT_EQ(scenes.size(), 3u);
      EXPECT_EQ(scenes[0], plain);
      // The kind check goes through the runtime: a plain UIScene is not a UIWindowScene.
      EXPECT_FALSE(objc::isKindOfClass(objc::Id(scenes[0]), "UIWindowScene"));
      EXPECT_TRUE(objc::isKindOfClass(objc::Id(scenes[2]), "UIWindowScene"));
      (void)scenes[2]->activationState();
    }
  });
  system.join();
  // After the writer's last call the scene is ForegroundActive; the list is also reachable by
  // sending the connectedScenes selector.
  EXPECT_EQ(app->connectedScenes()[2]->activationState(), UISceneActivationStateForegroundActive);
  EXPECT_EQ(objc::send(app, "connectedScenes").asArray().size(), 3u);
}

}  // namespace
}  // namespace uikit
