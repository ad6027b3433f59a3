/*
 * Implements the Firebase client's API face and its control face over one process-wide
 * FirebaseState, read and written under its mutex. Sign-ins and token requests are only recorded
 * and queued. They wait until FirebaseControl answers the oldest pending one, which then posts its
 * completion to the main queue. configure() must run before Auth::auth(), and reset() returns the
 * state to its starting values.
 */
#include <stdexcept>
#include <utility>

#include "platform/dispatch/main_queue.h"
#include "platform/firebase/firebase_assertion.h"
#include "platform/firebase/firebase_state.h"

namespace firebase {

namespace detail {
FirebaseState& state() {
  // The state starts with the default bundle options, so configure() succeeds without set-up; as a
  // function-local static the lambda runs once, on first use.
  static auto* s = [] {
    auto* fresh = new FirebaseState();  // never destroyed: completions may reach it at exit
    fresh->bundleOptions = FirebaseControl::defaultBundleOptions();
    return fresh;
  }();
  return *s;
}
}  // namespace detail

void FirebaseApp::configure() {
  auto& s = detail::state();
  std::lock_guard lock(s.mutex);
  // Checks and assignment share one lock, so of two concurrent first calls one configures and the
  // other throws; configureCount counts only successes.
  if (s.defaultApp)
    throw FirebaseAssertion("FirebaseApp: the default app has already been configured");
  if (!s.bundleOptions) {
    throw FirebaseAssertion(
        "FirebaseApp: the app bundle holds no Firebase configuration file to configure the "
        "default app from");
  }
  s.defaultApp = std::make_shared<FirebaseApp>(kFirebaseDefaultAppName, *s.bundleOptions);
  ++s.configureCount;
}

std::shared_ptr<FirebaseApp> FirebaseApp::app() {
  std::lock_guard lock(detail::state().mutex);
  return detail::state().defaultApp;
}

std::shared_ptr<Auth> Auth::auth() {
  auto& s = detail::state();
  std::lock_guard lock(s.mutex);
  if (!s.defaultApp) {
    throw FirebaseAssertion(
        "Auth: the default FirebaseApp must be configured before the authentication instance is "
        "asked for");
  }
  // Created on first request, then shared: every caller gets the same instance until reset() drops
  // it.
  if (!s.auth)
    s.auth = std::make_shared<Auth>();
  return s.auth;
}

std::shared_ptr<User> Auth::currentUser() const {
  std::lock_guard lock(detail::state().mutex);
  return detail::state().currentUser;
}

void Auth::signInWithCredential(std::shared_ptr<const AuthCredential> credential,
                                SignInCompletion completion) {
  // Thrown before any state changes, so a refused call records nothing.
  if (!credential)
    throw std::invalid_argument("Auth: signInWithCredential needs a credential");
  auto& s = detail::state();
  std::lock_guard lock(s.mutex);
  // The credential goes to the history, which keeps it after the answer, and to the pending queue;
  // answerSignIn, not this call, runs the completion.
  s.credentials.push_back(credential);
  s.pendingSignIns.push_back({std::move(credential), std::move(completion)});
}

bool Auth::signOut(foundation::Error* error) {
  auto& s = detail::state();
  // Declared before the lock, so the user taken out below is destroyed after the mutex is
  // released.
  std::shared_ptr<User> previous;
  std::lock_guard lock(s.mutex);
  ++s.signOutCount;
  // exchange disarms the failure, so it hits one call only: after one failNextSignOut the first
  // signOut answers false and keeps the user, the second clears it. signOutCount counts both.
  if (auto failure = std::exchange(s.nextSignOutError, nullptr)) {
    if (error)
      *error = std::move(failure);
    return false;
  }
  previous = std::exchange(s.currentUser, nullptr);
  return true;
}

void User::getIDTokenForcingRefresh(bool forceRefresh, TokenCompletion completion) {
  auto& s = detail::state();
  std::lock_guard lock(s.mutex);
  // The request goes to the history and, with its completion, to the pending queue that
  // answerTokenRequest serves.
  TokenRequest request{uid(), forceRefresh};
  s.tokenRequests.push_back(request);
  s.pendingTokens.push_back({std::move(request), std::move(completion)});
}

FirebaseOptions FirebaseControl::defaultBundleOptions() {
  return {.googleAppID = "1:100000000000:ios:0000000000000000",
          .apiKey = "stand-in-api-key",
          .projectID = "lanthor-stand-in",
          .clientID = "100000000000-standin.apps.googleusercontent.com"};
}

void FirebaseControl::reset() {
  auto& s = detail::state();
  std::deque<detail::PendingSignIn> signIns;
  std::deque<detail::PendingToken> tokens;
  std::shared_ptr<FirebaseApp> app;
  std::shared_ptr<Auth> auth;
  std::shared_ptr<User> user;
  std::vector<std::shared_ptr<const AuthCredential>> credentials;
  {
    std::lock_guard lock(s.mutex);
    signIns = std::exchange(s.pendingSignIns, {});
    tokens = std::exchange(s.pendingTokens, {});
    app = std::exchange(s.defaultApp, nullptr);
    auth = std::exchange(s.auth, nullptr);
    user = std::exchange(s.currentUser, nullptr);
    credentials = std::exchange(s.credentials, {});
    s.bundleOptions = defaultBundleOptions();
    s.configureCount = 0;
    s.tokenRequests.clear();
    s.nextSignOutError = nullptr;
    s.signOutCount = 0;
  }
  // Dropped completions are released here, outside the lock.
}

void FirebaseControl::setBundleOptions(std::optional<FirebaseOptions> options) {
  std::lock_guard lock(detail::state().mutex);
  detail::state().bundleOptions = std::move(options);
}

std::size_t FirebaseControl::configureCount() {
  std::lock_guard lock(detail::state().mutex);
  return detail::state().configureCount;
}

void FirebaseControl::setSignedInUser(std::optional<UserProfile> user) {
  // The user is built before locking; after the swap fresh holds the old user, released once the
  // lock is gone.
  auto fresh = user ? std::make_shared<User>(std::move(*user)) : nullptr;
  std::lock_guard lock(detail::state().mutex);
  std::swap(detail::state().currentUser, fresh);
}

std::vector<std::shared_ptr<const AuthCredential>> FirebaseControl::signInCredentials() {
  std::lock_guard lock(detail::state().mutex);
  return detail::state().credentials;
}

std::size_t FirebaseControl::pendingSignIns() {
  std::lock_guard lock(detail::state().mutex);
  return detail::state().pendingSignIns.size();
}

bool FirebaseControl::answerSignIn(SignInAnswer answer) {
  auto& s = detail::state();
  std::optional<detail::PendingSignIn> pending;
  std::shared_ptr<AuthDataResult> result;
  {
    std::lock_guard lock(s.mutex);
    if (s.pendingSignIns.empty())
      return false;
    // Oldest first: with two pending sign-ins, the first answer goes to the first request.
    pending = std::move(s.pendingSignIns.front());
    s.pendingSignIns.pop_front();
    // Only an answer carrying a user replaces the current user; an error or empty answer leaves it
    // unchanged and gives a null result.
    if (answer.user) {
      auto user = std::make_shared<User>(std::move(*answer.user));
      s.currentUser = user;
      result = std::make_shared<AuthDataResult>(std::move(user));
    }
  }
  // Posted after the lock is released; the completion runs when the main queue is pumped, with the
  // error exactly as answered.
  dispatch::mainAsync([completion = std::move(pending->completion), result,
                       error = std::move(answer.error)] { completion(result, error); });
  return true;
}

std::vector<TokenRequest> FirebaseControl::tokenRequests() {
  std::lock_guard lock(detail::state().mutex);
  return detail::state().tokenRequests;
}

std::size_t FirebaseControl::pendingTokenRequests() {
  std::lock_guard lock(detail::state().mutex);
  return detail::state().pendingTokens.size();
}

bool FirebaseControl::answerTokenRequest(TokenAnswer answer) {
  auto& s = detail::state();
  std::optional<detail::PendingToken> pending;
  {
    std::lock_guard lock(s.mutex);
    if (s.pendingTokens.empty())
      return false;
    pending = std::move(s.pendingTokens.front());
    s.pendingTokens.pop_front();
  }
  // Token and error pass on as given, in any combination; answering a token request never touches
  // the current user.
  dispatch::mainAsync([completion = std::move(pending->completion), token = std::move(answer.token),
                       error = std::move(answer.error)] { completion(token, error); });
  return true;
}

void FirebaseControl::failNextSignOut(foundation::Error error) {
  std::lock_guard lock(detail::state().mutex);
  detail::state().nextSignOutError = std::move(error);
}

std::size_t FirebaseControl::signOutCount() {
  std::lock_guard lock(detail::state().mutex);
  return detail::state().signOutCount;
}

}  // namespace firebase
