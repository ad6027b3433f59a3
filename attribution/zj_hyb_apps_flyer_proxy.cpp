#include "attribution/zj_hyb_apps_flyer_proxy.h"

#include "attribution/apps_flyer_attribution.h"
#include "host/app_hook_protocol.h"
#include "platform/appsflyer/apps_flyer_lib.h"
#include "platform/objc/runtime.h"

namespace attribution {

bool ZjHybAppsFlyerProxy::applicationOpenURLOptions(std::shared_ptr<foundation::NSURL> url,
                                                    std::optional<objc::Dictionary> options) {
  AppsFlyerAttribution::shared()->handleOpenUrlOptions(std::move(url), std::move(options));
  return true;
}

bool ZjHybAppsFlyerProxy::applicationContinueUserActivityRestorationHandler(
    std::shared_ptr<uikit::NSUserActivity> userActivity,
    std::shared_ptr<objc::Block> restorationHandler) {
  AppsFlyerAttribution::shared()->continueUserActivityRestorationHandler(
      std::move(userActivity), std::move(restorationHandler));
  return true;
}

void ZjHybAppsFlyerProxy::didReceiveRemoteNotification(std::optional<objc::Dictionary> payload) {
  appsflyer::AppsFlyerLib::shared().handlePushNotification(std::move(payload));
}

void ZjHybAppsFlyerProxy::applicationDidReceiveRemoteNotificationFetchCompletionHandler(
    std::optional<objc::Dictionary> payload) {
  appsflyer::AppsFlyerLib::shared().handlePushNotification(std::move(payload));
}

void ZjHybAppsFlyerProxy::applicationDidRegisterForRemoteNotificationsWithDeviceToken(
    std::optional<objc::Bytes> deviceToken) {
  appsflyer::AppsFlyerLib::shared().registerUninstall(std::move(deviceToken));
}

namespace {

// Host values become typed ones here; a value of another kind counts as none.
std::optional<objc::Dictionary> dictionaryOrNone(const objc::Value& value) {
  return value.isDictionary() ? std::optional(value.asDictionary()) : std::nullopt;
}

std::optional<objc::Bytes> bytesOrNone(const objc::Value& value) {
  return value.isBytes() ? std::optional(value.asBytes()) : std::nullopt;
}

// An instance method of the proxy; a receiver of another C++ type answers nil.
template <class F>
objc::Method proxyMethod(F body) {
  return [body](const objc::Id& self, objc::Args args) -> objc::Value {
    auto proxy = std::dynamic_pointer_cast<ZjHybAppsFlyerProxy>(self);
    return proxy ? body(*proxy, args) : objc::Value();
  };
}

[[maybe_unused]] const bool registered = [] {
  using host::AppHookProtocol;
  using objc::arg;
  using objc::Args;
  using objc::Value;
  objc::Runtime::shared().registerClass(
      {.name = std::string(ZjHybAppsFlyerProxy::kClassName),
       .factory = [] { return objc::Id(std::make_shared<ZjHybAppsFlyerProxy>()); },
       .instanceMethods =
           {{std::string(AppHookProtocol::applicationOpenURLOptions),
             proxyMethod([](ZjHybAppsFlyerProxy& proxy, Args args) {
               return Value(proxy.applicationOpenURLOptions(arg(args, 1).as<foundation::NSURL>(),
                                                            dictionaryOrNone(arg(args, 2))));
             })},
            {std::string(AppHookProtocol::applicationContinueUserActivityRestorationHandler),
             proxyMethod([](ZjHybAppsFlyerProxy& proxy, Args args) {
               return Value(proxy.applicationContinueUserActivityRestorationHandler(
                   arg(args, 1).as<uikit::NSUserActivity>(), arg(args, 2).as<objc::Block>()));
             })},
            {std::string(AppHookProtocol::didReceiveRemoteNotification),
             proxyMethod([](ZjHybAppsFlyerProxy& proxy, Args args) {
               proxy.didReceiveRemoteNotification(dictionaryOrNone(arg(args, 0)));
               return Value();
             })},
            {"application:didReceiveRemoteNotification:fetchCompletionHandler:",
             proxyMethod([](ZjHybAppsFlyerProxy& proxy, Args args) {
               proxy.applicationDidReceiveRemoteNotificationFetchCompletionHandler(
                   dictionaryOrNone(arg(args, 1)));
               return Value();
             })},
            {"application:didRegisterForRemoteNotificationsWithDeviceToken:",
             proxyMethod([](ZjHybAppsFlyerProxy& proxy, Args args) {
               proxy.applicationDidRegisterForRemoteNotificationsWithDeviceToken(
                   bytesOrNone(arg(args, 1)));
               return Value();
             })}},
       .protocols = {std::string(AppHookProtocol::name)}});
  return true;
}();

}  // namespace

}  // namespace attribution
