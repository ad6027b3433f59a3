#include "modules/signin/hook_class.h"

#include "host/script_console.h"
#include "platform/googlesignin/gid_sign_in.h"
#include "platform/objc/runtime.h"

namespace keyfold {

void ZjSignInGooglePluginClass::onCreate() {}

bool ZjSignInGooglePluginClass::applicationDidFinishLaunchingWithOptions(
    const objc::Id&, const std::optional<objc::Dictionary>&) {
  host::ScriptConsole::log({"applicationDidFinishLaunchingWithOptions=="});
  return false;
}

void ZjSignInGooglePluginClass::didRegisterForRemoteNotifications(
    const std::optional<objc::Bytes>&) {}
void ZjSignInGooglePluginClass::didFailToRegisterForRemoteNotifications(const foundation::Error&) {}
void ZjSignInGooglePluginClass::didReceiveRemoteNotification(
    const std::optional<objc::Dictionary>&) {}
void ZjSignInGooglePluginClass::didReceiveLocalNotification(const objc::Id&) {}

bool ZjSignInGooglePluginClass::applicationHandleOpenURL(
    const objc::Id&, const std::shared_ptr<const foundation::NSURL>&) {
  return true;
}

bool ZjSignInGooglePluginClass::applicationOpenURLOptions(
    const objc::Id&, const std::shared_ptr<const foundation::NSURL>& url,
    const std::optional<objc::Dictionary>&) {
  return googlesignin::GIDSignIn::sharedInstance().handleURL(url);
}

void ZjSignInGooglePluginClass::applicationWillResignActive(const objc::Id&) {}
void ZjSignInGooglePluginClass::applicationDidBecomeActive(const objc::Id&) {}
void ZjSignInGooglePluginClass::applicationDidEnterBackground(const objc::Id&) {}
void ZjSignInGooglePluginClass::applicationWillEnterForeground(const objc::Id&) {}
void ZjSignInGooglePluginClass::applicationMain(std::int32_t, const objc::Value&) {}

bool ZjSignInGooglePluginClass::applicationContinueUserActivityRestorationHandler(
    const objc::Id&, const objc::Id&, const std::shared_ptr<objc::Block>&) {
  return true;
}

void ZjSignInGooglePluginClassByJs::onCreateByJs() {
  onCreate();
}
bool ZjSignInGooglePluginClassByJs::applicationDidFinishLaunchingWithOptionsByJs(
    const objc::Id& application, const std::optional<objc::Dictionary>& launchOptions) {
  return applicationDidFinishLaunchingWithOptions(application, launchOptions);
}
void ZjSignInGooglePluginClassByJs::didRegisterForRemoteNotificationsByJs(
    const std::optional<objc::Bytes>& deviceToken) {
  didRegisterForRemoteNotifications(deviceToken);
}
void ZjSignInGooglePluginClassByJs::didFailToRegisterForRemoteNotificationsByJs(
    const foundation::Error& error) {
  didFailToRegisterForRemoteNotifications(error);
}
void ZjSignInGooglePluginClassByJs::didReceiveRemoteNotificationByJs(
    const std::optional<objc::Dictionary>& payload) {
  didReceiveRemoteNotification(payload);
}
void ZjSignInGooglePluginClassByJs::didReceiveLocalNotificationByJs(const objc::Id& notification) {
  didReceiveLocalNotification(notification);
}
bool ZjSignInGooglePluginClassByJs::applicationHandleOpenURLByJs(
    const objc::Id& application, const std::shared_ptr<const foundation::NSURL>& url) {
  return applicationHandleOpenURL(application, url);
}
bool ZjSignInGooglePluginClassByJs::applicationOpenURLOptionsByJs(
    const objc::Id& application, const std::shared_ptr<const foundation::NSURL>& url,
    const std::optional<objc::Dictionary>& options) {
  return applicationOpenURLOptions(application, url, options);
}
void ZjSignInGooglePluginClassByJs::applicationWillResignActiveByJs(const objc::Id& application) {
  applicationWillResignActive(application);
}
void ZjSignInGooglePluginClassByJs::applicationDidBecomeActiveByJs(const objc::Id& application) {
  applicationDidBecomeActive(application);
}
void ZjSignInGooglePluginClassByJs::applicationDidEnterBackgroundByJs(const objc::Id& application) {
  applicationDidEnterBackground(application);
}
void ZjSignInGooglePluginClassByJs::applicationWillEnterForegroundByJs(
    const objc::Id& application) {
  applicationWillEnterForeground(application);
}
void ZjSignInGooglePluginClassByJs::applicationMainByJs(std::int32_t argc,
                                                        const objc::Value& argv) {
  applicationMain(argc, argv);
}
bool ZjSignInGooglePluginClassByJs::applicationContinueUserActivityRestorationHandlerByJs(
    const objc::Id& application, const objc::Id& userActivity,
    const std::shared_ptr<host::ScriptCallback>&) {
  return applicationContinueUserActivityRestorationHandler(application, userActivity, nullptr);
}

}  // namespace keyfold
