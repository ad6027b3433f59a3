#pragma once
// The Google sign-in client's process-wide state, shared by its API face and its control face.
// Internal to this library.

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/googlesignin/gid_sign_in.h"
#include "platform/googlesignin/sign_in_control.h"

namespace googlesignin::detail {

struct PendingSignIn {
  GIDConfiguration configuration;  // as it was when the sign-in started
  std::string redirectScheme;      // lower case
  std::string state;               // the value the redirect must carry back
  std::shared_ptr<uikit::UIViewController> presenter;
  GIDSignIn::Completion completion;
  std::map<std::string, GoogleAccount> authorizations;  // codes the browser issued for it
};

struct SignInState {
  std::mutex mutex;  // guards every member below
  std::optional<GIDConfiguration> configuration;
  std::shared_ptr<const GIDGoogleUser> currentUser;
  std::optional<PendingSignIn> pending;
  std::vector<SignInStart> starts;
  std::optional<std::string> fixedState;  // the state of the next sign-ins, when fixed
};

// Whether `text` may travel in a redirect URL's query as it is (non-empty, unreserved).
bool isURLSafeToken(const std::string& text);

SignInState& state();

// Ends the pending sign-in (the caller took it out under the lock): a user made from the
// account, or the error. Sets the current user on success and runs the completion on the main
// thread. Call without the lock.
void finish(PendingSignIn pending, std::optional<GoogleAccount> account, foundation::Error error);

// The path of the redirect that answers a sign-in.
inline constexpr const char* kCallbackPath = "/oauth2callback";

}  // namespace googlesignin::detail
