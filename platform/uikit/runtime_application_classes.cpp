// The object-runtime classes of the application, its scenes, the device, the screen and
// the objects that come with the operating system's events.

#include "platform/uikit/application.h"
#include "platform/uikit/device.h"
#include "platform/uikit/runtime_methods.h"
#include "platform/uikit/scene.h"
#include "platform/uikit/screen.h"
#include "platform/uikit/shortcut_item.h"
#include "platform/uikit/user_activity.h"
#include "platform/uikit/window.h"

namespace uikit::runtime_support {

namespace {

void registerApplication(objc::Runtime& runtime) {
  using App = UIApplication;
  Methods<App> app("UIApplication");
  app.on("delegate", [](App& a, Args) { return a.delegate(); })
      .on("setDelegate:",
          [](App& a, Args args) { a.setDelegate(objectArg<objc::Object>(args, 0)); })
      .on("keyWindow", [](App& a, Args) { return a.keyWindow(); })
      .on("windows", [](App& a, Args) { return objectArray(a.windows()); })
      .on("applicationState", [](App& a, Args) { return a.applicationState(); })
      .on("isStatusBarHidden", [](App& a, Args) { return a.isStatusBarHidden(); })
      .on("setStatusBarHidden:", [](App& a, Args args) { a.setStatusBarHidden(boolArg(args, 0)); })
      .on("setStatusBarHidden:withAnimation:",
          [](App& a, Args args) { a.setStatusBarHidden(boolArg(args, 0), intArg(args, 1)); })
      .on("statusBarStyle", [](App& a, Args) { return a.statusBarStyle(); })
      .on("setStatusBarStyle:", [](App& a, Args args) { a.setStatusBarStyle(intArg(args, 0)); })
      .on("statusBarOrientation", [](App& a, Args) { return a.statusBarOrientation(); })
      .on("connectedScenes", [](App& a, Args) { return objectArray(a.connectedScenes()); });
  runtime.registerClass({.name = "UIApplication",
                         .superclass = "UIResponder",
                         .classMethods = {{"sharedApplication",
                                           [](Args) { return Value(App::sharedApplication()); }}},
                         .instanceMethods = app.table()});

  Methods<UIScene> scene("UIScene");
  scene.on("activationState", [](UIScene& s, Args) { return s.activationState(); });
  runtime.registerClass(
      {.name = "UIScene", .superclass = "UIResponder", .instanceMethods = scene.table()});
  runtime.registerClass({.name = "UIWindowScene", .superclass = "UIScene"});
}

void registerDeviceAndScreen(objc::Runtime& runtime) {
  Methods<UIDevice> device("UIDevice");
  device.on("systemName", [](UIDevice& d, Args) { return d.systemName(); })
      .on("systemVersion", [](UIDevice& d, Args) { return d.systemVersion(); })
      // Throws as an unrecognized selector where the system cannot tell the idiom.
      .on("userInterfaceIdiom", [](UIDevice& d, Args) { return d.userInterfaceIdiom(); });
  runtime.registerClass(
      {.name = "UIDevice",
       .classMethods = {{"currentDevice", [](Args) { return Value(UIDevice::currentDevice()); }}},
       .instanceMethods = device.table()});
  runtime.registerClass(
      {.name = "UIScreen",
       .classMethods = {{"mainScreen", [](Args) { return Value(UIScreen::mainScreen()); }}}});
}

void registerEventObjects(objc::Runtime& runtime) {
  using Item = UIApplicationShortcutItem;
  Methods<Item> item("UIApplicationShortcutItem");
  item.on("type", [](Item& i, Args) { return i.type(); }).on("localizedTitle", [](Item& i, Args) {
    return i.localizedTitle();
  });
  runtime.registerClass({.name = "UIApplicationShortcutItem", .instanceMethods = item.table()});

  // Foundation may come to register its own user activity; the first one loaded stays.
  if (runtime.hasClass("NSUserActivity"))
    return;
  using Activity = NSUserActivity;
  Methods<Activity> activity("NSUserActivity");
  activity.on("activityType", [](Activity& u, Args) { return u.activityType(); })
      .on("webpageURL", [](Activity& u, Args) { return u.webpageURL(); })
      .on("userInfo", [](Activity& u, Args) { return u.userInfo(); });
  runtime.registerClass({.name = "NSUserActivity", .instanceMethods = activity.table()});
}

}  // namespace

void registerApplicationClasses(objc::Runtime& runtime) {
  registerApplication(runtime);
  registerDeviceAndScreen(runtime);
  registerEventObjects(runtime);
}

}  // namespace uikit::runtime_support
