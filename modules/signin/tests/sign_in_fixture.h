/*
 * Gives every sign-in test the same starting point. SetUp resets the Google, Firebase and host
 * state, then makes shown the active view controller and begins capturing the console. TearDown
 * undoes this in reverse order. The constants tie together the account that Google completes with,
 * the tokens expected in the Firebase credential, and the Firebase profile that answers are
 * checked against.
 */
#pragma once
// The sign-in tests' fixture: the test thread is the main thread, both clients and the host
// start fresh, the app shows a view controller, and the script console is captured.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/firebase/firebase_control.h"
#include "platform/googlesignin/sign_in_control.h"
#include "platform/host/control.h"
#include "platform/testing/main_thread_test.h"
#include "platform/uikit/view_controller.h"

namespace keyfold::testing {

// Passed as serverClientId and expected back as the Google configuration's clientID.
inline constexpr const char* kClientID = "123-abc.apps.googleusercontent.com";

// Its idToken and accessToken are expected in the Firebase credential; a test clears idToken to
// drive the Google-failure answer.
inline const googlesignin::GoogleAccount kGoogleAccount{.userID = "g-1",
                                                        .email = "ada@example.com",
                                                        .name = "Ada",
                                                        .idToken = "google-id-token",
                                                        .accessToken = "google-access-token"};

// The Firebase user that tests sign in; answers are checked against uid "fb-ada".
inline const firebase::UserProfile kAda{
    .uid = "fb-ada", .displayName = "Ada Lovelace", .email = "ada@example.com"};

class SignInTest : public testing_support::MainThreadTest {
 protected:
  void SetUp() override {
    MainThreadTest::SetUp();
    resetStandIns();
    // Set after resetStandIns, because that reset leaves no active view controller; tests that
    // reset on their own set it again.
    host::PlatformControl::setActiveViewController(shown);
    console.emplace();
  }
  void TearDown() override {
    console.reset();
    resetStandIns();
    MainThreadTest::TearDown();
  }

  static void resetStandIns() {
    googlesignin::GoogleSignInControl::reset();
    firebase::FirebaseControl::reset();
    host::resetHostStandIn();
  }

  // Returns a copy of the lines written since SetUp.
  std::vector<std::string> consoleLines() const { return console->lines(); }

  std::shared_ptr<uikit::UIViewController> shown = std::make_shared<uikit::UIViewController>();
  // Optional so that capture can start in SetUp and stop in TearDown, before the reset.
  std::optional<host::ConsoleCapture> console;
};

}  // namespace keyfold::testing
