// Listener events: the client's callbacks become messages on the client's thread, and are
// checked, logged and delivered to the script's listeners on the main thread.

#include <cassert>
#include <exception>

#include "attribution/listener_slots.h"
#include "attribution/messages.h"
#include "attribution/zj_hyb_apps_flyer_module.h"
#include "platform/dispatch/main_queue.h"
#include "platform/foundation/json_serialization.h"
#include "platform/foundation/log.h"

namespace attribution {

namespace {

objc::Value descriptionOf(const foundation::Error& error) {
  return error ? objc::Value(error->localizedDescription()) : objc::Value();
}

std::optional<ListenerSlot> slotFor(std::string_view type) {
  if (type == kAppOpenAttributionType)
    return ListenerSlot::OpenAttribution;
  if (type == kConversionDataType)
    return ListenerSlot::ConversionData;
  if (type == kDeepLinkType)
    return ListenerSlot::DeepLink;
  return std::nullopt;  // failures have no listener
}

std::string textOf(const objc::Value& value) {
  return value.isText() ? value.asText() : std::string();
}

}  // namespace

void ZjHybAppsFlyerModule::onConversionDataSuccess(const objc::Dictionary& conversionInfo) {
  queueForMainThread(conversionDataMessage(conversionInfo));
}

void ZjHybAppsFlyerModule::onConversionDataFail(const foundation::Error& error) {
  foundation::NSLog("[DEBUG] AppsFlyer = %@", {descriptionOf(error)});
  queueForMainThread(conversionFailureMessage(error));
}

void ZjHybAppsFlyerModule::onAppOpenAttribution(const objc::Dictionary& attributionData) {
  queueForMainThread(appOpenAttributionMessage(attributionData));
}

void ZjHybAppsFlyerModule::onAppOpenAttributionFailure(const foundation::Error& error) {
  foundation::NSLog("[DEBUG] AppsFlyer = %@", {descriptionOf(error)});
  queueForMainThread(attributionFailureMessage(error));
}

void ZjHybAppsFlyerModule::didResolveDeepLink(const appsflyer::AppsFlyerDeepLinkResult& result) {
  std::optional<objc::Dictionary> message = deepLinkMessage(result);
  if (!message) {
    // A status the bridge does not know is the client's fault: it is logged, not raised,
    // since an exception here would end the process on the client's thread.
    foundation::NSLog("Unexpected FormatType.");
    return;
  }
  queueForMainThread(std::move(*message));
}

void ZjHybAppsFlyerModule::queueForMainThread(objc::Dictionary message) {
  // Always queued, also on the main thread, so events reach the script in order.
  dispatch::mainAsync(
      [module = self(), message = std::move(message)] { module->handleCallback(message); });
}

void ZjHybAppsFlyerModule::handleCallback(const objc::Dictionary& message) {
  assert(dispatch::isMainThread());
  const objc::Value value(message);
  if (!foundation::JSONSerialization::isValidJSONObject(value)) {
    foundation::NSLog("failed to parse Response");
    return;
  }
  foundation::Result<std::string> json = foundation::JSONSerialization::dataWithJSONObject(value);
  if (!json) {
    foundation::NSLog("%@", {objc::Value(json.error)});
    return;
  }
  std::string type = textOf(message.get("type"));
  if (textOf(message.get("status")) == "success") {
    reportOnSuccessType(message, type);
  } else {
    reportOnFailureType(message, type);
  }
  foundation::NSLog("jsonMessageStr = %@", {*json});
}

void ZjHybAppsFlyerModule::reportOnSuccessType(const objc::Dictionary& message,
                                               const std::string& type) {
  deliverGuarded(message, type);
}

void ZjHybAppsFlyerModule::reportOnFailureType(const objc::Dictionary& message,
                                               const std::string& type) {
  deliverGuarded(message, type);
}

void ZjHybAppsFlyerModule::deliverGuarded(const objc::Dictionary& message,
                                          const std::string& type) {
  // A listener that fails must not stop later events.
  try {
    sendEventWithNameBody(type, message);
  } catch (const std::exception& e) {
    foundation::NSLog("AppsFlyer Debug: %@", {std::string_view(e.what())});
  } catch (...) {
    foundation::NSLog("AppsFlyer Debug: %@", {"unknown exception"});
  }
}

void ZjHybAppsFlyerModule::sendEventWithNameBody(const std::string& name,
                                                 const objc::Dictionary& body) {
  std::optional<ListenerSlot> slot = slotFor(name);
  if (!slot)
    return;
  // Read under the slots' lock, called outside it; an empty slot drops the event.
  Callback listener = ListenerSlots::shared().get(*slot);
  answer(listener, {{"code", 0}, {"data", body}}, true);
}

}  // namespace attribution
