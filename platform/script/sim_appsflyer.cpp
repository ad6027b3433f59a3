// sim.appsflyer: the attribution service, for the attribution client. Listener callbacks run
// on the client's own thread, and only once the app has started the client (before that they
// are dropped, as the client drops them); event logs and invite links wait for the service
// until the script answers them, oldest first.
//
//   sim.appsflyer.setSDKVersion(text)       the client's version
//   sim.appsflyer.setAppsFlyerUID(text)     the device identifier the client made (random and
//                                           time-based unless fixed)
//   sim.appsflyer.setOffersStoreRules(bool) whether this client version has the store rules
//   sim.appsflyer.isStarted()
//   sim.appsflyer.calls(name?)              the calls the app made to the client, in order:
//                                           [{name, values}] (of one name when given)
//   sim.appsflyer.deliverConversionData(data)       install conversion data (an object)
//   sim.appsflyer.failConversionData(error)
//   sim.appsflyer.deliverAppOpenAttribution(data)
//   sim.appsflyer.failAppOpenAttribution(error)
//   sim.appsflyer.deliverDeepLink({status, error?, clickEvent?, deferred?})
//       status "found" | "notFound" | "failure" or a number; with clickEvent (the click's
//       parameters) the result carries a deep link, deferred or not
//   sim.appsflyer.pendingEventLog() / whenEventLog(fn)
//                                           the oldest event log waiting {eventName, eventValues}
//   sim.appsflyer.completeEventLog(error?)  the service logs it, or fails with the error
//   sim.appsflyer.pendingInviteLink() / whenInviteLink(fn)
//                                           the oldest invite link waiting {values, parameters}
//   sim.appsflyer.answerInviteLink(url | null)   the link made, or none
//
// An error is "message" or {domain, code, message}.

#include <array>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "platform/appsflyer/control.h"
#include "platform/foundation/quoted.h"
#include "platform/foundation/url.h"
#include "platform/script/sim_fields.h"
#include "platform/script/sim_registry.h"
#include "platform/script/sim_waits.h"

