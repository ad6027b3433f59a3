#pragma once
// Control face of the Firebase client, for tests and the simulator: the app bundle's
// configuration file, the user kept on the device, and the service's answers to sign-ins,
// token requests and sign-outs. Requests to the service stay pending until answered, oldest
// first. Thread-safe; the completions it causes run on the main thread.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/firebase/auth_credential.h"
#include "platform/firebase/firebase_app.h"
#include "platform/firebase/user.h"
#include "platform/foundation/error.h"

namespace firebase {

// The service's answer to a sign-in: a user, an error, or neither.
struct SignInAnswer {
  std::optional<UserProfile> user;
  foundation::Error error;
};

// The service's answer to a token request: a token, an error, both, or neither.
struct TokenAnswer {
  std::optional<std::string> token;
  foundation::Error error;
};

struct TokenRequest {
  std::string uid;
  bool forceRefresh = false;
};

class FirebaseControl {
 public:
  // No default app, the bundle's default configuration file, nobody signed in, nothing
  // pending; pending completions are dropped unanswered.
  static void reset();

  // The bundle's configuration file; none makes configure() refuse.
  static void setBundleOptions(std::optional<FirebaseOptions> options);
  static FirebaseOptions defaultBundleOptions();
  static std::size_t configureCount();

  // The user the client keeps on the device (signed in earlier); none for nobody.
  static void setSignedInUser(std::optional<UserProfile> user);

  // Every credential a sign-in was asked with, in order.
  static std::vector<std::shared_ptr<const AuthCredential>> signInCredentials();
  static std::size_t pendingSignIns();
  // Answers the oldest pending sign-in; false when none is pending.
  static bool answerSignIn(SignInAnswer answer);

  static std::vector<TokenRequest> tokenRequests();
  static std::size_t pendingTokenRequests();
  static bool answerTokenRequest(TokenAnswer answer);

  // The next sign-out fails with `error` and the user stays signed in.
  static void failNextSignOut(foundation::Error error);
  static std::size_t signOutCount();
};

}  // namespace firebase
