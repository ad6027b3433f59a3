#pragma once
// Control face of the Google sign-in client, for tests and the simulator: plays the user in
// the browser and Google's servers. Thread-safe; the completions it causes run on the main
// thread, as the client's always do.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/error.h"
#include "platform/googlesignin/gid_configuration.h"

namespace foundation {
class NSURL;
}  // namespace foundation

namespace uikit {
class UIViewController;
}  // namespace uikit

namespace googlesignin {

// The Google account a user signs in with.
struct GoogleAccount {
  std::string userID;
  std::optional<std::string> email;
  std::optional<std::string> name;
  std::optional<std::string> idToken;  // none: the sign-in yields no ID token
  std::string accessToken;
};

// One interactive sign-in as it was started.
struct SignInStart {
  GIDConfiguration configuration;
  std::shared_ptr<uikit::UIViewController> presenter;
  bool onMainThread = false;
};

class GoogleSignInControl {
 public:
  // No configuration, no user, nothing pending, no starts; a pending completion is dropped.
  static void reset();

  static std::vector<SignInStart> signInStarts();
  static bool hasPendingSignIn();
  // The configuration the pending sign-in started with (a later change of the client's
  // configuration does not touch it); none when no sign-in is pending.
  static std::optional<GIDConfiguration> pendingSignInConfiguration();

  // The user finishes the pending sign-in in the browser and the session hands the answer
  // straight back. Each answers false, and does nothing, when no sign-in is pending.
  static bool completeSignIn(GoogleAccount account);
  static bool failSignIn(foundation::Error error);
  // The user closes the browser: the client's cancellation error.
  static bool cancelSignIn();

  // The user finishes the pending sign-in in the browser, which hands the app this redirect
  // URL; the sign-in completes once the URL reaches GIDSignIn::handleURL. Null when no sign-in
  // is pending. The service issues a random authorization code, or `code` when given.
  static std::shared_ptr<foundation::NSURL> authorizeInBrowser(
      GoogleAccount account, std::optional<std::string> code = std::nullopt);

  // The client's sign-ins carry a random state through the browser; from the next sign-in on
  // they carry `state` instead (none: random again), so that redirect URLs are the same in
  // every run. A state or code must be letters, digits, '-', '.', '_' or '~' (they travel in
  // the URL as they are); anything else throws std::invalid_argument.
  static void setSignInState(std::optional<std::string> state);

  // The error a cancelled sign-in completes with.
  static foundation::Error canceledError();
};

}  // namespace googlesignin
