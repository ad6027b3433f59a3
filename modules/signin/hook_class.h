#pragma once
// The sign-in module's hook classes, which the host sends application events through
// AppHookProtocol. Every URL opened with options goes to the shared Google sign-in client's
// redirect handler, so that a pending sign-in can complete; every other event is answered with
// a fixed truth value or ignored, and launching writes one console line.
// ZjSignInGooglePluginClassByJs answers the same events a second time under `...ByJs`
// selectors (each declared beside the protocol selector it stands for, hook_runtime.cpp), and
// the inherited ones too; overriding an operation here overrides both forms.
//
// Arguments the hook does not use come as the host passed them, unconverted: an odd kind of
// application, options or restoration handler never keeps an event from its answer.
//
// No state and no lock; the host chooses the thread, and the Google client's handler runs on
// it, within the call.

#include <memory>
#include <string_view>

#include "platform/foundation/url.h"
#include "platform/objc/object.h"
#include "platform/objc/value.h"

namespace keyfold {

class ZjSignInGooglePluginClass : public objc::Object {
 public:
  static constexpr std::string_view kClassName =
      "TsqSDKModulesZjSigninGoogleZjSignInGooglePluginClass";
  std::string_view className() const override { return kClassName; }

  virtual void onCreate();
  // Writes "applicationDidFinishLaunchingWithOptions==" to the script console; answers false.
  virtual bool applicationDidFinishLaunchingWithOptions(const objc::Value& application,
                                                        const objc::Value& launchOptions);
  virtual void didRegisterForRemoteNotifications(const objc::Value& deviceToken);
  virtual void didFailToRegisterForRemoteNotifications(const objc::Value& error);
  virtual void didReceiveRemoteNotification(const objc::Value& payload);
  virtual void didReceiveLocalNotification(const objc::Value& notification);
  // Answers true; the URL goes nowhere.
  virtual bool applicationHandleOpenURL(const objc::Value& application, const objc::Value& url);
  // The Google client's redirect handler's answer for the URL; the options go nowhere.
  virtual bool applicationOpenURLOptions(const objc::Value& application,
                                         const std::shared_ptr<const foundation::NSURL>& url,
                                         const objc::Value& options);
  virtual void applicationWillResignActive(const objc::Value& application);
  virtual void applicationDidBecomeActive(const objc::Value& application);
  virtual void applicationDidEnterBackground(const objc::Value& application);
  virtual void applicationWillEnterForeground(const objc::Value& application);
  virtual void applicationMain(const objc::Value& argc, const objc::Value& argv);
  // Answers true; the restoration handler (or the ByJs form's callback) is never called.
  virtual bool applicationContinueUserActivityRestorationHandler(
      const objc::Value& application, const objc::Value& userActivity,
      const objc::Value& restorationHandler);

  static void registerClass();
};

class ZjSignInGooglePluginClassByJs : public ZjSignInGooglePluginClass {
 public:
  static constexpr std::string_view kClassName =
      "TsqSDKModulesZjSigninGoogleZjSignInGooglePluginClassByJs";
  std::string_view className() const override { return kClassName; }

  static void registerClass();
};

}  // namespace keyfold
