// Registers the shell's classes with the object runtime when the library loads, so the
// application loop creates AppDelegate by name, the host reaches QerlAdSupport by name, and
// the Orient category answers for every navigation controller.

#include "platform/uikit/navigation_controller.h"
#include "shell/app_delegate.h"
#include "shell/orient.h"
#include "shell/qerl_ad_support.h"
#include "shell/runtime_method.h"
#include "shell/view_controller.h"

namespace shell {
namespace {

using namespace runtime_support;
using MethodTable = std::map<std::string, objc::Method, std::less<>>;

// The six requests of the host's engine delegate.
template <class T>
void addEngineDelegateMethods(MethodTable& table) {
  table["getStatusBarHidden"] = method<T>([](T& t, objc::Args) { return t.getStatusBarHidden(); });
  table["setStatusBarHidden:"] =
      method<T>([](T& t, objc::Args a) { t.setStatusBarHidden(boolArg(a, 0)); });
  table["getStatusBarStyle"] = method<T>([](T& t, objc::Args) { return t.getStatusBarStyle(); });
  table["setStatusBarStyle:"] =
      method<T>([](T& t, objc::Args a) { t.setStatusBarStyle(intArg(a, 0)); });
  table["setHomeIndicatorAutoHidden:"] =
      method<T>([](T& t, objc::Args a) { t.setHomeIndicatorAutoHidden(boolArg(a, 0)); });
  table["wantsFullScreen:"] =
      method<T>([](T& t, objc::Args a) { t.wantsFullScreen(boolArg(a, 0)); });
}

void registerAppDelegate(objc::Runtime& runtime) {
  using D = AppDelegate;
  MethodTable table{
      {"application:didFinishLaunchingWithOptions:", method<D>([](D& d, objc::Args a) {
         return d.applicationDidFinishLaunchingWithOptions(optionalDictionaryArg(a, 1));
       })},
      {"applicationDidBecomeActive:",
       method<D>([](D& d, objc::Args) { d.applicationDidBecomeActive(); })},
      {"applicationWillResignActive:",
       method<D>([](D& d, objc::Args) { d.applicationWillResignActive(); })},
      {"applicationDidEnterBackground:",
       method<D>([](D& d, objc::Args) { d.applicationDidEnterBackground(); })},
      {"applicationWillEnterForeground:",
       method<D>([](D& d, objc::Args) { d.applicationWillEnterForeground(); })},
      {"applicationWillTerminate:",
       method<D>([](D& d, objc::Args) { d.applicationWillTerminate(); })},
      {"application:openURL:options:", method<D>([](D& d, objc::Args a) {
         return d.applicationOpenURLOptions(
             objc::arg(a, 1), optionalDictionaryArg(a, 2).value_or(objc::Dictionary{}));
       })},
      {"application:continueUserActivity:restorationHandler:", method<D>([](D& d, objc::Args a) {
         return d.applicationContinueUserActivityRestorationHandler(objc::arg(a, 1),
                                                                    blockArg(a, 2));
       })},
      {"application:performActionForShortcutItem:completionHandler:",
       method<D>([](D& d, objc::Args a) {
         d.applicationPerformActionForShortcutItemCompletionHandler(objc::arg(a, 1),
                                                                    blockArg(a, 2));
       })},
      {"startMainApp", method<D>([](D& d, objc::Args) { d.startMainApp(); })},
      {"showWXdebugHud", method<D>([](D& d, objc::Args) { d.showWXdebugHud(); })},
      {"window", method<D>([](D& d, objc::Args) { return d.window(); })},
      {"rootViewController", method<D>([](D& d, objc::Args) { return d.rootViewController(); })},
      {"h5ViewContoller", method<D>([](D& d, objc::Args) { return d.h5ViewContoller(); })},
  };
  addEngineDelegateMethods<D>(table);
  runtime.registerClass({.name = "AppDelegate",
                         .superclass = "UIResponder",
                         .factory = [] { return std::make_shared<AppDelegate>(); },
                         .instanceMethods = std::move(table),
                         .protocols = {"UIApplicationDelegate", "HostEngineDelegate"}});
}

void registerViewController(objc::Runtime& runtime) {
  using C = ViewController;
  MethodTable table{
      {"qerl_setStatusBarHidden:",
       method<C>([](C& c, objc::Args a) { c.qerl_setStatusBarHidden(boolArg(a, 0)); })},
      {"showLoadingView", method<C>([](C& c, objc::Args) { return c.showLoadingView(); })},
      {"setShowLoadingView:",
       method<C>([](C& c, objc::Args a) { c.setShowLoadingView(boolArg(a, 0)); })},
      {"statusBarHiddenNotBecauseOfFullScreen",
       method<C>([](C& c, objc::Args) { return c.statusBarHiddenNotBecauseOfFullScreen(); })},
      {"setStatusBarHiddenNotBecauseOfFullScreen:", method<C>([](C& c, objc::Args a) {
         c.setStatusBarHiddenNotBecauseOfFullScreen(boolArg(a, 0));
       })},
      {"qerl_homeIndicatorAutoHidden",
       method<C>([](C& c, objc::Args) { return c.qerl_homeIndicatorAutoHidden(); })},
      {"setQerl_homeIndicatorAutoHidden:",
       method<C>([](C& c, objc::Args a) { c.setQerl_homeIndicatorAutoHidden(boolArg(a, 0)); })},
  };
  addEngineDelegateMethods<C>(table);
  // UIKit's questions are the base class's runtime methods, which reach the C++ overrides.
  runtime.registerClass({.name = "ViewController",
                         .superclass = "UIViewController",
                         .factory = [] { return ViewController::create(); },
                         .instanceMethods = std::move(table),
                         .protocols = {"HostEngineDelegate"}});
}

void registerAdSupportAndOrient(objc::Runtime& runtime) {
  runtime.registerClass({.name = "QerlAdSupport",
                         .factory = [] { return std::make_shared<QerlAdSupport>(); },
                         .classMethods = {{"getIdfaIndentify", [](objc::Args) {
                                             return objc::Value(QerlAdSupport::getIdfaIndentify());
                                           }}}});

  using N = uikit::UINavigationController;
  runtime.addCategory(
      "UINavigationController", "Orient",
      {{"shouldAutorotate", method<N>([](N&, objc::Args) { return orientShouldAutorotate(); })},
       {"supportedInterfaceOrientations",
        method<N>([](N& n, objc::Args) { return orientSupportedInterfaceOrientations(n); })}});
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
