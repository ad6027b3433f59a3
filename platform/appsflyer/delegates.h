#pragma once
// The attribution client's two listener roles and the deep-link result it hands to the
// second. The client calls its listeners on its own thread (ClientThread), never on the main
// thread; a listener is held weakly, as the platform holds delegates.

#include <memory>
#include <optional>

#include "platform/foundation/error.h"
#include "platform/objc/value.h"

namespace appsflyer {

// Conversion listener: install conversion data and app-open attribution, or their failures.
class AppsFlyerLibDelegate {
 public:
  virtual ~AppsFlyerLibDelegate() = default;
  virtual void onConversionDataSuccess(const objc::Dictionary& conversionInfo) = 0;
  virtual void onConversionDataFail(const foundation::Error& error) = 0;
  virtual void onAppOpenAttribution(const objc::Dictionary& attributionData) = 0;
  virtual void onAppOpenAttributionFailure(const foundation::Error& error) = 0;
};

// The status numbers the client resolves a deep link to. The number is kept as a plain
// integer in the result, as it travels: a newer client may send one this list lacks.
enum AFSDKDeepLinkResultStatus : int {
  AFSDKDeepLinkResultStatusNotFound = 0,
  AFSDKDeepLinkResultStatusFound = 1,
  AFSDKDeepLinkResultStatusFailure = 2,
};

struct AppsFlyerDeepLink {
  objc::Dictionary clickEvent;  // the click's parameters
  bool isDeferred = false;
};

struct AppsFlyerDeepLinkResult {
  int status = AFSDKDeepLinkResultStatusNotFound;
  foundation::Error error;                    // set for a failure
  std::optional<AppsFlyerDeepLink> deepLink;  // set when a link was found
};

// Deep-link listener.
class AppsFlyerDeepLinkDelegate {
 public:
  virtual ~AppsFlyerDeepLinkDelegate() = default;
  virtual void didResolveDeepLink(const AppsFlyerDeepLinkResult& result) = 0;
};

}  // namespace appsflyer
