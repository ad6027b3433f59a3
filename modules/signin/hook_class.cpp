#include "modules/signin/hook_class.h"

#include "host/script_console.h"
#include "platform/googlesignin/gid_sign_in.h"

namespace keyfold {

void ZjSignInGooglePluginClass::onCreate() {}

bool ZjSignInGooglePluginClass::applicationDidFinishLaunchingWithOptions(const objc::Value&,
                                                                         const objc::Value&) {
  host::ScriptConsole::log({"applicationDidFinishLaunchingWithOptions=="});
  return false;
}

void ZjSignInGooglePluginClass::didRegisterForRemoteNotifications(const objc::Value&) {}
void ZjSignInGooglePluginClass::didFailToRegisterForRemoteNotifications(const objc::Value&) {}
void ZjSignInGooglePluginClass::didReceiveRemoteNotification(const objc::Value&) {}
void ZjSignInGooglePluginClass::didReceiveLocalNotification(const objc::Value&) {}

bool ZjSignInGooglePluginClass::applicationHandleOpenURL(const objc::Value&, const objc::Value&) {
  return true;
}

bool ZjSignInGooglePluginClass::applicationOpenURLOptions(
    const objc::Value&, const std::shared_ptr<const foundation::NSURL>& url, const objc::Value&) {
  return googlesignin::GIDSignIn::sharedInstance().handleURL(url);
}

void ZjSignInGooglePluginClass::applicationWillResignActive(const objc::Value&) {}
void ZjSignInGooglePluginClass::applicationDidBecomeActive(const objc::Value&) {}
void ZjSignInGooglePluginClass::applicationDidEnterBackground(const objc::Value&) {}
void ZjSignInGooglePluginClass::applicationWillEnterForeground(const objc::Value&) {}
void ZjSignInGooglePluginClass::applicationMain(const objc::Value&, const objc::Value&) {}

bool ZjSignInGooglePluginClass::applicationContinueUserActivityRestorationHandler(
    const objc::Value&, const objc::Value&, const objc::Value&) {
  return true;
}

}  // namespace keyfold
