#pragma once
// Auth: Firebase Authentication for the default app: its current user, sign-in with a
// credential and sign-out. The current user is kept by the client (as on the device) until
// sign-out. Thread-safe; completions run on the main thread.

#include <functional>
#include <memory>

#include "platform/firebase/auth_credential.h"
#include "platform/firebase/user.h"
#include "platform/foundation/error.h"

namespace firebase {

class AuthDataResult {
 public:
  explicit AuthDataResult(std::shared_ptr<User> user) : user_(std::move(user)) {}
  const std::shared_ptr<User>& user() const { return user_; }

 private:
  std::shared_ptr<User> user_;
};

class Auth {
 public:
  using SignInCompletion =
      std::function<void(std::shared_ptr<AuthDataResult> result, foundation::Error error)>;

  // The default app's instance. Throws FirebaseAssertion before a default app exists.
  static std::shared_ptr<Auth> auth();

  // The signed-in user, or null.
  std::shared_ptr<User> currentUser() const;

  // Signs in with the credential once the service answers (FirebaseControl::answerSignIn); a
  // user then becomes the current user. Throws std::invalid_argument for no credential.
  void signInWithCredential(std::shared_ptr<const AuthCredential> credential,
                            SignInCompletion completion);

  // Removes the current user. Answers false and sets `error` (when given) if sign-out fails;
  // the user then stays signed in.
  bool signOut(foundation::Error* error = nullptr);
};

}  // namespace firebase
