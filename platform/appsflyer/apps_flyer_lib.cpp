/*
 * Records calls made on the AppsFlyerLib client into one shared client state instead of acting on
 * them. Setters go through record or append to the state's call list inside withState, and a few
 * also keep what they were given, such as delegates, the started flag, and event logs with their
 * completions. The state is built on first use with a fixed SDK version and a generated UID, and
 * the getters read those back.
 */
#include "platform/appsflyer/apps_flyer_lib.h"

#include <chrono>
#include <random>

#include "platform/appsflyer/client_state.h"
#include "platform/objc/runtime.h"

namespace appsflyer {

namespace detail {

namespace {
constexpr const char* kSDKVersion = "6.15.3";

// A device identifier in the client's form: milliseconds since 1970, a dash, 19 digits.
std::string makeAppsFlyerUID() {
  auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(
                    std::chrono::system_clock::now().time_since_epoch())
                    .count();
  std::mt19937_64 random(std::random_device{}());
  std::uniform_int_distribution<int> digit(0, 9);
  std::string uid = std::to_string(millis) + "-";
  uid += static_cast<char>('1' + digit(random) % 9);
  for (int i = 1; i < 19; ++i)
    uid += static_cast<char>('0' + digit(random));
  return uid;
}
}  // namespace

ClientState freshState() {
  ClientState state;
  state.sdkVersion = kSDKVersion;
  state.appsFlyerUID = makeAppsFlyerUID();
  return state;
}

std::mutex& stateMutex() {
  static std::mutex mutex;
  return mutex;
}

ClientState& stateLocked() {
  // Never destroyed: the client's thread may still read it while the process exits.
  static ClientState* state = new ClientState(freshState());
  return *state;
}

}  // namespace detail

using detail::ClientState;
using detail::record;
using detail::withState;

namespace {
// An absent dictionary is recorded as nil rather than left out, so the recorded argument count
// stays the same.
objc::Value orNil(const std::optional<objc::Dictionary>& dictionary) {
  return dictionary ? objc::Value(*dictionary) : objc::Value();
}
}  // namespace

AppsFlyerLib& AppsFlyerLib::shared() {
  static AppsFlyerLib* lib = new AppsFlyerLib();
  return *lib;
}

void AppsFlyerLib::setAppsFlyerDevKey(std::string devKey) {
  record("setAppsFlyerDevKey", {std::move(devKey)});
}

void AppsFlyerLib::setAppleAppID(std::string appID) {
  record("setAppleAppID", {std::move(appID)});
}

void AppsFlyerLib::setIsDebug(bool isDebug) {
  record("setIsDebug", {isDebug});
}

void AppsFlyerLib::waitForATTUserAuthorizationWithTimeoutInterval(double seconds) {
  record("waitForATTUserAuthorizationWithTimeoutInterval", {seconds});
}

void AppsFlyerLib::setDelegate(std::weak_ptr<AppsFlyerLibDelegate> delegate) {
  withState([&](ClientState& state) {
    // Records whether the delegate was alive at the call, then keeps only the weak reference, so
    // the state never keeps the delegate alive.
    state.calls.push_back({"setDelegate", {!delegate.expired()}});
    state.delegate = std::move(delegate);
  });
}

void AppsFlyerLib::setDeepLinkDelegate(std::weak_ptr<AppsFlyerDeepLinkDelegate> delegate) {
  withState([&](ClientState& state) {
    state.calls.push_back({"setDeepLinkDelegate", {!delegate.expired()}});
    state.deepLinkDelegate = std::move(delegate);
  });
}

bool AppsFlyerLib::respondsToStoreRules() const {
  return withState([](const ClientState& state) { return state.offersStoreRules; });
}

void AppsFlyerLib::setStoreRules(int rules) {
  // Records the call only when the state offers store rules. The throw comes after withState has
  // returned, and nothing was recorded in that case.
  bool offered = withState([&](ClientState& state) {
    if (state.offersStoreRules)
      state.calls.push_back({"setStoreRules", {rules}});
    return state.offersStoreRules;
  });
  if (!offered) {
    throw objc::UnrecognizedSelector(
        "-[AppsFlyerLib setStoreRules:]: unrecognized selector sent to instance");
  }
}

void AppsFlyerLib::start() {
  withState([](ClientState& state) {
    state.calls.push_back({"start", {}});
    state.started = true;
  });
}

void AppsFlyerLib::setCustomerUserID(objc::Value customerUserID) {
  record("setCustomerUserID", {std::move(customerUserID)});
}

void AppsFlyerLib::setAppInviteOneLinkID(objc::Value templateID) {
  record("setAppInviteOneLinkID", {std::move(templateID)});
}

void AppsFlyerLib::setOneLinkCustomDomains(objc::Value domains) {
  record("setOneLinkCustomDomains", {std::move(domains)});
}

void AppsFlyerLib::setCurrencyCode(std::string currencyCode) {
  record("setCurrencyCode", {std::move(currencyCode)});
}

void AppsFlyerLib::registerUninstall(std::optional<objc::Bytes> deviceToken) {
  // A missing token is recorded as nil, as orNil does for dictionaries.
  record("registerUninstall", {deviceToken ? objc::Value(std::move(*deviceToken)) : objc::Value()});
}

std::string AppsFlyerLib::getSDKVersion() const {
  return withState([](const ClientState& state) { return state.sdkVersion; });
}

std::string AppsFlyerLib::getAppsFlyerUID() const {
  return withState([](const ClientState& state) { return state.appsFlyerUID; });
}

void AppsFlyerLib::logEvent(std::string eventName, objc::Value eventValues,
                            CompletionHandler<foundation::Error> completion) {
  withState([&](ClientState& state) {
    // The call list gets copies of the name and values before they are moved into eventLogs with
    // the completion. Swapping the two steps would record moved-from values.
    state.calls.push_back({"logEvent", {eventName, eventValues}});
    state.eventLogs.push_back(
        {{std::move(eventName), std::move(eventValues)}, std::move(completion)});
  });
}

void AppsFlyerLib::handleOpenUrl(std::shared_ptr<foundation::NSURL> url,
                                 std::optional<objc::Dictionary> options) {
  record("handleOpenUrl", {std::move(url), orNil(options)});
}

void AppsFlyerLib::continueUserActivity(std::shared_ptr<uikit::NSUserActivity> userActivity,
                                        std::shared_ptr<objc::Block> restorationHandler) {
  record("continueUserActivity", {std::move(userActivity), std::move(restorationHandler)});
}

void AppsFlyerLib::handlePushNotification(std::optional<objc::Dictionary> pushPayload) {
  record("handlePushNotification", {orNil(pushPayload)});
}

}  // namespace appsflyer
