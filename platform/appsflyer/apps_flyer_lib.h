#pragma once
// AppsFlyerLib: the attribution client's API face, one shared client per process. The app
// configures it (developer key, app identifier, debug flag, tracking-permission wait,
// listeners), starts it, and hands it user data, events and entry points (URLs, user
// activities, push payloads).
//
// Thread-safe: every call may come from any thread and returns at once. Completions and
// listener callbacks run later on the client's own thread (ClientThread), never on the
// caller's. What the client would send to its service is played by AppsFlyerControl.

#include <memory>
#include <optional>
#include <string>

#include "platform/appsflyer/completion_handler.h"
#include "platform/appsflyer/delegates.h"
#include "platform/foundation/error.h"
#include "platform/foundation/url.h"
#include "platform/objc/block.h"
#include "platform/objc/value.h"
#include "platform/uikit/user_activity.h"

namespace appsflyer {

class AppsFlyerLib {
 public:
  static AppsFlyerLib& shared();

  void setAppsFlyerDevKey(std::string devKey);
  void setAppleAppID(std::string appID);
  void setIsDebug(bool isDebug);
  void waitForATTUserAuthorizationWithTimeoutInterval(double seconds);

  // Listeners are held weakly; null removes one.
  void setDelegate(std::weak_ptr<AppsFlyerLibDelegate> delegate);
  void setDeepLinkDelegate(std::weak_ptr<AppsFlyerDeepLinkDelegate> delegate);

  // The store-rules setting, which not every client version offers: ask first. Calling it on a
  // client that does not offer it throws objc::UnrecognizedSelector, as the platform would.
  bool respondsToStoreRules() const;
  void setStoreRules(int rules);

  // Starts (or, once started, restarts) a session. Listener callbacks flow only after a start.
  void start();

  // Values handed over unchanged; nil is allowed and recorded as nil.
  void setCustomerUserID(objc::Value customerUserID);
  void setAppInviteOneLinkID(objc::Value templateID);
  void setOneLinkCustomDomains(objc::Value domains);
  void setCurrencyCode(std::string currencyCode);
  // Nullopt: no token.
  void registerUninstall(std::optional<objc::Bytes> deviceToken);

  std::string getSDKVersion() const;
  // The device identifier this client made for the installation.
  std::string getAppsFlyerUID() const;

  // `completion` runs once on the client's thread, with the error or null.
  void logEvent(std::string eventName, objc::Value eventValues,
                CompletionHandler<foundation::Error> completion);

  void handleOpenUrl(std::shared_ptr<foundation::NSURL> url,
                     std::optional<objc::Dictionary> options);
  void continueUserActivity(std::shared_ptr<uikit::NSUserActivity> userActivity,
                            std::shared_ptr<objc::Block> restorationHandler);
  void handlePushNotification(std::optional<objc::Dictionary> pushPayload);

  AppsFlyerLib(const AppsFlyerLib&) = delete;
  AppsFlyerLib& operator=(const AppsFlyerLib&) = delete;

 private:
  AppsFlyerLib() = default;
};

}  // namespace appsflyer
