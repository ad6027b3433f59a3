#pragma once
// ZjHybAppsFlyerModule: the script module that drives the attribution client. The host makes
// instances by name, reads the export table (class methods wx_export_method_<n>) and calls the
// exported methods, each with its arguments and a BridgeCallback. The module takes the
// client's two listener roles and turns the client's callbacks into listener events.
//
// Instances keep no state: the listener slots (ListenerSlots) and the entry-point buffer
// (AppsFlyerAttribution) are process-wide. Exported methods run on the host's calling thread
// and answer there, except event logging and invite links, which answer on the client's
// thread. Listener callbacks come on the client's thread; their events are delivered to the
// script on the main thread, one at a time, in order.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "attribution/answers.h"
#include "host/script_module.h"
#include "platform/appsflyer/delegates.h"
#include "platform/foundation/error.h"
#include "platform/foundation/notification_center.h"
#include "platform/objc/value.h"

namespace attribution {

class ZjHybAppsFlyerModule : public host::ScriptModuleBase,
                             public appsflyer::AppsFlyerLibDelegate,
                             public appsflyer::AppsFlyerDeepLinkDelegate {
 public:
  static constexpr std::string_view kClassName = "ZjHybAppsFlyerModule";

  std::string_view className() const override { return kClassName; }

  // Exported methods, in the order of the export table, with their arguments as read at the
  // boundary (module_registration.cpp); arguments a method does not read are left out. Values
  // handed to the client unchanged stay the host's values. A null callback drops the answer.
  void onAppOpenAttributionWithCallback(Callback callback);
  void registerDeepLinkWithCallback(Callback callback);
  void setCustomerUserIdCb(const objc::Value& customerUserId, const Callback& callback);
  void getSdkVersion(const Callback& callback);
  void getAppsFlyerUID(const Callback& callback);
  void setAppInviteOneLinkIDWithCallback(const objc::Value& templateId, const Callback& callback);
  void setOneLinkCustomDomainWithCallback(const objc::Value& domains, const Callback& callback);
  void setCurrencyCodeWithCallback(const Callback& callback);
  void registerUninstall(const std::optional<std::string>& base64Token);
  // Absent options make a link with no values set.
  void generateInviteLinkWithCallback(const objc::Dictionary& options, Callback callback);
  // Options: none when absent or null.
  void initSdkWithCallback(const std::optional<objc::Dictionary>& options, Callback callback);
  void logEventWithCallback(const std::optional<objc::Dictionary>& options, Callback callback);
  void logInviteData(const objc::Value& channel, std::optional<objc::Dictionary> parameters);

  // The start procedure: the validation error, or null once the client has started.
  foundation::Error callSdkInternalCallback(const std::optional<objc::Dictionary>& options,
                                            Callback callback);
  // Activation after a start: "bridge is set" again, and the client starts again.
  void sendLaunch(const std::shared_ptr<foundation::NSNotification>& notification);

  // The client's listener callbacks (client's thread): each builds a message and queues it
  // for the main thread.
  void onConversionDataSuccess(const objc::Dictionary& conversionInfo) override;
  void onConversionDataFail(const foundation::Error& error) override;
  void onAppOpenAttribution(const objc::Dictionary& attributionData) override;
  void onAppOpenAttributionFailure(const foundation::Error& error) override;
  void didResolveDeepLink(const appsflyer::AppsFlyerDeepLinkResult& result) override;

  // Main thread: checks a message, logs it and delivers it to its listener.
  void handleCallback(const objc::Dictionary& message);
  void reportOnSuccessType(const objc::Dictionary& message, const std::string& type);
  void reportOnFailureType(const objc::Dictionary& message, const std::string& type);
  void sendEventWithNameBody(const std::string& name, const objc::Dictionary& body);

 private:
  std::shared_ptr<ZjHybAppsFlyerModule> self();
  void queueForMainThread(objc::Dictionary message);
  void deliverGuarded(const objc::Dictionary& message, const std::string& type);
};

}  // namespace attribution
