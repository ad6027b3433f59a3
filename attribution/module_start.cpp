// Starting the attribution client from the script, and again at each activation.

#include "attribution/apps_flyer_attribution.h"
#include "attribution/listener_slots.h"
#include "attribution/options.h"
#include "attribution/validation_errors.h"
#include "attribution/zj_hyb_apps_flyer_module.h"
#include "platform/appsflyer/apps_flyer_lib.h"

namespace attribution {

std::shared_ptr<ZjHybAppsFlyerModule> ZjHybAppsFlyerModule::self() {
  return std::static_pointer_cast<ZjHybAppsFlyerModule>(shared_from_this());
}

void ZjHybAppsFlyerModule::initSdkWithCallback(const std::optional<objc::Dictionary>& options,
                                               Callback callback) {
  // The callback may become the conversion listener: both answers say it will be called again.
  foundation::Error error = callSdkInternalCallback(options, callback);
  answer(callback, error ? failureResult(error->localizedDescription()) : successResult(), true);
}

foundation::Error ZjHybAppsFlyerModule::callSdkInternalCallback(
    const std::optional<objc::Dictionary>& options, Callback callback) {
  // Every option is read before any is checked.
  std::optional<StartOptions> read = StartOptions::read(options);
  if (!read || !read->devKey || read->devKey->empty())
    return devKeyError();
  if (!read->appId || read->appId->empty())
    return appIdError();

  auto& client = appsflyer::AppsFlyerLib::shared();
  std::shared_ptr<ZjHybAppsFlyerModule> module = self();
  if (read->onInstallConversionDataListener) {
    // The conversion role also brings app-open attribution.
    client.setDelegate(module);
    ListenerSlots::shared().set(ListenerSlot::ConversionData, std::move(callback));
  }
  if (read->onDeepLinkListener)
    client.setDeepLinkDelegate(module);
  if (read->timeToWaitForATTUserAuthorization)
    client.waitForATTUserAuthorizationWithTimeoutInterval(*read->timeToWaitForATTUserAuthorization);
  client.setAppleAppID(*read->appId);
  client.setAppsFlyerDevKey(*read->devKey);
  client.setIsDebug(read->isDebug);
  if (client.respondsToStoreRules())
    client.setStoreRules(2);
  client.start();

  AppsFlyerAttribution::shared()->setIsBridgeReady(true);
  // Delivered synchronously: a held entry point reaches the client before this returns.
  auto& center = foundation::NotificationCenter::defaultCenter();
  center.post(kBridgeIsSetNotification, module);
  // One more observer per successful start; earlier ones stay.
  center.addObserver(module, "sendLaunch:", foundation::UIApplicationDidBecomeActiveNotification);
  return nullptr;
}

void ZjHybAppsFlyerModule::sendLaunch(const std::shared_ptr<foundation::NSNotification>&) {
  foundation::NotificationCenter::defaultCenter().post(kBridgeIsSetNotification, self());
  appsflyer::AppsFlyerLib::shared().start();
}

}  // namespace attribution
