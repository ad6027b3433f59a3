#pragma once
// Test support for the shell: a fixture that owns the main loop and starts from a freshly
// booted device, a fresh stand-in host with no app bundle, and an undecided tracking status.

#include <gtest/gtest.h>
#include <ostream>

#include <memory>
#include <optional>
#include <vector>

#include "platform/host/control.h"
#include "platform/objc/value.h"
#include "platform/testing/main_thread_test.h"
#include "platform/uikit/application.h"
#include "shell/app_delegate.h"

namespace shell::test {

class ShellTest : public testing_support::MainThreadTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The delegate as the application loop makes it: by name, through the object runtime, and
  // made the application's delegate.
  std::shared_ptr<AppDelegate> makeDelegate();
  // makeDelegate, then launching as UIKit sends it; the launch's answer in `answer`.
  std::shared_ptr<AppDelegate> launch(std::optional<objc::Dictionary> options = std::nullopt,
                                      bool* answer = nullptr);
  // The root controller of a launched application with these settings, after the engine's
  // start.
  std::shared_ptr<ViewController> launchWith(host::HostSettings::Values values);

  static std::shared_ptr<uikit::UIApplication> application();
  // The application-level hidden changes the shell made (not UIKit's appearance updates).
  static std::vector<uikit::StatusBarHiddenChange> ownHiddenChanges();
};

// The system events the engine received: code and object, in order.
struct Event {
  int code;
  objc::Value object;
  bool classLevel;
  friend bool operator==(const Event&, const Event&) = default;
  // Readable in failure messages instead of a dump of bytes.
  friend void PrintTo(const Event& event, std::ostream* out) {
    *out << "{" << event.code << ", " << event.object.describe() << ", "
         << (event.classLevel ? "class" : "instance") << "}";
  }
};
std::vector<Event> engineEvents();

}  // namespace shell::test
