#include "shell/app_delegate.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "platform/foundation/log.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/url.h"
#include "platform/objc/argument_error.h"
#include "platform/objc/runtime.h"
#include "platform/uikit/application.h"
#include "platform/uikit/application_main.h"
#include "platform/uikit/operating_system.h"
#include "platform/uikit/screen.h"
#include "shell/system_event.h"
#include "shell/tests/shell_test.h"

namespace shell {
namespace {

using host::EngineCallKind;
using host::EngineControl;
using test::engineEvents;
using test::Event;
using uikit::OperatingSystem;

class AppDelegateTest : public test::ShellTest {};

const std::vector<EngineCallKind> kLaunchCalls = {
    EngineCallKind::Initialize, EngineCallKind::AttachContainerView,
    EngineCallKind::AttachPresentingController, EngineCallKind::ShowLoadingScreen};

TEST_F(AppDelegateTest, LaunchInitialisesBuildsAndShowsThenTheEngineStartsOnALaterTurn) {
  std::vector<EngineCallKind> atNotification;
  bool keyAtNotification = false;
  auto token = foundation::NotificationCenter::defaultCenter().addObserver(
      kDebugHudNotification, nullptr, [&](const auto& notification) {
        EXPECT_EQ(notification->object(), nullptr);
        atNotification = EngineControl::callKinds();
        auto window = uikit::UIApplication::sharedApplication()->keyWindow();
        keyAtNotification = window && !window->isHidden();
      });
  const objc::Dictionary options{{"UIApplicationLaunchOptionsURLKey", "app://start"}};
  bool answer = false;
  auto delegate = launch(options, &answer);
  foundation::NotificationCenter::defaultCenter().removeObserver(token);

  EXPECT_TRUE(answer);
  EXPECT_EQ(EngineControl::callKinds(), kLaunchCalls);
  EXPECT_EQ(atNotification, kLaunchCalls);  // the notification comes last, before the start
  EXPECT_TRUE(keyAtNotification);
  auto initialize = EngineControl::calls().front();
  EXPECT_EQ(initialize.launchOptions, options);
  EXPECT_EQ(initialize.runMode, 0);
  EXPECT_EQ(initialize.delegate.lock(), delegate);
  EXPECT_TRUE(initialize.onMainThread);

  auto window = delegate->window();
  ASSERT_TRUE(window);
  EXPECT_EQ(window->frame(), uikit::UIScreen::mainScreen()->bounds());
  EXPECT_TRUE(window->isKeyWindow());
  EXPECT_EQ(window->rootViewController(), delegate->rootViewController());
  ASSERT_TRUE(delegate->h5ViewContoller());
  EXPECT_EQ(delegate->rootViewController()->viewControllers(),
            std::vector<std::shared_ptr<uikit::UIViewController>>{delegate->h5ViewContoller()});
  EXPECT_EQ(objc::send(delegate, "h5ViewContoller").asObject(), delegate->h5ViewContoller());

  pump();
  pump();
  auto kinds = EngineControl::callKinds();
  EXPECT_EQ(std::count(kinds.begin(), kinds.end(), EngineCallKind::Start), 1);
  EXPECT_EQ(kinds.back(), EngineCallKind::Start);
  EXPECT_TRUE(EngineControl::calls().back().onMainThread);
}

TEST_F(AppDelegateTest, LaunchWithoutOptionsAnswersNoWhenTheEngineDoesAndStillStarts) {
  foundation::LogCapture log;
  EngineControl::setModuleConfiguration({.hooks = {"NoSuchHookClass"}});
  bool answer = true;
  auto delegate = launch(std::nullopt, &answer);
  EXPECT_FALSE(answer);
  EXPECT_FALSE(EngineControl::calls().front().launchOptions.has_value());
  EXPECT_EQ(EngineControl::callKinds(), kLaunchCalls);
  EXPECT_TRUE(delegate->window()->isKeyWindow());
  pump();
  EXPECT_EQ(EngineControl::callKinds().back(), EngineCallKind::Start);
}

TEST_F(AppDelegateTest, LifecycleEventsReachTheEngineAsTheirCodes) {
  launch();
  pump();
  struct Case {
    void (*raise)();
    SystemEvent code;
  };
  for (auto c : {Case{OperatingSystem::becomeActive, SystemEventDidBecomeActive},
                 Case{OperatingSystem::resignActive, SystemEventWillResignActive},
                 Case{OperatingSystem::enterBackground, SystemEventEnterBackground},
                 Case{OperatingSystem::enterForeground, SystemEventEnterForeground}}) {
    auto before = engineEvents().size();
    c.raise();
    pump();
    auto events = engineEvents();
    ASSERT_EQ(events.size(), before + 1);
    EXPECT_EQ(events.back(), (Event{c.code, objc::Value(), true}));
  }
}

TEST_F(AppDelegateTest, OpeningAURLSendsTheURLAndOptionsAsAPairAndAnswersYes) {
  launch();
  auto url = foundation::NSURL::URLWithString("lanthor://open?item=1");
  const objc::Dictionary options{{"UIApplicationOpenURLOptionsSourceApplicationKey", "mail"}};
  std::optional<bool> answered;
  OperatingSystem::openURL(url, options, [&](bool handled) { answered = handled; });
  pump();
  EXPECT_EQ(answered, true);
  EXPECT_EQ(engineEvents().back(), (Event{SystemEventOpenURL, objc::Array{url, options}, true}));
}

TEST_F(AppDelegateTest, UserActivityAndShortcutSendTheirObjectThenCallTheirHandlers) {
  auto delegate = launch();
  auto application = uikit::UIApplication::sharedApplication();
  auto activity = std::make_shared<uikit::NSUserActivity>(uikit::NSUserActivityTypeBrowsingWeb);
  auto item = std::make_shared<uikit::UIApplicationShortcutItem>("compose", "New");

  // Each handler checks that the event went out before it was called.
  std::vector<objc::Array> handled;
  auto handler = [&](SystemEvent expected) {
    return objc::Block::make([&, expected](objc::Args args) {
      EXPECT_EQ(engineEvents().back().code, expected);
      handled.emplace_back(args.begin(), args.end());
      return objc::Value();
    });
  };
  EXPECT_EQ(objc::send(delegate, "application:continueUserActivity:restorationHandler:",
                       application, activity, handler(SystemEventContinueUserActivity)),
            objc::Value(true));
  objc::send(delegate, "application:performActionForShortcutItem:completionHandler:", application,
             item, handler(SystemEventShortcutItem));
  EXPECT_EQ(handled, (std::vector<objc::Array>{{objc::Value()}, {objc::Value(true)}}));
  auto events = engineEvents();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0], (Event{SystemEventContinueUserActivity, activity, true}));
  EXPECT_EQ(events[1], (Event{SystemEventShortcutItem, item, true}));

