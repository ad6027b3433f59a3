#pragma once
// The Firebase client's process-wide state, shared by its API face and its control face.
// Internal to this library.

#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/firebase/auth.h"
#include "platform/firebase/firebase_app.h"
#include "platform/firebase/firebase_control.h"

namespace firebase::detail {

struct PendingSignIn {
  std::shared_ptr<const AuthCredential> credential;
  Auth::SignInCompletion completion;
};

struct PendingToken {
  TokenRequest request;
  User::TokenCompletion completion;
};

struct FirebaseState {
  std::mutex mutex;  // guards every member below
  std::optional<FirebaseOptions> bundleOptions;
  std::shared_ptr<FirebaseApp> defaultApp;
  std::shared_ptr<Auth> auth;
  std::size_t configureCount = 0;
  std::shared_ptr<User> currentUser;
  std::vector<std::shared_ptr<const AuthCredential>> credentials;
  std::deque<PendingSignIn> pendingSignIns;
  std::vector<TokenRequest> tokenRequests;
  std::deque<PendingToken> pendingTokens;
  foundation::Error nextSignOutError;
  std::size_t signOutCount = 0;
};

FirebaseState& state();

}  // namespace firebase::detail
