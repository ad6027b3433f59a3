/*
 * Implements the Google sign-in client over one process-wide SignInState, guarded by a single
 * mutex. A start records a SignInStart and, when nothing is pending, stores a PendingSignIn
 * holding a copy of the configuration, the lower-case redirect scheme, a state token and the
 * completion. handleURL, like the control face, takes that pending sign-in out under the lock and
 * hands it to finish. finish builds the user, records it as the current user and posts the
 * completion to the main queue, so completions never run while the lock is held.
 */
#include "platform/googlesignin/gid_sign_in.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <utility>
#include <vector>

#include "platform/dispatch/main_queue.h"
#include "platform/foundation/url.h"
#include "platform/foundation/uuid.h"
#include "platform/googlesignin/sign_in_state.h"

namespace googlesignin {

namespace detail {

SignInState& state() {
  static auto* s = new SignInState();  // never destroyed: completions may reach it at exit
  return *s;
}

// On success the result wraps a user built from the account and `error` is expected to be null; on
// failure the result stays null. The lock is held only while currentUser is set and is released
// before the completion is posted.
void finish(PendingSignIn pending, std::optional<GoogleAccount> account, foundation::Error error) {
  std::shared_ptr<const GIDSignInResult> result;
  if (account) {
    // A missing ID token becomes a null pointer, which GIDGoogleUser::idToken hands back as is.
    auto idToken = account->idToken ? std::make_shared<const GIDToken>(*account->idToken) : nullptr;
    auto user = std::make_shared<const GIDGoogleUser>(
        account->userID, GIDProfileData(account->email, account->name), std::move(idToken),
        std::make_shared<const GIDToken>(account->accessToken));
    result = std::make_shared<const GIDSignInResult>(user);
    std::lock_guard lock(state().mutex);
    state().currentUser = user;
  }
  dispatch::mainAsync(
      [completion = std::move(pending.completion), result, error] { completion(result, error); });
}

bool isURLSafeToken(const std::string& text) {
  // Only unreserved characters qualify: "state-1" passes, while "a&b", "c d" and the empty string
  // fail.
  return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) {
    return std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~';
  });
}

}  // namespace detail

