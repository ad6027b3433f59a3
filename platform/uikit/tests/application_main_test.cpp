/*
 * Checks UIApplicationMain from start to finish: it makes the delegate from a class name, sends
 * the launch callbacks, runs the main loop until OperatingSystem terminates the application, then
 * returns the exit status. Each test steers the run through RecordingDelegate::onLaunch, which
 * runs during launch. Work queued from there with dispatch::mainAsync runs on a later loop turn,
 * so events can be raised after launch has ended. OperatingSystem events reach the delegate and
 * the scenes only when the main queue runs them.
 */
#include "platform/uikit/application_main.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/dispatch/main_queue.h"
#include "platform/uikit/application.h"
#include "platform/uikit/scene.h"
#include "platform/uikit/tests/uikit_test.h"

namespace uikit {
namespace {

using test::journal;
using test::RecordingDelegate;
using test::selectorsOf;
using test::UIKitTest;

class ApplicationMainTest : public UIKitTest {
 protected:
  // The name is kept in a writable array because argv holds non-const char pointers; argv_ ends
  // with a null pointer, as a C argv does.
  char name_[8] = "lanthor";
  char* argv_[2] = {name_, nullptr};
};

TEST_F(ApplicationMainTest, LaunchesRunsTheLoopThenTellsTerminationAndReturnsZero) {
  // The hook runs inside launch, so this block runs on the first loop turn after both launch
  // callbacks, which is why "loop turn" comes third in the journal.
  RecordingDelegate::onLaunch = [] {
    dispatch::mainAsync([] {
      journal().push_back("loop turn");
      OperatingSystem::becomeActive();
      OperatingSystem::terminate();
      OperatingSystem::enterBackground();  // after termination: never delivered
    });
  };
  // Even with a null principal class name, the run installs the delegate on
  // UIApplication::sharedApplication(), as checked below.
  int result = UIApplicationMain(1, argv_, nullptr, "TestRecordingDelegate");
  EXPECT_EQ(result, 0);
  EXPECT_EQ(journal(),
            (std::vector<std::string>{
                "delegate:application:willFinishLaunchingWithOptions:",
                "delegate:application:didFinishLaunchingWithOptions:", "loop turn",
                "delegate:applicationDidBecomeActive:", "delegate:applicationWillTerminate:"}));
  auto delegate = RecordingDelegate::lastCreated;
  ASSERT_TRUE(delegate);
  EXPECT_EQ(UIApplication::sharedApplication()->delegate(), delegate);
  // calls[1] is application:didFinishLaunchingWithOptions:, and its second argument is nil when no
  // launch options were set.
  EXPECT_TRUE(delegate->calls[1].args[1].isNil());  // no launch options
  pump();                                           // the dropped background event
}

TEST_F(ApplicationMainTest, PassesTheLaunchOptionsAndRunsOnTheCallingThread) {
  // Options set before the run reach didFinishLaunchingWithOptions: as its second argument.
  OperatingSystem::setLaunchOptions(objc::Dictionary{{"UIApplicationLaunchOptionsURLKey", "x"}});
  std::thread::id launchThread;
  RecordingDelegate::onLaunch = [&] {
    launchThread = std::this_thread::get_id();
    EXPECT_TRUE(dispatch::isMainThread());
  };
  // Terminating before the run starts lets the loop end right after launch, so UIApplicationMain
  // returns and appThread can be joined.
  std::thread terminator([] { OperatingSystem::terminate(); });
  terminator.join();
  // UIApplicationMain makes its calling thread the main thread, so the launch hook sees
  // isMainThread() as true on appThread.
  std::thread appThread(
      [this] { UIApplicationMain(1, argv_, "UIApplication", "TestRecordingDelegate"); });
  std::thread::id appThreadId = appThread.get_id();
  appThread.join();
  // Gives the main-thread role back to the test thread, so later main-queue work runs here again.
  dispatch::MainQueue::shared().makeCurrentThreadMain();
  EXPECT_EQ(launchThread, appThreadId);
  const auto& launch = RecordingDelegate::lastCreated->calls[1];
  EXPECT_EQ(launch.selector, "application:didFinishLaunchingWithOptions:");
  EXPECT_EQ(launch.args[1].asDictionary().get("UIApplicationLaunchOptionsURLKey"),
            objc::Value("x"));
}

TEST_F(ApplicationMainTest, ReturnsTheStatusTheApplicationWasTerminatedWith) {
  // The status given to terminate is the one UIApplicationMain returns, and
  // applicationWillTerminate: is still the delegate's last call.
  RecordingDelegate::onLaunch = [] { dispatch::mainAsync([] { OperatingSystem::terminate(7); }); };
  EXPECT_EQ(UIApplicationMain(1, argv_, nullptr, "TestRecordingDelegate"), 7);
  EXPECT_EQ(selectorsOf(*RecordingDelegate::lastCreated).back(), "applicationWillTerminate:");
}

TEST_F(ApplicationMainTest, ConnectsTheApplicationsWindowSceneWhichFollowsItsState) {
  std::vector<UISceneActivationState> seen;
  auto sceneState = [&] {
    auto scenes = UIApplication::sharedApplication()->connectedScenes();
    ASSERT_EQ(scenes.size(), 1u);
    ASSERT_NE(std::dynamic_pointer_cast<UIWindowScene>(scenes[0]), nullptr);
    seen.push_back(scenes[0]->activationState());
  };
  // The first reading is taken during launch, before any event, and shows ForegroundInactive. Each
  // event is queued before its reading, so each reading sees the state that event left: active,
  // inactive, background, then inactive again after enterForeground. terminate is queued last,
  // after the fourth reading.
  RecordingDelegate::onLaunch = [&] {
    sceneState();
    OperatingSystem::becomeActive();
    dispatch::mainAsync(sceneState);
    OperatingSystem::resignActive();
    dispatch::mainAsync(sceneState);
    OperatingSystem::enterBackground();
    dispatch::mainAsync(sceneState);
    OperatingSystem::enterForeground();
    dispatch::mainAsync(sceneState);
    OperatingSystem::terminate();
  };
  EXPECT_EQ(UIApplicationMain(1, argv_, nullptr, "TestRecordingDelegate"), 0);
  EXPECT_EQ(seen,
            (std::vector<UISceneActivationState>{
                UISceneActivationStateForegroundInactive, UISceneActivationStateForegroundActive,
                UISceneActivationStateForegroundInactive, UISceneActivationStateBackground,
                UISceneActivationStateForegroundInactive}));
}

TEST_F(ApplicationMainTest, ScenesDisconnectAndReconnectAtOnce) {
  // A scene made outside launch and connected directly, starting in the background.
  auto scene = std::make_shared<UIWindowScene>(UISceneActivationStateBackground);
  OperatingSystem::connectScene(scene);
  // Connecting the same scene again leaves one entry.
  OperatingSystem::connectScene(scene);  // already connected
  EXPECT_EQ(UIApplication::sharedApplication()->connectedScenes().size(), 1u);
  // disconnectScene reports whether the scene was connected: true the first time, false the
  // second.
  EXPECT_TRUE(OperatingSystem::disconnectScene(scene));
  EXPECT_FALSE(OperatingSystem::disconnectScene(scene));
  EXPECT_TRUE(UIApplication::sharedApplication()->connectedScenes().empty());
  // A reconnected scene follows the application again: becomeActive, once pumped, moves it to
  // ForegroundActive.
  OperatingSystem::connectScene(scene);
  OperatingSystem::becomeActive();
  pump();
  EXPECT_EQ(scene->activationState(), UISceneActivationStateForegroundActive);
}

TEST_F(ApplicationMainTest, UnknownDelegateOrPrincipalClassIsAClearError) {
  // Both names are checked before any delegate is made. An unknown delegate class and a principal
  // class the run refuses each throw invalid_argument, and lastCreated stays null.
  EXPECT_THROW(UIApplicationMain(1, argv_, nullptr, "NoSuchDelegate"), std::invalid_argument);
  EXPECT_THROW(UIApplicationMain(1, argv_, "NSObject", "TestRecordingDelegate"),
               std::invalid_argument);
  EXPECT_EQ(RecordingDelegate::lastCreated, nullptr);
}

}  // namespace
}  // namespace uikit