  // As the operating system delivers them, with and without handler blocks.
  std::optional<bool> answered;
  auto restoration = OperatingSystem::continueUserActivity(activity);
  OperatingSystem::continueUserActivity(activity, uikit::HandlerBlock::Absent,
                                        [&](bool yes) { answered = yes; });
  auto completion = OperatingSystem::performShortcutItem(item);
  OperatingSystem::performShortcutItem(item, uikit::HandlerBlock::Absent);
  pump();
  EXPECT_EQ(answered, true);
  EXPECT_EQ(restoration->calls(), std::vector<objc::Array>{{objc::Value()}});
  EXPECT_EQ(completion->calls(), std::vector<objc::Array>{{objc::Value(true)}});
  EXPECT_EQ(engineEvents().size(), 6u);
}

TEST_F(AppDelegateTest, TerminationDestroysTheEngineAndSendsNoEvent) {
  launch();
  pump();
  auto eventsBefore = engineEvents().size();
  OperatingSystem::terminate();
  pump();
  EXPECT_EQ(EngineControl::callKinds().back(), EngineCallKind::Destroy);
  EXPECT_EQ(engineEvents().size(), eventsBefore);
  EXPECT_EQ(EngineControl::moduleHost(), nullptr);
}

TEST_F(AppDelegateTest, EngineRequestsReachTheRootControllerUnchangedBothWays) {
  auto delegate = launch();
  pump();
  auto controller = delegate->h5ViewContoller();
  ASSERT_EQ(EngineControl::delegate(), delegate);

  EXPECT_TRUE(EngineControl::requestStatusBarStyle(3));
  EXPECT_EQ(controller->preferredStatusBarStyle(), 3);
  EXPECT_EQ(EngineControl::askStatusBarStyle(), 3);

  EXPECT_EQ(EngineControl::askStatusBarHidden(), false);
  EXPECT_TRUE(EngineControl::requestFullScreen(true));
  EXPECT_EQ(EngineControl::askStatusBarHidden(), controller->getStatusBarHidden());
  EXPECT_EQ(EngineControl::askStatusBarHidden(), true);

  EXPECT_TRUE(EngineControl::requestStatusBarHidden(true));
  EXPECT_TRUE(controller->statusBarHiddenNotBecauseOfFullScreen());
  EXPECT_TRUE(EngineControl::requestHomeIndicatorAutoHidden(true));
  EXPECT_TRUE(controller->qerl_homeIndicatorAutoHidden());

  // The same requests through the object runtime.
  objc::send(delegate, "setStatusBarStyle:", 1);
  EXPECT_EQ(objc::send(delegate, "getStatusBarStyle"), objc::Value(1));
  objc::send(delegate, "wantsFullScreen:", false);
  EXPECT_EQ(objc::send(delegate, "getStatusBarHidden"), objc::Value(false));
  EXPECT_THROW(objc::send(delegate, "setStatusBarStyle:", "dark"), objc::TypeError);
}

