#pragma once
// GIDSignIn: the Google account sign-in client (OAuth 2.0 and OpenID Connect through the
// system browser). The app sets a configuration, starts an interactive sign-in over a view
// controller, and hands the browser's redirect URL to handleURL. The sign-in stays pending
// until the user finishes it in the browser (played by GoogleSignInControl).
//
// Thread-safe: any method may be called from any thread. Completions always run on the main
// thread, on a later turn of the main loop.

#include <functional>
#include <memory>
#include <optional>

#include "platform/foundation/error.h"
#include "platform/googlesignin/gid_configuration.h"
#include "platform/googlesignin/gid_google_user.h"

namespace foundation {
class NSURL;
}  // namespace foundation

namespace uikit {
class UIViewController;
}  // namespace uikit

namespace googlesignin {

inline constexpr const char* kGIDSignInErrorDomain = "com.google.GIDSignIn";

enum GIDSignInErrorCode : std::int64_t {
  kGIDSignInErrorCodeUnknown = -1,
  kGIDSignInErrorCodeKeychain = -2,
  kGIDSignInErrorCodeHasNoAuthInKeychain = -4,
  kGIDSignInErrorCodeCanceled = -5,
};

class GIDSignIn {
 public:
  using Completion =
      std::function<void(std::shared_ptr<const GIDSignInResult> result, foundation::Error error)>;

  static GIDSignIn& sharedInstance();

  std::optional<GIDConfiguration> configuration() const;
  // Replaces the configuration; none clears it.
  void setConfiguration(std::optional<GIDConfiguration> configuration);

  // Starts an interactive sign-in over `presentingViewController`. Throws
  // std::invalid_argument, as the platform raises, when there is no configuration with a client
  // identifier or no view controller. While another sign-in is pending, this one completes at
  // once with an error and the pending one goes on.
  void signInWithPresentingViewController(
      std::shared_ptr<uikit::UIViewController> presentingViewController, Completion completion);

  // Takes the redirect that answers the pending sign-in: true only for a URL whose scheme is the
  // pending sign-in's reversed client identifier, on the client's callback path, carrying that
  // sign-in's state; the sign-in then completes. False for every other URL.
  bool handleURL(const std::shared_ptr<const foundation::NSURL>& url);

  // The user of the last successful sign-in, until signOut.
  std::shared_ptr<const GIDGoogleUser> currentUser() const;
  void signOut();

 private:
  GIDSignIn() = default;
};

}  // namespace googlesignin
