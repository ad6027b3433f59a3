/*
 * Implements the shell fixture. Each test starts and ends with the operating system, the host, the
 * app bundle and the tracking control reset. The launch helpers create the AppDelegate by class
 * name through the runtime, make it the application's delegate and send it the launch message as
 * UIKit would.
 */
#include "shell/tests/shell_test.h"

#include "platform/adsupport/adsupport_control.h"
#include "platform/objc/runtime.h"
#include "platform/uikit/application.h"
#include "platform/uikit/operating_system.h"

namespace shell::test {

void ShellTest::SetUp() {
  MainThreadTest::SetUp();
  uikit::OperatingSystem::reset();
  host::resetHostStandIn();
  host::EngineControl::setAppBundle(std::nullopt);
  adsupport::AdSupportControl::reset();
}

void ShellTest::TearDown() {
  MainThreadTest::TearDown();
  adsupport::AdSupportControl::reset();
  host::resetHostStandIn();
  uikit::OperatingSystem::reset();
}

std::shared_ptr<AppDelegate> ShellTest::makeDelegate() {
  auto delegate =
      std::dynamic_pointer_cast<AppDelegate>(objc::Runtime::shared().createInstance("AppDelegate"));
  EXPECT_TRUE(delegate);
  uikit::UIApplication::sharedApplication()->setDelegate(delegate);
  return delegate;
}

std::shared_ptr<AppDelegate> ShellTest::launch(std::optional<objc::Dictionary> options,
                                               bool* answer) {
  auto delegate = makeDelegate();
  // Absent options are sent as a nil value, like a launch with no options dictionary. The boolean
  // answer is written only when a pointer is given.
  objc::Value result = objc::send(delegate, "application:didFinishLaunchingWithOptions:",
                                  uikit::UIApplication::sharedApplication(),
                                  options ? objc::Value(*options) : objc::Value());
  if (answer)
    *answer = result.asBool();
  return delegate;
}

std::shared_ptr<ViewController> ShellTest::launchWith(host::HostSettings::Values values) {
  // The settings are overridden before launch so the root controller reads them when it is
  // created. The pump lets the engine's start run before the controller is returned.
  host::EngineControl::overrideSettings(values);
  auto controller = launch()->h5ViewContoller();
  pump();
  return controller;
}

std::shared_ptr<uikit::UIApplication> ShellTest::application() {
  return uikit::UIApplication::sharedApplication();
}

std::vector<uikit::StatusBarHiddenChange> ShellTest::ownHiddenChanges() {
  std::vector<uikit::StatusBarHiddenChange> own;
  for (const auto& change : uikit::OperatingSystem::statusBarHiddenChanges()) {
    // Changes UIKit made while applying a controller's preferred appearance are left out, keeping
    // only direct application-level calls.
    if (!change.byAppearanceUpdate)
      own.push_back(change);
  }
  return own;
}

std::vector<Event> engineEvents() {
  std::vector<Event> events;
  for (const auto& call : host::EngineControl::systemEvents())
    events.push_back({call.code, call.object, call.classLevel});
  return events;
}

}  // namespace shell::test
