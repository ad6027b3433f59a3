// Registers the shell's classes with the object runtime when the library loads, so the
// application loop creates AppDelegate by name, the host reaches QerlAdSupport by name, and
// the Orient category answers for every navigation controller. Arguments from UIKit and the
// host are read through the shared reader: a wrong kind, or a number outside its type's
// range, refuses the call with an error naming the selector and the argument.

#include "platform/objc/method_table.h"
#include "platform/uikit/navigation_controller.h"
#include "shell/app_delegate.h"
#include "shell/orient.h"
#include "shell/qerl_ad_support.h"
#include "shell/view_controller.h"

namespace shell {
namespace {

using objc::ArgumentReader;

// The six requests of the host's engine delegate.
template <class T>
void addEngineDelegateMethods(objc::Methods<T>& methods) {
  methods.on("getStatusBarHidden", [](T& t, ArgumentReader&) { return t.getStatusBarHidden(); })
      .on("setStatusBarHidden:",
          [](T& t, ArgumentReader& in) { t.setStatusBarHidden(in.truth(0, "hidden")); })
      .on("getStatusBarStyle", [](T& t, ArgumentReader&) { return t.getStatusBarStyle(); })
      .on("setStatusBarStyle:",
          [](T& t, ArgumentReader& in) { t.setStatusBarStyle(in.number<int>(0, "style")); })
      .on("setHomeIndicatorAutoHidden:",
          [](T& t, ArgumentReader& in) { t.setHomeIndicatorAutoHidden(in.truth(0, "autoHidden")); })
      .on("wantsFullScreen:",
          [](T& t, ArgumentReader& in) { t.wantsFullScreen(in.truth(0, "fullScreen")); });
}

void registerAppDelegate(objc::Runtime& runtime) {
  using D = AppDelegate;
  objc::Methods<D> methods;
  methods
      .on("application:didFinishLaunchingWithOptions:",
          [](D& d, ArgumentReader& in) {
            return d.applicationDidFinishLaunchingWithOptions(in.dictionary(1, "launchOptions"));
          })
      .on("applicationDidBecomeActive:",
          [](D& d, ArgumentReader&) { d.applicationDidBecomeActive(); })
      .on("applicationWillResignActive:",
          [](D& d, ArgumentReader&) { d.applicationWillResignActive(); })
      .on("applicationDidEnterBackground:",
          [](D& d, ArgumentReader&) { d.applicationDidEnterBackground(); })
      .on("applicationWillEnterForeground:",
          [](D& d, ArgumentReader&) { d.applicationWillEnterForeground(); })
      .on("applicationWillTerminate:", [](D& d, ArgumentReader&) { d.applicationWillTerminate(); })
      .on("application:openURL:options:",
          [](D& d, ArgumentReader& in) {
            return d.applicationOpenURLOptions(
                in.raw(1), in.dictionary(2, "options").value_or(objc::Dictionary{}));
          })
      .on("application:continueUserActivity:restorationHandler:",
          [](D& d, ArgumentReader& in) {
            return d.applicationContinueUserActivityRestorationHandler(
                in.raw(1), in.optionalCallback<objc::Block>(2, "restorationHandler"));
          })
      .on("application:performActionForShortcutItem:completionHandler:",
          [](D& d, ArgumentReader& in) {
            d.applicationPerformActionForShortcutItemCompletionHandler(
                in.raw(1), in.optionalCallback<objc::Block>(2, "completionHandler"));
          })
      .on("startMainApp", [](D& d, ArgumentReader&) { d.startMainApp(); })
      .on("showWXdebugHud", [](D& d, ArgumentReader&) { d.showWXdebugHud(); })
      .on("window", [](D& d, ArgumentReader&) { return d.window(); })
      .on("rootViewController", [](D& d, ArgumentReader&) { return d.rootViewController(); })
      .on("h5ViewContoller", [](D& d, ArgumentReader&) { return d.h5ViewContoller(); });
  addEngineDelegateMethods(methods);
  runtime.registerClass({.name = "AppDelegate",
                         .superclass = "UIResponder",
                         .factory = [] { return std::make_shared<AppDelegate>(); },
                         .instanceMethods = methods.selectors(),
                         .protocols = {"UIApplicationDelegate", "HostEngineDelegate"}});
}

void registerViewController(objc::Runtime& runtime) {
  using C = ViewController;
  objc::Methods<C> methods;
  methods
      .on("qerl_setStatusBarHidden:",
          [](C& c, ArgumentReader& in) { c.qerl_setStatusBarHidden(in.truth(0, "hidden")); })
      .on("showLoadingView", [](C& c, ArgumentReader&) { return c.showLoadingView(); })
      .on("setShowLoadingView:",
          [](C& c, ArgumentReader& in) { c.setShowLoadingView(in.truth(0, "showLoadingView")); })
      .on("statusBarHiddenNotBecauseOfFullScreen",
          [](C& c, ArgumentReader&) { return c.statusBarHiddenNotBecauseOfFullScreen(); })
      .on("setStatusBarHiddenNotBecauseOfFullScreen:",
          [](C& c, ArgumentReader& in) {
            c.setStatusBarHiddenNotBecauseOfFullScreen(in.truth(0, "hidden"));
          })
      .on("qerl_homeIndicatorAutoHidden",
          [](C& c, ArgumentReader&) { return c.qerl_homeIndicatorAutoHidden(); })
      .on("setQerl_homeIndicatorAutoHidden:", [](C& c, ArgumentReader& in) {
        c.setQerl_homeIndicatorAutoHidden(in.truth(0, "autoHidden"));
      });
  addEngineDelegateMethods(methods);
  // UIKit's questions are the base class's runtime methods, which reach the C++ overrides.
  runtime.registerClass({.name = "ViewController",
                         .superclass = "UIViewController",
                         .factory = [] { return ViewController::create(); },
                         .instanceMethods = methods.selectors(),
                         .protocols = {"HostEngineDelegate"}});
}

void registerAdSupportAndOrient(objc::Runtime& runtime) {
  runtime.registerClass(
      {.name = "QerlAdSupport",
       .factory = [] { return std::make_shared<QerlAdSupport>(); },
       .classMethods = objc::ClassMethods()
                           .on("getIdfaIndentify",
                               [](ArgumentReader&) { return QerlAdSupport::getIdfaIndentify(); })
                           .selectors()});

  using N = uikit::UINavigationController;
  runtime.addCategory(
      "UINavigationController", "Orient",
      objc::Methods<N>()
          .on("shouldAutorotate", [](N&, ArgumentReader&) { return orientShouldAutorotate(); })
          .on("supportedInterfaceOrientations",
              [](N& n, ArgumentReader&) { return orientSupportedInterfaceOrientations(n); })
          .selectors());
}

[[maybe_unused]] const bool registered = [] {
  auto& runtime = objc::Runtime::shared();
  registerAppDelegate(runtime);
  registerViewController(runtime);
  registerAdSupportAndOrient(runtime);
  return true;
}();

}  // namespace
}  // namespace shell