// What UIKit or the host sends of the wrong kind, or a number its type cannot hold, is refused
// with an error naming the selector and the argument, before the delegate acts on it.
TEST_F(AppDelegateTest, ArgumentsOfTheWrongKindOrRangeAreRefusedByName) {
  auto delegate = makeDelegate();
  struct Case {
    const char* selector;
    std::vector<objc::Value> arguments;
    const char* error;
  };
  const Case cases[] = {
      {"setStatusBarStyle:",
       {std::int64_t{1} << 32},
       "setStatusBarStyle: argument 1 (style) must be a whole number from -2147483648 to "
       "2147483647, not 4294967296"},
      {"setStatusBarStyle:",
       {1.5},
       "setStatusBarStyle: argument 1 (style) must be a whole number from -2147483648 to "
       "2147483647, not 1.5"},
      {"setStatusBarStyle:",
       {"dark"},
       "setStatusBarStyle: argument 1 (style) must be a whole number from -2147483648 to "
       "2147483647, not a text"},
      {"wantsFullScreen:",
       {},
       "wantsFullScreen: argument 1 (fullScreen) must be a truth value, not nothing"},
      {"application:didFinishLaunchingWithOptions:",
       {objc::Value(), "options"},
       "application:didFinishLaunchingWithOptions: argument 2 (launchOptions) must be a "
       "dictionary, not a text"},
      {"application:openURL:options:",
       {objc::Value(), foundation::NSURL::URLWithString("app://x"), objc::Array{}},
       "application:openURL:options: argument 3 (options) must be a dictionary, not a list"},
      {"application:continueUserActivity:restorationHandler:",
       {objc::Value(), objc::Value(), 7},
       "application:continueUserActivity:restorationHandler: argument 3 (restorationHandler) "
       "must be a function, not a number"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.selector);
    try {
      objc::Runtime::shared().send(delegate, c.selector, c.arguments);
      ADD_FAILURE() << "not refused";
    } catch (const objc::ArgumentError& e) {
      EXPECT_STREQ(e.what(), c.error);
    }
  }
  EXPECT_TRUE(engineEvents().empty());
  objc::send(delegate, "setStatusBarStyle:", std::numeric_limits<std::int32_t>::max());
}

TEST_F(AppDelegateTest, BeforeLaunchTheRequestsAnswerNoAndZeroAndDoNothing) {
  auto delegate = makeDelegate();
  delegate->setStatusBarHidden(true);
  delegate->setStatusBarStyle(1);
  delegate->setHomeIndicatorAutoHidden(true);
  delegate->wantsFullScreen(true);
  EXPECT_FALSE(delegate->getStatusBarHidden());
  EXPECT_EQ(delegate->getStatusBarStyle(), 0);
  EXPECT_EQ(objc::send(delegate, "getStatusBarHidden"), objc::Value(false));
  EXPECT_TRUE(OperatingSystem::statusBarHiddenChanges().empty());
  EXPECT_TRUE(OperatingSystem::statusBarStyleChanges().empty());
  EXPECT_FALSE(delegate->h5ViewContoller());
}

TEST_F(AppDelegateTest, TheApplicationLoopLaunchesStartsAndTerminatesThroughTheDelegate) {
  EngineControl::setAppFinishedHandler([] { OperatingSystem::terminate(); });
  char name[] = "lanthor";
  char* argv[] = {name, nullptr};
  EXPECT_EQ(uikit::UIApplicationMain(1, argv, nullptr, "AppDelegate"), 0);
  auto expected = kLaunchCalls;
  expected.push_back(EngineCallKind::Start);
  expected.push_back(EngineCallKind::Destroy);
  EXPECT_EQ(EngineControl::callKinds(), expected);
  EXPECT_TRUE(engineEvents().empty());
}

}  // namespace
}  // namespace shell
