#pragma once
// The listener messages the bridge builds from the attribution client's callbacks: one fresh
// dictionary per callback, with "status", "type" and "data" (and "code" for app-open
// attribution, "deepLinkStatus" and "isDeffered" for deep links). The "type" picks the
// script listener. Pure functions; any thread.

#include <optional>
#include <string_view>

#include "platform/appsflyer/delegates.h"
#include "platform/foundation/error.h"
#include "platform/objc/value.h"

namespace attribution {

inline constexpr std::string_view kConversionDataType = "onInstallConversionDataLoaded";
inline constexpr std::string_view kConversionFailureType = "onInstallConversionFailure";
inline constexpr std::string_view kAppOpenAttributionType = "onAppOpenAttribution";
inline constexpr std::string_view kAttributionFailureType = "onAttributionFailure";
inline constexpr std::string_view kDeepLinkType = "onDeepLinking";

objc::Dictionary conversionDataMessage(const objc::Dictionary& conversionInfo);
objc::Dictionary conversionFailureMessage(const foundation::Error& error);
objc::Dictionary appOpenAttributionMessage(const objc::Dictionary& attributionData);
objc::Dictionary attributionFailureMessage(const foundation::Error& error);
// None for a status the bridge does not know: the client's fault, not a message.
std::optional<objc::Dictionary> deepLinkMessage(const appsflyer::AppsFlyerDeepLinkResult& result);

}  // namespace attribution
