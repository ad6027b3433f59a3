// The bridge's script methods, apart from the start (module_start.cpp).

#include "attribution/zj_hyb_apps_flyer_module.h"

#include <array>
#include <utility>

#include "attribution/listener_slots.h"
#include "attribution/options.h"
#include "attribution/validation_errors.h"
#include "platform/appsflyer/apps_flyer_lib.h"
#include "platform/appsflyer/share_invite_helper.h"
#include "platform/foundation/base64.h"

namespace attribution {

namespace {

appsflyer::AppsFlyerLib& client() {
  return appsflyer::AppsFlyerLib::shared();
}

// The link-generator values, in the order they are set, by option key.
using GeneratorSetter = void (appsflyer::AppsFlyerLinkGenerator::*)(objc::Value);
constexpr std::array<std::pair<std::string_view, GeneratorSetter>, 8> kGeneratorValues{{
    {"channel", &appsflyer::AppsFlyerLinkGenerator::setChannel},
    {"customerID", &appsflyer::AppsFlyerLinkGenerator::setReferrerCustomerId},
    {"campaign", &appsflyer::AppsFlyerLinkGenerator::setCampaign},
    {"referrerName", &appsflyer::AppsFlyerLinkGenerator::setReferrerName},
    {"referrerImageUrl", &appsflyer::AppsFlyerLinkGenerator::setReferrerImageURL},
    {"deeplinkPath", &appsflyer::AppsFlyerLinkGenerator::setDeeplinkPath},
    {"baseDeeplink", &appsflyer::AppsFlyerLinkGenerator::setBaseDeeplink},
    {"brandDomain", &appsflyer::AppsFlyerLinkGenerator::setBrandDomain},
}};

void fillGenerator(appsflyer::AppsFlyerLinkGenerator& generator, const objc::Dictionary& options) {
  for (const auto& [key, setter] : kGeneratorValues) {
    objc::Value value = readOption(options, key);
    if (!value.isNil())
      (generator.*setter)(std::move(value));
  }
  // Only an object can be extra link parameters; anything else adds none.
  objc::Value userParams = readOption(options, "userParams");
  if (userParams.isDictionary())
    generator.addParameters(userParams.asDictionary());
}

}  // namespace

void ZjHybAppsFlyerModule::onAppOpenAttributionWithCallback(Callback callback) {
  ListenerSlots::shared().set(ListenerSlot::OpenAttribution, std::move(callback));
}

void ZjHybAppsFlyerModule::registerDeepLinkWithCallback(Callback callback) {
  ListenerSlots::shared().set(ListenerSlot::DeepLink, std::move(callback));
}

void ZjHybAppsFlyerModule::setCustomerUserIdCb(const objc::Value& customerUserId,
                                               const Callback& callback) {
  client().setCustomerUserID(customerUserId);
  answer(callback, successResult(), false);
}

void ZjHybAppsFlyerModule::getSdkVersion(const Callback& callback) {
  answer(callback, {{"code", 0}, {"uid", client().getSDKVersion()}}, false);
}

void ZjHybAppsFlyerModule::getAppsFlyerUID(const Callback& callback) {
  answer(callback, {{"code", 0}, {"uid", client().getAppsFlyerUID()}}, false);
}

void ZjHybAppsFlyerModule::setAppInviteOneLinkIDWithCallback(const objc::Value& templateId,
                                                             const Callback& callback) {
  client().setAppInviteOneLinkID(templateId);
  answer(callback, successResult(), false);
}

void ZjHybAppsFlyerModule::setOneLinkCustomDomainWithCallback(const objc::Value& domains,
                                                              const Callback& callback) {
  client().setOneLinkCustomDomains(domains);
  answer(callback, successResult(), false);
}

void ZjHybAppsFlyerModule::setCurrencyCodeWithCallback(const Callback& callback) {
  // The app reports every amount in US dollars, whatever the script asks for.
  client().setCurrencyCode("USD");
  answer(callback, successResult(), false);
}

void ZjHybAppsFlyerModule::registerUninstall(const std::optional<std::string>& base64Token) {
  std::optional<objc::Bytes> token;
  if (base64Token)
    token = foundation::dataWithBase64EncodedString(*base64Token);
  client().registerUninstall(std::move(token));
}

void ZjHybAppsFlyerModule::generateInviteLinkWithCallback(const objc::Dictionary& options,
                                                          Callback callback) {
  appsflyer::AppsFlyerShareInviteHelper::generateInviteUrlWithLinkGenerator(
      [given = options](std::shared_ptr<appsflyer::AppsFlyerLinkGenerator> generator) {
        if (generator)
          fillGenerator(*generator, given);
        return generator;
      },
      [callback = std::move(callback)](std::shared_ptr<foundation::NSURL> url) {
        if (url && !url->absoluteString().empty()) {
          objc::Dictionary result = successResult();
          result.set("oneLinkUrl", url->absoluteString());
          answer(callback, std::move(result), false);
        } else {
          answer(callback, failureResult("获取失败"), false);
        }
      });
}

void ZjHybAppsFlyerModule::logEventWithCallback(const std::optional<objc::Dictionary>& options,
                                                Callback callback) {
  EventOptions read = EventOptions::read(options);
  if (!read.eventName || read.eventName->empty()) {
    answer(callback, failureResult(eventNameError()->localizedDescription()), false);
    return;
  }
  client().logEvent(std::move(*read.eventName), std::move(read.eventValues),
                    [callback = std::move(callback)](foundation::Error error) {
                      answer(callback,
                             error ? failureResult(error->localizedDescription()) : successResult(),
                             false);
                    });
}

void ZjHybAppsFlyerModule::logInviteData(const objc::Value& channel,
                                         std::optional<objc::Dictionary> parameters) {
  // Empty parameters are handed over as none.
  if (parameters && parameters->empty())
    parameters.reset();
  appsflyer::AppsFlyerShareInviteHelper::logInvite(channel, std::move(parameters));
}

}  // namespace attribution
