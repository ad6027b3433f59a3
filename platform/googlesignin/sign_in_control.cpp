/*
 * Implements the control face over the same SignInState the client uses. Completing, failing and
 * cancelling each take the pending sign-in out under the lock and pass it to detail::finish
 * without the lock, the same path handleURL takes. authorizeInBrowser does not end the sign-in: it
 * records an authorization code on the pending sign-in and builds the redirect URL that handleURL
 * will accept. reset and the inspectors read or clear the shared state under the mutex.
 */
#include "platform/googlesignin/sign_in_control.h"

#include <stdexcept>
#include <utility>

#include "platform/foundation/url.h"
#include "platform/foundation/uuid.h"
#include "platform/googlesignin/sign_in_state.h"

namespace googlesignin {

namespace {

std::optional<detail::PendingSignIn> takePending() {
  auto& s = detail::state();
  std::lock_guard lock(s.mutex);
  // Reset after the move, because a moved-from optional stays engaged.
  std::optional<detail::PendingSignIn> taken = std::move(s.pending);
  s.pending.reset();
  return taken;
}

// Since taking happens under the lock, only one of several concurrent callers gets the pending
// sign-in; the others return false.
bool finishPending(std::optional<GoogleAccount> account, foundation::Error error) {
  auto pending = takePending();
  if (!pending)
    return false;
  detail::finish(std::move(*pending), std::move(account), std::move(error));
  return true;
}

}  // namespace

void GoogleSignInControl::reset() {
  auto& s = detail::state();
  // These locals receive the state's members, so their destructors run only after the lock is
  // released. The dropped completion is never called.
  std::optional<detail::PendingSignIn> dropped;
  std::vector<SignInStart> starts;
  std::shared_ptr<const GIDGoogleUser> user;
  {
    std::lock_guard lock(s.mutex);
    dropped = std::move(s.pending);
    s.pending.reset();
    starts = std::exchange(s.starts, {});
    user = std::exchange(s.currentUser, nullptr);
    s.configuration.reset();
    s.fixedState.reset();
  }
  // The dropped completion and controllers are released here, outside the lock.
}

std::vector<SignInStart> GoogleSignInControl::signInStarts() {
  std::lock_guard lock(detail::state().mutex);
  // A copy is returned, so the caller reads it without the lock.
  return detail::state().starts;
}

bool GoogleSignInControl::hasPendingSignIn() {
  std::lock_guard lock(detail::state().mutex);
  return detail::state().pending.has_value();
}

std::optional<GIDConfiguration> GoogleSignInControl::pendingSignInConfiguration() {
  std::lock_guard lock(detail::state().mutex);
  const auto& pending = detail::state().pending;
  if (!pending)
    return std::nullopt;
  return pending->configuration;
}

bool GoogleSignInControl::completeSignIn(GoogleAccount account) {
  return finishPending(std::move(account), nullptr);
}

bool GoogleSignInControl::failSignIn(foundation::Error error) {
  return finishPending(std::nullopt, std::move(error));
}

bool GoogleSignInControl::cancelSignIn() {
  return finishPending(std::nullopt, canceledError());
}

std::shared_ptr<foundation::NSURL> GoogleSignInControl::authorizeInBrowser(
    GoogleAccount account, std::optional<std::string> code) {
  // Checked before the lock, so a bad code throws even when no sign-in is pending.
  if (code && !detail::isURLSafeToken(*code))
    throw std::invalid_argument("the authorization code '" + *code + "' cannot travel in a URL");
  auto& s = detail::state();
  std::lock_guard lock(s.mutex);
  if (!s.pending)
    return nullptr;
  // A default code is UUID text (hex digits and hyphens), which meets the same token rule.
  if (!code)
    code = foundation::UUID::random().uuidString();
  // Issuing the same code again replaces its account. All codes disappear with the pending sign-in
  // when it ends.
  s.pending->authorizations.insert_or_assign(*code, std::move(account));
  // For example "com.googleusercontent.apps.123-abc:/oauth2callback?state=state-1&code=code-1".
  // Neither value needs encoding, because both are unreserved tokens.
  return foundation::NSURL::URLWithString(s.pending->redirectScheme + ":" + detail::kCallbackPath +
                                          "?state=" + s.pending->state + "&code=" + *code);
}

void GoogleSignInControl::setSignInState(std::optional<std::string> state) {
  if (state && !detail::isURLSafeToken(*state))
    throw std::invalid_argument("the sign-in state '" + *state + "' cannot travel in a URL");
  std::lock_guard lock(detail::state().mutex);
  // Takes effect at the next start; a pending sign-in keeps the state it started with.
  detail::state().fixedState = std::move(state);
}

foundation::Error GoogleSignInControl::canceledError() {
  return foundation::NSError::make(kGIDSignInErrorDomain, kGIDSignInErrorCodeCanceled,
                                   "The user canceled the sign-in flow.");
}

}  // namespace googlesignin
