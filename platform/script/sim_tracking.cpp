#include "platform/script/sim_tracking.h"

#include <array>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "platform/adsupport/adsupport_control.h"
#include "platform/adsupport/tracking_manager.h"
#include "platform/foundation/quoted.h"
#include "platform/foundation/uuid.h"
#include "platform/objc/runtime.h"
#include "platform/script/sim_fields.h"
#include "platform/script/sim_waits.h"

namespace script {

namespace {

using adsupport::AdSupportControl;
using adsupport::ATTrackingManagerAuthorizationStatus;

constexpr std::array<std::pair<std::string_view, ATTrackingManagerAuthorizationStatus>, 4>
    kStatuses = {{
        {"notDetermined", adsupport::ATTrackingManagerAuthorizationStatusNotDetermined},
        {"restricted", adsupport::ATTrackingManagerAuthorizationStatusRestricted},
        {"denied", adsupport::ATTrackingManagerAuthorizationStatusDenied},
        {"authorized", adsupport::ATTrackingManagerAuthorizationStatusAuthorized},
    }};

// A status by name, or by number (a later system may add statuses).
ATTrackingManagerAuthorizationStatus statusFrom(const objc::ArgumentReader& in) {
  if (in.raw(0).isText()) {
    for (const auto& [name, status] : kStatuses) {
      if (name == in.raw(0).asText())
        return status;
    }
    throw std::invalid_argument("unknown tracking status '" + in.raw(0).asText() +
                                "' (known: notDetermined, restricted, denied, authorized)");
  }
  return simNumber<ATTrackingManagerAuthorizationStatus>(in, 0, "the tracking status");
}

objc::Value statusName(ATTrackingManagerAuthorizationStatus status) {
  for (const auto& [name, known] : kStatuses) {
    if (known == status)
      return name;
  }
  return status;
}

// What the system answers now: before system 14.0 there is no tracking permission at all.
objc::Value currentStatus() {
  try {
    return statusName(adsupport::ATTrackingManager::trackingAuthorizationStatus());
  } catch (const objc::UnrecognizedSelector&) {
    return "unavailable";
  }
}

objc::Value trackingState() {
  return objc::Dictionary{{"status", currentStatus()},
                          {"promptShowing", AdSupportControl::isPromptShowing()},
                          {"promptsShown", AdSupportControl::promptsShown()},
                          {"requests", AdSupportControl::trackingRequests()}};
}

std::optional<objc::Value> promptDetails() {
  if (!AdSupportControl::isPromptShowing())
    return std::nullopt;
  return trackingState();
}

objc::Value setTrackingStatus(const objc::ArgumentReader& in) {
  AdSupportControl::setTrackingAuthorizationStatus(statusFrom(in));
  return {};
}

objc::Value answerTrackingPrompt(const objc::ArgumentReader& in) {
  auto answer = statusFrom(in);
  if (!AdSupportControl::isPromptShowing())
    throw std::logic_error("no tracking prompt is showing");
  AdSupportControl::answerPrompt(answer);
  return {};
}

objc::Value setAdvertisingIdentifier(const objc::ArgumentReader& in) {
  std::string text = in.requiredText(0, "the advertising identifier");
  auto identifier = foundation::UUID::parse(text);
  if (!identifier)
    throw std::invalid_argument(foundation::inQuotes(text) + " is not a UUID");
  AdSupportControl::setAdvertisingIdentifier(*identifier);
  return {};
}

}  // namespace

void addTrackingFunctions(SimSection& os) {
  os.add("setTrackingStatus", setTrackingStatus)
      .add("tracking", [](const objc::ArgumentReader&) { return trackingState(); })
      .add("whenTrackingPrompt", simWaitFunction("the tracking prompt", promptDetails))
      .add("answerTrackingPrompt", answerTrackingPrompt)
      .add("setAdvertisingIdentifier", setAdvertisingIdentifier);
}

}  // namespace script
