#pragma once
// The sign-in module's typed functions: a Google account sign-in chained into a Firebase
// Authentication sign-in, the current user, the signed-in check, the ID token and sign-out.
// The module keeps no state: the account, the configuration and the user live in the two
// clients.
//
// Threads: call from any thread. Synchronous answers, and answers decided before any client
// work, come on the caller's thread; the others come on the main thread, where both clients
// complete. Nothing here throws for a failure: failures are answers.

#include <memory>
#include <string>

#include "modules/signin/sign_in_records.h"
#include "platform/dispatch/once_callback.h"

namespace keyfold {

using dispatch::OnceCallback;
using dispatch::shareOnce;

// Receives the one answer of a sign-in.
using SignInCallback = OnceCallback<std::shared_ptr<SignInResult>>;
// Receives the code (0 or -1) and the token (empty on failure).
using IdTokenCallback = OnceCallback<int, std::string>;

// The messages of sign-in failures that the module words itself.
inline constexpr const char* kGoogleSignInFailed = "Google sign-in failed.";
inline constexpr const char* kUserIsNull = "user is null";
inline constexpr const char* kServerClientIdRequired = "serverClientId is required";
inline constexpr const char* kNoViewController = "There is no view controller to sign in over.";

// Configures the default Firebase app unless one exists. Runs first in every function below
// but isSupportGMS: the Firebase client must not be asked for authentication before.
void _initFirebase();

// Always true; touches neither client.
bool isSupportGMS();
// Whether Firebase has a current user.
bool isLoggedIn();
// The current user's details, or a record with every field empty when nobody is signed in.
std::shared_ptr<UserInfo> getCurrentUser();
// Nobody signed in: (-1, "") at once. Otherwise a forced token refresh: (0, token) when it
// gives a token, (-1, "") when it gives only an error, and no answer when it gives neither.
void getIdToken(IdTokenCallback callback);
// Signs Firebase out; a failure goes to the script console only. The Google account stays
// signed in to the Google client.
void signOut();
// Replaces the Google client's configuration with the params' client identifier, signs the
// Google account in over the view controller the app shows, then signs in to Firebase with
// the Google tokens. One answer per call. Without a client identifier, or with no view
// controller to present over, the Google client is not touched and the answer is at once.
void signIn(const SignInParams& params, SignInCallback callback);

// The records the module answers with, built from key/value pairs as records are.
std::shared_ptr<SignInResult> signInFailure(const std::string& message);

}  // namespace keyfold