namespace {

std::string lowercase(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// The value of `name` in a query of name=value pairs joined by '&'.
std::optional<std::string> queryItem(const std::string& query, std::string_view name) {
  std::size_t start = 0;
  // Items are scanned in order and the first match wins. For "state=s&code=c" and "code", the
  // first item is skipped and "c" comes back. The character after the name must be '=', so
  // "codex=1" does not match "code". Values come back still percent-encoded. After the last item,
  // start becomes size + 1, which ends the loop; an empty query makes one empty, skipped item.
  while (start <= query.size()) {
    std::size_t end = query.find('&', start);
    if (end == std::string::npos)
      end = query.size();
    std::string_view item(query.data() + start, end - start);
    if (item.size() > name.size() && item.substr(0, name.size()) == name &&
        item[name.size()] == '=') {
      return std::string(item.substr(name.size() + 1));
    }
    start = end + 1;
  }
  return std::nullopt;
}

}  // namespace

std::string reversedClientID(const std::string& clientID) {
  std::vector<std::string> parts;
  for (std::size_t start = 0;;) {
    std::size_t dot = clientID.find('.', start);
    // For the last part, dot is npos, which substr reads as "to the end". "a..b" splits into "a",
    // "" and "b" and reverses to "b..a"; a text with no dot comes back unchanged.
    parts.push_back(clientID.substr(start, dot == std::string::npos ? dot : dot - start));
    if (dot == std::string::npos)
      break;
    start = dot + 1;
  }
  std::string reversed;
  for (auto part = parts.rbegin(); part != parts.rend(); ++part) {
    if (part != parts.rbegin())
      reversed += '.';
    reversed += *part;
  }
  return reversed;
}

GIDSignIn& GIDSignIn::sharedInstance() {
  // The instance holds no state of its own; every method reads or writes detail::state().
  static auto* instance = new GIDSignIn();
  return *instance;
}

std::optional<GIDConfiguration> GIDSignIn::configuration() const {
  std::lock_guard lock(detail::state().mutex);
  return detail::state().configuration;
}

void GIDSignIn::setConfiguration(std::optional<GIDConfiguration> configuration) {
  std::lock_guard lock(detail::state().mutex);
  detail::state().configuration = std::move(configuration);
}

void GIDSignIn::signInWithPresentingViewController(
    std::shared_ptr<uikit::UIViewController> presentingViewController, Completion completion) {
  // Both checks run before anything is recorded, so a start that throws leaves no SignInStart and
  // no pending sign-in.
  if (!presentingViewController)
    throw std::invalid_argument("GIDSignIn: a presenting view controller must be given");
  auto& s = detail::state();
  bool alreadyPending = false;
  {
    std::lock_guard lock(s.mutex);
    if (!s.configuration || s.configuration->clientID.empty())
      throw std::invalid_argument("GIDSignIn: no configuration with a client identifier is set");
    // Every accepted start is recorded, including one that is about to fail because another
    // sign-in is pending.
    s.starts.push_back({*s.configuration, presentingViewController, dispatch::isMainThread()});
    alreadyPending = s.pending.has_value();
    if (!alreadyPending) {
      // The configuration is copied, so a later setConfiguration cannot change this sign-in's
      // redirect. The scheme is stored in lower case for the comparison in handleURL. The state is
      // the fixed one when it is set, otherwise a fresh random UUID text.
      s.pending = detail::PendingSignIn{
          .configuration = *s.configuration,
          .redirectScheme = lowercase(reversedClientID(s.configuration->clientID)),
          .state = s.fixedState.value_or(foundation::UUID::random().uuidString()),
          .presenter = std::move(presentingViewController),
          .completion = std::move(completion),
          .authorizations = {}};
      // The completion now lives in the pending sign-in and runs only when finish is called with
      // it.
      return;
    }
  }
  // The rejected start's completion gets the error on the main queue; the pending sign-in and its
  // completion are untouched.
  auto error = foundation::NSError::make(kGIDSignInErrorDomain, kGIDSignInErrorCodeUnknown,
                                         "A sign-in flow is already in progress.");
  dispatch::mainAsync([completion = std::move(completion), error] { completion(nullptr, error); });
}

bool GIDSignIn::handleURL(const std::shared_ptr<const foundation::NSURL>& url) {
  // These checks need no lock: the URL must have a scheme and exactly the callback path.
  if (!url || !url->scheme() || url->path() != detail::kCallbackPath)
    return false;
  auto& s = detail::state();
  std::optional<detail::PendingSignIn> taken;
  std::optional<GoogleAccount> account;
  {
    std::lock_guard lock(s.mutex);
    // Lower-casing the incoming scheme lets "COM.GOOGLEUSERCONTENT.APPS.123-ABC" match the stored
    // "com.googleusercontent.apps.123-abc".
    if (!s.pending || lowercase(*url->scheme()) != s.pending->redirectScheme)
      return false;
    const std::string query = url->query().value_or("");
    auto state = queryItem(query, "state");
    auto code = queryItem(query, "code");
    // A missing state is nullopt, which never equals the stored string. The code must be one that
    // authorizeInBrowser issued for this pending sign-in; an unknown code leaves the sign-in
    // pending.
    if (state != s.pending->state || !code)
      return false;
    auto authorization = s.pending->authorizations.find(*code);
    if (authorization == s.pending->authorizations.end())
      return false;
    account = authorization->second;
    // Moving out of an optional leaves it engaged with a moved-from value, so the reset is what
    // marks nothing as pending.
    taken = std::move(s.pending);
    s.pending.reset();
  }
  // Called after the lock is released, because finish takes the same mutex.
  detail::finish(std::move(*taken), std::move(account), nullptr);
  return true;
}

std::shared_ptr<const GIDGoogleUser> GIDSignIn::currentUser() const {
  std::lock_guard lock(detail::state().mutex);
  return detail::state().currentUser;
}

void GIDSignIn::signOut() {
  // Declared before the lock_guard, so it is destroyed after the lock is released; the old user is
  // let go outside the lock.
  std::shared_ptr<const GIDGoogleUser> previous;
  std::lock_guard lock(detail::state().mutex);
  previous = std::exchange(detail::state().currentUser, nullptr);
}

}  // namespace googlesignin
