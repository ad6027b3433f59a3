#include "modules/signin/sign_in.h"

#include <optional>
#include <utility>

#include "host/host_platform.h"
#include "host/script_console.h"
#include "host/script_error.h"
#include "platform/firebase/auth.h"
#include "platform/firebase/firebase_app.h"
#include "platform/firebase/firebase_assertion.h"
#include "platform/googlesignin/gid_sign_in.h"
#include "platform/uikit/view_controller.h"

namespace keyfold {

namespace {

objc::Value textOrNil(const std::optional<std::string>& text) {
  return text ? objc::Value(*text) : objc::Value();
}

std::shared_ptr<UserInfo> userInfoOf(const firebase::User& user) {
  return UserInfo::build({{"displayName", textOrNil(user.displayName())},
                          {"email", textOrNil(user.email())},
                          {"uid", user.uid()}});
}

std::shared_ptr<SignInResult> signInSuccess(const firebase::User& user) {
  return SignInResult::build({{"code", 0}, {"msg", "success"}, {"user", userInfoOf(user)}});
}

std::string descriptionOr(const foundation::Error& error, const char* fallback) {
  return error ? error->localizedDescription() : std::string(fallback);
}

void onFirebaseSignIn(SignInCallback callback,
                      const std::shared_ptr<firebase::AuthDataResult>& result,
                      const foundation::Error& error) {
  if (result && result->user()) {
    std::move(callback)(signInSuccess(*result->user()));
    return;
  }
  host::ScriptConsole::log({"signIn", error ? objc::Value(error) : objc::Value(objc::Null{})});
  std::move(callback)(signInFailure(descriptionOr(error, kUserIsNull)));
}

void onGoogleSignIn(SignInCallback callback,
                    const std::shared_ptr<const googlesignin::GIDSignInResult>& result,
                    const foundation::Error& error) {
  auto user = result ? result->user() : nullptr;
  if (!user || !user->idToken() || !user->accessToken()) {
    std::move(callback)(signInFailure(descriptionOr(error, kGoogleSignInFailed)));
    return;
  }
  auto credential = firebase::GoogleAuthProvider::credentialWithIDToken(
      user->idToken()->tokenString(), user->accessToken()->tokenString());
  // The callback moves on into the Firebase completion; the Google one is left empty.
  auto pending = shareOnce(std::move(callback));
  firebase::Auth::auth()->signInWithCredential(
      std::move(credential), [pending](auto firebaseResult, auto firebaseError) {
        onFirebaseSignIn(std::move(*pending), firebaseResult, firebaseError);
      });
}

}  // namespace

std::shared_ptr<SignInResult> signInFailure(const std::string& message) {
  return SignInResult::build({{"code", -1}, {"msg", message}});
}

void _initFirebase() {
  if (firebase::FirebaseApp::app())
    return;
  try {
    firebase::FirebaseApp::configure();
  } catch (const firebase::FirebaseAssertion&) {
    // Another thread configured it between the check and here: that is all we wanted.
    if (!firebase::FirebaseApp::app())
      throw;
  }
}

bool isSupportGMS() {
  return true;
}

bool isLoggedIn() {
  _initFirebase();
  return firebase::Auth::auth()->currentUser() != nullptr;
}

std::shared_ptr<UserInfo> getCurrentUser() {
  _initFirebase();
  auto user = firebase::Auth::auth()->currentUser();
  return user ? userInfoOf(*user) : UserInfo::build({});
}

void getIdToken(IdTokenCallback callback) {
  _initFirebase();
  auto user = firebase::Auth::auth()->currentUser();
  if (!user) {
    std::move(callback)(-1, "");
    return;
  }
  auto pending = shareOnce(std::move(callback));
  user->getIDTokenForcingRefresh(
      true, [pending](std::optional<std::string> token, foundation::Error error) {
        if (token) {
          std::move (*pending)(0, std::move(*token));
        } else if (error) {
          std::move (*pending)(-1, "");
        }
        // Neither: no answer; the callback goes with this completion.
      });
}

void signOut() {
  _initFirebase();
  foundation::Error error;
  if (!firebase::Auth::auth()->signOut(&error))
    host::ScriptConsole::log({"Error signing out:", host::ScriptError::make(error)});
}

void signIn(const SignInParams& params, SignInCallback callback) {
  _initFirebase();
  auto presenter = host::HostPlatform::activeViewController();
  auto clientID = params.get(SignInParams::serverClientId);
  if (!clientID || clientID->empty()) {
    std::move(callback)(signInFailure(kServerClientIdRequired));
    return;
  }
  if (!presenter) {
    std::move(callback)(signInFailure(kNoViewController));
    return;
  }
  auto& google = googlesignin::GIDSignIn::sharedInstance();
  google.setConfiguration(googlesignin::GIDConfiguration(*clientID));
  auto pending = shareOnce(std::move(callback));
  google.signInWithPresentingViewController(
      std::move(presenter),
      [pending](auto result, auto error) { onGoogleSignIn(std::move(*pending), result, error); });
}

}  // namespace keyfold
