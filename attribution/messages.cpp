/*
 * Builds listener messages. Each message starts from the status and type pair made by message(),
 * and the builder then adds its payload. setErrorData contributes an error's localized description
 * as "data".
 */
#include "attribution/messages.h"

namespace attribution {

namespace {

objc::Dictionary message(std::string_view status, std::string_view type) {
  return {{"status", status}, {"type", type}};
}

// An error's description as the payload; a client that reports a failure without an error
// gives a message without "data", as no value cannot be kept in a dictionary.
void setErrorData(objc::Dictionary& message, const foundation::Error& error) {
  if (error)
    message.set("data", error->localizedDescription());
}

}  // namespace

objc::Dictionary conversionDataMessage(const objc::Dictionary& conversionInfo) {
  objc::Dictionary built = message("success", kConversionDataType);
  built.set("data", conversionInfo);
  return built;
}

objc::Dictionary conversionFailureMessage(const foundation::Error& error) {
  objc::Dictionary built = message("failure", kConversionFailureType);
  setErrorData(built, error);
  return built;
}

objc::Dictionary appOpenAttributionMessage(const objc::Dictionary& attributionData) {
  // "code" is set first and the base pair is copied in after it. For example, this gives {code: 0,
  // status: "success", type: "onAppOpenAttribution", data: …}.
  objc::Dictionary built{{"code", 0}};
  for (auto& [key, value] : message("success", kAppOpenAttributionType))
    built.set(key, value);
  built.set("data", attributionData);
  return built;
}

objc::Dictionary attributionFailureMessage(const foundation::Error& error) {
  objc::Dictionary built{{"code", -1}};
  for (auto& [key, value] : message("failure", kAttributionFailureType))
    built.set(key, value);
  setErrorData(built, error);
  return built;
}

std::optional<objc::Dictionary> deepLinkMessage(const appsflyer::AppsFlyerDeepLinkResult& result) {
  objc::Dictionary built;
  switch (result.status) {
    case appsflyer::AFSDKDeepLinkResultStatusNotFound:
      built = message("failure", kDeepLinkType);
      built.set("deepLinkStatus", "NOT_FOUND");
      // NOT_FOUND always carries this fixed text as its data.
      built.set("data", "deep link not found");
      break;
    case appsflyer::AFSDKDeepLinkResultStatusFound:
      built = message("success", kDeepLinkType);
      built.set("deepLinkStatus", "FOUND");
      // A found result without its link carries no click to hand on.
      if (result.deepLink)
        built.set("data", result.deepLink->clickEvent);
      break;
    case appsflyer::AFSDKDeepLinkResultStatusFailure:
      built = message("failure", kDeepLinkType);
      built.set("deepLinkStatus", "Error");
      // A failure without an error gets no "data" key.
      setErrorData(built, result.error);
      break;
    default:
      return std::nullopt;
  }
  // Every known status gets "isDeffered". It is false when the result has no deep link, as for a
  // NOT_FOUND result without a link.
  built.set("isDeffered", result.deepLink ? result.deepLink->isDeferred : false);
  return built;
}

}  // namespace attribution