namespace script {

namespace {

using appsflyer::AppsFlyerControl;

constexpr const char* kErrorDomain = "AppsFlyerErrorDomain";
constexpr std::int64_t kErrorCode = 1;

constexpr std::array<std::pair<std::string_view, int>, 3> kDeepLinkStatuses = {{
    {"notFound", appsflyer::AFSDKDeepLinkResultStatusNotFound},
    {"found", appsflyer::AFSDKDeepLinkResultStatusFound},
    {"failure", appsflyer::AFSDKDeepLinkResultStatusFailure},
}};

foundation::Error errorArgument(const objc::ArgumentReader& in) {
  return simError(in, 0, "the error", kErrorDomain, kErrorCode);
}

SimFunction setter(void (*set)(std::string), const char* what) {
  return [set, what](const objc::ArgumentReader& in) {
    set(in.requiredText(0, what));
    return objc::Value();
  };
}

objc::Value setOffersStoreRules(const objc::ArgumentReader& in) {
  AppsFlyerControl::setOffersStoreRules(
      in.optionalTruth(0, "whether it offers them").value_or(false));
  return {};
}

objc::Value calls(const objc::ArgumentReader& in) {
  auto name = in.optionalText(0, "the call's name");
  auto made = name ? AppsFlyerControl::callsNamed(*name) : AppsFlyerControl::calls();
  objc::Array list;
  for (auto& call : made)
    list.emplace_back(objc::Dictionary{{"name", call.name}, {"values", std::move(call.values)}});
  return list;
}

int deepLinkStatus(const SimFields& fields) {
  const objc::Value& value = fields.at("status");
  if (value.isText()) {
    for (const auto& [name, status] : kDeepLinkStatuses) {
      if (name == value.asText())
        return status;
    }
    throw std::invalid_argument("unknown deep-link status '" + value.asText() +
                                "' (known: found, notFound, failure, or a number)");
  }
  return simNumber<int>(fields.field("status"), 0, fields.name("status"));
}

objc::Value deliverDeepLink(const objc::ArgumentReader& in) {
  auto fields = SimFields::required(in, 0, "the deep-link result",
                                    {"status", "error", "clickEvent", "deferred"});
  appsflyer::AppsFlyerDeepLinkResult result;
  result.status = deepLinkStatus(fields);
  if (fields.has("error"))
    result.error = simError(fields.field("error"), 0, "the error", kErrorDomain, kErrorCode);
  if (fields.has("clickEvent")) {
    result.deepLink =
        appsflyer::AppsFlyerDeepLink{.clickEvent = fields.optionalDictionary("clickEvent"),
                                     .isDeferred = fields.flag("deferred")};
  } else if (fields.flag("deferred")) {
    throw std::invalid_argument("a deferred deep link needs its clickEvent");
  }
  AppsFlyerControl::deliverDeepLink(std::move(result));
  return {};
}

std::optional<objc::Value> oldestEventLog() {
  auto logs = AppsFlyerControl::pendingEventLogs();
  if (logs.empty())
    return std::nullopt;
  return objc::Value(objc::Dictionary{{"eventName", logs.front().eventName},
                                      {"eventValues", logs.front().eventValues}});
}

std::optional<objc::Value> oldestInviteLink() {
  auto links = AppsFlyerControl::pendingInviteLinks();
  if (links.empty())
    return std::nullopt;
  return objc::Value(
      objc::Dictionary{{"values", links.front().values}, {"parameters", links.front().parameters}});
}

objc::Value completeEventLog(const objc::ArgumentReader& in) {
  foundation::Error error = !in.isAbsent(0) ? errorArgument(in) : nullptr;
  if (!AppsFlyerControl::completeEventLog(std::move(error)))
    throw std::logic_error("no event log is waiting for the service");
  return {};
}

objc::Value answerInviteLink(const objc::ArgumentReader& in) {
  std::shared_ptr<foundation::NSURL> url;
  if (auto text = in.optionalText(0, "the link")) {
    url = foundation::NSURL::URLWithString(*text);
    if (!url)
      throw std::invalid_argument(foundation::inQuotes(*text) + " is not a URL");
  }
  if (!AppsFlyerControl::answerInviteLink(std::move(url)))
    throw std::logic_error("no invite link is waiting for the service");
  return {};
}

[[maybe_unused]] const bool registered = [] {
  registerSimSection(
      SimSection{.name = "appsflyer"}
          .add("setSDKVersion", setter(AppsFlyerControl::setSDKVersion, "the version"))
          .add("setAppsFlyerUID", setter(AppsFlyerControl::setAppsFlyerUID, "the identifier"))
          .add("setOffersStoreRules", setOffersStoreRules)
          .add("isStarted",
               [](const objc::ArgumentReader&) {
                 return objc::Value(AppsFlyerControl::isStarted());
               })
          .add("calls", calls)
          .add("deliverConversionData",
               [](const objc::ArgumentReader& in) {
                 AppsFlyerControl::deliverConversionData(
                     in.requiredDictionary(0, "the conversion data"));
                 return objc::Value();
               })
          .add("failConversionData",
               [](const objc::ArgumentReader& in) {
                 AppsFlyerControl::deliverConversionFailure(errorArgument(in));
                 return objc::Value();
               })
          .add("deliverAppOpenAttribution",
               [](const objc::ArgumentReader& in) {
                 AppsFlyerControl::deliverAppOpenAttribution(
                     in.requiredDictionary(0, "the attribution data"));
                 return objc::Value();
               })
          .add("failAppOpenAttribution",
               [](const objc::ArgumentReader& in) {
                 AppsFlyerControl::deliverAttributionFailure(errorArgument(in));
                 return objc::Value();
               })
          .add("deliverDeepLink", deliverDeepLink)
          .add("pendingEventLog",
               [](const objc::ArgumentReader&) { return oldestEventLog().value_or(objc::Null{}); })
          .add("whenEventLog", simWaitFunction("an event log", oldestEventLog))
          .add("completeEventLog", completeEventLog)
          .add(
              "pendingInviteLink",
              [](const objc::ArgumentReader&) { return oldestInviteLink().value_or(objc::Null{}); })
          .add("whenInviteLink", simWaitFunction("an invite-link request", oldestInviteLink))
          .add("answerInviteLink", answerInviteLink));
  return true;
}();

}  // namespace

}  // namespace script
