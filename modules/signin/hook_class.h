#pragma once
// The sign-in module's hook classes, which the host sends application events through
// AppHookProtocol. Every URL opened with options goes to the shared Google sign-in client's
// redirect handler, so that a pending sign-in can complete; every other event is answered with
// a fixed truth value or ignored, and launching writes one console line.
// ZjSignInGooglePluginClassByJs answers the same events a second time under `...ByJs`
// selectors, and the inherited ones too.
//
// No state and no lock; the host chooses the thread, and the Google client's handler runs on
// it, within the call.

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "host/script_callback.h"
#include "platform/foundation/error.h"
#include "platform/foundation/url.h"
#include "platform/objc/block.h"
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
  virtual bool applicationDidFinishLaunchingWithOptions(
      const objc::Id& application, const std::optional<objc::Dictionary>& launchOptions);
  virtual void didRegisterForRemoteNotifications(const std::optional<objc::Bytes>& deviceToken);
  virtual void didFailToRegisterForRemoteNotifications(const foundation::Error& error);
  virtual void didReceiveRemoteNotification(const std::optional<objc::Dictionary>& payload);
  virtual void didReceiveLocalNotification(const objc::Id& notification);
  // Answers true; the URL goes nowhere.
  virtual bool applicationHandleOpenURL(const objc::Id& application,
                                        const std::shared_ptr<const foundation::NSURL>& url);
  // The Google client's redirect handler's answer for the URL; the options go nowhere.
  virtual bool applicationOpenURLOptions(const objc::Id& application,
                                         const std::shared_ptr<const foundation::NSURL>& url,
                                         const std::optional<objc::Dictionary>& options);
  virtual void applicationWillResignActive(const objc::Id& application);
  virtual void applicationDidBecomeActive(const objc::Id& application);
  virtual void applicationDidEnterBackground(const objc::Id& application);
  virtual void applicationWillEnterForeground(const objc::Id& application);
  virtual void applicationMain(std::int32_t argc, const objc::Value& argv);
  // Answers true; the restoration handler is never called.
  virtual bool applicationContinueUserActivityRestorationHandler(
      const objc::Id& application, const objc::Id& userActivity,
      const std::shared_ptr<objc::Block>& restorationHandler);

  static void registerClass();
};

class ZjSignInGooglePluginClassByJs : public ZjSignInGooglePluginClass {
 public:
  static constexpr std::string_view kClassName =
      "TsqSDKModulesZjSigninGoogleZjSignInGooglePluginClassByJs";
  std::string_view className() const override { return kClassName; }

  // Each does what the base operation of the same name does.
  virtual void onCreateByJs();
  virtual bool applicationDidFinishLaunchingWithOptionsByJs(
      const objc::Id& application, const std::optional<objc::Dictionary>& launchOptions);
  virtual void didRegisterForRemoteNotificationsByJs(const std::optional<objc::Bytes>& deviceToken);
  virtual void didFailToRegisterForRemoteNotificationsByJs(const foundation::Error& error);
  virtual void didReceiveRemoteNotificationByJs(const std::optional<objc::Dictionary>& payload);
  virtual void didReceiveLocalNotificationByJs(const objc::Id& notification);
  virtual bool applicationHandleOpenURLByJs(const objc::Id& application,
                                            const std::shared_ptr<const foundation::NSURL>& url);
  virtual bool applicationOpenURLOptionsByJs(const objc::Id& application,
                                             const std::shared_ptr<const foundation::NSURL>& url,
                                             const std::optional<objc::Dictionary>& options);
  virtual void applicationWillResignActiveByJs(const objc::Id& application);
  virtual void applicationDidBecomeActiveByJs(const objc::Id& application);
  virtual void applicationDidEnterBackgroundByJs(const objc::Id& application);
  virtual void applicationWillEnterForegroundByJs(const objc::Id& application);
  virtual void applicationMainByJs(std::int32_t argc, const objc::Value& argv);
  // Answers true; the callback is never invoked.
  virtual bool applicationContinueUserActivityRestorationHandlerByJs(
      const objc::Id& application, const objc::Id& userActivity,
      const std::shared_ptr<host::ScriptCallback>& callback);

  static void registerClass();
};

}  // namespace keyfold
