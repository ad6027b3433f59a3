// The hook classes' object-runtime methods, declared once: each protocol selector with the
// `ByJs` selector of the subclass beside it. The base class answers the protocol's selectors,
// the subclass adds the `ByJs` ones; both run the same C++ operation.

#include <string>

#include "host/app_hook_protocol.h"
#include "modules/signin/hook_class.h"
#include "platform/objc/method_table.h"

namespace keyfold {

namespace {

using Hook = ZjSignInGooglePluginClass;
using objc::ArgumentReader;
using P = host::AppHookProtocol;

const objc::Methods<Hook>& hookMethods() {
  static const auto methods =
      objc::Methods<Hook>()
          .on(P::onCreate, "onCreateByJs", [](Hook& h, ArgumentReader&) { h.onCreate(); })
          .on(P::applicationDidFinishLaunchingWithOptions,
              "applicationDidFinishLaunchingWithOptionsByJs::",
              [](Hook& h, ArgumentReader& in) {
                return h.applicationDidFinishLaunchingWithOptions(in.raw(0), in.raw(1));
              })
          .on(P::didRegisterForRemoteNotificationsWithDeviceToken,
              "didRegisterForRemoteNotificationsByJs:",
              [](Hook& h, ArgumentReader& in) { h.didRegisterForRemoteNotifications(in.raw(0)); })
          .on(P::didFailToRegisterForRemoteNotificationsWithError,
              "didFailToRegisterForRemoteNotificationsByJs:",
              [](Hook& h, ArgumentReader& in) {
                h.didFailToRegisterForRemoteNotifications(in.raw(0));
              })
          .on(P::didReceiveRemoteNotification, "didReceiveRemoteNotificationByJs:",
              [](Hook& h, ArgumentReader& in) { h.didReceiveRemoteNotification(in.raw(0)); })
          .on(P::didReceiveLocalNotification, "didReceiveLocalNotificationByJs:",
              [](Hook& h, ArgumentReader& in) { h.didReceiveLocalNotification(in.raw(0)); })
          .on(P::applicationHandleOpenURL, "applicationHandleOpenURLByJs::",
              [](Hook& h, ArgumentReader& in) {
                return h.applicationHandleOpenURL(in.raw(0), in.raw(1));
              })
          .on(P::applicationOpenURLOptions, "applicationOpenURLOptionsByJs:::",
              [](Hook& h, ArgumentReader& in) {
                return h.applicationOpenURLOptions(
                    in.raw(0), in.object<foundation::NSURL>(1, "url"), in.raw(2));
              })
          .on(P::applicationWillResignActive, "applicationWillResignActiveByJs:",
              [](Hook& h, ArgumentReader& in) { h.applicationWillResignActive(in.raw(0)); })
          .on(P::applicationDidBecomeActive, "applicationDidBecomeActiveByJs:",
              [](Hook& h, ArgumentReader& in) { h.applicationDidBecomeActive(in.raw(0)); })
          .on(P::applicationDidEnterBackground, "applicationDidEnterBackgroundByJs:",
              [](Hook& h, ArgumentReader& in) { h.applicationDidEnterBackground(in.raw(0)); })
          .on(P::applicationWillEnterForeground, "applicationWillEnterForegroundByJs:",
              [](Hook& h, ArgumentReader& in) { h.applicationWillEnterForeground(in.raw(0)); })
          .on(P::applicationMainArgv, "applicationMainByJs::",
              [](Hook& h, ArgumentReader& in) { h.applicationMain(in.raw(0), in.raw(1)); })
          .on(P::applicationContinueUserActivityRestorationHandler,
              "applicationContinueUserActivityRestorationHandlerByJs:::",
              [](Hook& h, ArgumentReader& in) {
                return h.applicationContinueUserActivityRestorationHandler(in.raw(0), in.raw(1),
                                                                           in.raw(2));
              });
  return methods;
}

}  // namespace

void ZjSignInGooglePluginClass::registerClass() {
  objc::Runtime::shared().registerClass(
      {.name = std::string(kClassName),
       .factory = [] { return std::make_shared<ZjSignInGooglePluginClass>(); },
       .instanceMethods = hookMethods().selectors(),
       .protocols = {std::string(P::name)}});
}

void ZjSignInGooglePluginClassByJs::registerClass() {
  objc::Runtime::shared().registerClass(
      {.name = std::string(kClassName),
       .superclass = std::string(ZjSignInGooglePluginClass::kClassName),
       .factory = [] { return std::make_shared<ZjSignInGooglePluginClassByJs>(); },
       .instanceMethods = hookMethods().aliases()});
}

}  // namespace keyfold
