/*
 * Resets the shared UIKit test state before and after each case, keeps the one journal that
 * delegates and controllers append to, and registers two delegate classes with the objc runtime
 * under names it can create them by. Each registered selector runs a recorder closure that logs
 * the call on the delegate and as a "delegate:" line in the journal, then answers from
 * RecordingDelegate's static settings. Registration happens once per process because the runtime
 * registry outlives any single case, while SetUp resets the statics the recorders read.
 */
#include "platform/uikit/tests/uikit_test.h"

#include <mutex>
#include <sstream>

#include "platform/dispatch/main_queue.h"
#include "platform/objc/runtime.h"

namespace uikit::test {

// Order matters: the base sets up the main thread first, then the simulated system, the journal
// and every static a recorder reads are reset, so no case inherits a previous case's launch hook,
// orientation mask or delegate.
void UIKitTest::SetUp() {
  MainThreadTest::SetUp();
  OperatingSystem::reset();
  journal().clear();
  RecordingDelegate::onLaunch = nullptr;
  RecordingDelegate::windowOrientations = UIInterfaceOrientationMaskAll;
  RecordingDelegate::lastCreated = nullptr;
  registerRecordingDelegates();
}

// Clearing lastCreated drops the static's hold on this case's delegate, so it is not kept alive
// into the next case.
void UIKitTest::TearDown() {
  MainThreadTest::TearDown();
  OperatingSystem::reset();
  RecordingDelegate::lastCreated = nullptr;
}

std::vector<std::shared_ptr<UIView>> subviewsOf(const UIView& view) {
  auto subviews = view.subviews();
  return {subviews.begin(), subviews.end()};
}

// A function-local static, so every caller in the process shares one list; SetUp and TearDown of
// the fixture keep it from carrying lines between cases only through the clear in SetUp.
std::vector<std::string>& journal() {
  static std::vector<std::string> lines;
  return lines;
}

namespace {

// The selector is captured by value, so each closure knows which message it is answering and can
// branch on it below.
objc::Method recorder(std::string selector) {
  return [selector](const objc::Id& self, objc::Args args) -> objc::Value {
    // The cast relies on these methods being installed only on the two classes registered below,
    // whose factories always make a RecordingDelegate.
    auto delegate = std::static_pointer_cast<RecordingDelegate>(self);
    delegate->calls.push_back(
        {selector, objc::Array(args.begin(), args.end()), dispatch::isMainThread()});
    journal().push_back("delegate:" + selector);
    // The launch hook runs after the call is recorded, so anything it triggers appears after
    // "delegate:application:didFinishLaunchingWithOptions:" in the journal.
    if (selector == "application:didFinishLaunchingWithOptions:" && RecordingDelegate::onLaunch) {
      RecordingDelegate::onLaunch();
    }
    // Both selectors carry their completion block at argument index 2; it is called at once, so
    // callers waiting on it go on within the same call.
    if (selector == "application:continueUserActivity:restorationHandler:" ||
        selector == "application:performActionForShortcutItem:completionHandler:") {
      // The handler is called with what the platform expects: no objects, or YES.
      if (auto handler = objc::arg(args, 2).as<objc::Block>()) {
        if (selector.starts_with("application:continue")) {
          (*handler)(nullptr);
        } else {
          (*handler)(true);
        }
      }
    }
    // The only selector with a non-boolean answer; a case sets windowOrientations to change what
    // the application is told.
    if (selector == "application:supportedInterfaceOrientationsForWindow:") {
      return objc::Value(RecordingDelegate::windowOrientations);
    }
    // Every other selector answers true.
    return objc::Value(true);
  };
}

}  // namespace

// std::call_once makes the call from each SetUp harmless: the classes are registered on the first
// call only.
void registerRecordingDelegates() {
  static std::once_flag once;
  std::call_once(once, [] {
    // std::less<> lets the map be searched by string_view or const char* without building a
    // string.
    std::map<std::string, objc::Method, std::less<>> all;
    for (const char* selector :
         {"application:willFinishLaunchingWithOptions:",
          "application:didFinishLaunchingWithOptions:", "applicationDidBecomeActive:",
          "applicationWillResignActive:", "applicationDidEnterBackground:",
          "applicationWillEnterForeground:", "applicationWillTerminate:",
          "applicationDidReceiveMemoryWarning:", "application:openURL:options:",
          "application:continueUserActivity:restorationHandler:",
          "application:performActionForShortcutItem:completionHandler:",
          "application:supportedInterfaceOrientationsForWindow:",
          "application:didReceiveRemoteNotification:fetchCompletionHandler:",
          "application:didRegisterForRemoteNotificationsWithDeviceToken:"}) {
      all.emplace(selector, recorder(selector));
    }
    // Each factory captures its class name, so an instance reports that name through className()
    // and is stored in lastCreated for the test to reach.
    auto factory = [](std::string name) {
      return [name] {
        auto delegate = std::make_shared<RecordingDelegate>(name);
        RecordingDelegate::lastCreated = delegate;
        return objc::Id(delegate);
      };
    };
    auto& runtime = objc::Runtime::shared();
    runtime.registerClass({.name = "TestRecordingDelegate",
                           .superclass = "UIResponder",
                           .factory = factory("TestRecordingDelegate"),
                           .instanceMethods = std::move(all),
                           .protocols = {"UIApplicationDelegate"}});
    // This class gets only the background selector, for cases where the delegate does not answer
    // any of the others.
    runtime.registerClass({.name = "TestQuietDelegate",
                           .superclass = "UIResponder",
                           .factory = factory("TestQuietDelegate"),
                           .instanceMethods = {{"applicationDidEnterBackground:",
                                                recorder("applicationDidEnterBackground:")}}});
  });
}

// Selector names only, in call order, so a test compares a call sequence without the arguments.
std::vector<std::string> selectorsOf(const RecordingDelegate& delegate) {
  std::vector<std::string> selectors;
  for (const auto& call : delegate.calls)
    selectors.push_back(call.selector);
  return selectors;
}

void RecordingController::viewDidLoad() {
  ++viewDidLoadCount;
  journal().push_back(name_ + ":viewDidLoad");
}

void RecordingController::didReceiveMemoryWarning() {
  journal().push_back(name_ + ":didReceiveMemoryWarning");
  // The base is still called after journaling, since its own count of handled warnings is what
  // MemoryWarningIsRecordedByTheBase checks.
  UIViewController::didReceiveMemoryWarning();
}

void RecordingController::willAnimateRotationToInterfaceOrientation(
    UIInterfaceOrientation orientation, double duration) {
  std::ostringstream line;
  // For example a controller named "top" told of orientation 3 over 0.3 seconds writes
  // "top:willAnimateRotation:3:0.3"; the orientation is streamed as a number.
  line << name_ << ":willAnimateRotation:" << orientation << ":" << duration;
  journal().push_back(line.str());
}

}  // namespace uikit::test
