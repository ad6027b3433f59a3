// The object-runtime classes of views and view controllers.

#include "platform/uikit/container_views.h"
#include "platform/uikit/navigation_controller.h"
#include "platform/uikit/runtime_methods.h"
#include "platform/uikit/text_field.h"
#include "platform/uikit/window.h"

namespace uikit::runtime_support {

namespace {

void registerViews(objc::Runtime& runtime) {
  runtime.registerClass({.name = "UIResponder", .factory = factory<UIResponder>()});

  Methods<UIView> view;
  view.on("subviews", [](UIView& v, ArgumentReader&) { return objectArray(v.subviews()); })
      .on("superview", [](UIView& v, ArgumentReader&) { return v.superview(); })
      .on("window", [](UIView& v, ArgumentReader&) { return v.window(); })
      .on("addSubview:",
          [](UIView& v, ArgumentReader& a) { v.addSubview(a.object<UIView>(0, "view")); })
      .on("removeFromSuperview", [](UIView& v, ArgumentReader&) { v.removeFromSuperview(); })
      .on("isHidden", [](UIView& v, ArgumentReader&) { return v.isHidden(); })
      .on("setHidden:", [](UIView& v, ArgumentReader& a) { v.setHidden(a.truth(0, "hidden")); });
  runtime.registerClass({.name = "UIView",
                         .superclass = "UIResponder",
                         .factory = factory<UIView>(),
                         .instanceMethods = view.selectors()});

  using Field = UITextField;
  Methods<Field> field;
  field.on("isSecureTextEntry", [](Field& f, ArgumentReader&) { return f.isSecureTextEntry(); })
      .on("setSecureTextEntry:",
          [](Field& f, ArgumentReader& a) { f.setSecureTextEntry(a.truth(0, "secureTextEntry")); })
      .on("textContentType",
          [](Field& f, ArgumentReader&) { return textOrNil(f.textContentType()); })
      .on("setTextContentType:",
          [](Field& f, ArgumentReader& a) { f.setTextContentType(a.text(0, "textContentType")); })
      .on("keyboardType", [](Field& f, ArgumentReader&) { return f.keyboardType(); })
      .on("setKeyboardType:",
          [](Field& f, ArgumentReader& a) {
            f.setKeyboardType(a.number<NSInteger>(0, "keyboardType"));
          })
      .on("placeholder", [](Field& f, ArgumentReader&) { return textOrNil(f.placeholder()); })
      .on("setPlaceholder:",
          [](Field& f, ArgumentReader& a) { f.setPlaceholder(a.text(0, "placeholder")); })
      .on("text", [](Field& f, ArgumentReader&) { return f.text(); })
      .on("setText:", [](Field& f, ArgumentReader& a) { f.setText(a.text(0, "text")); });
  runtime.registerClass({.name = "UITextField",
                         .superclass = "UIView",
                         .factory = factory<Field>(),
                         .instanceMethods = field.selectors()});

  runtime.registerClass(
      {.name = "UIScrollView", .superclass = "UIView", .factory = factory<UIScrollView>()});
  runtime.registerClass(
      {.name = "UIStackView", .superclass = "UIView", .factory = factory<UIStackView>()});

  Methods<UIWindow> window;
  window
      .on("rootViewController", [](UIWindow& w, ArgumentReader&) { return w.rootViewController(); })
      .on("setRootViewController:",
          [](UIWindow& w, ArgumentReader& a) {
            w.setRootViewController(a.object<UIViewController>(0, "rootViewController"));
          })
      .on("makeKeyAndVisible", [](UIWindow& w, ArgumentReader&) { w.makeKeyAndVisible(); })
      .on("isKeyWindow", [](UIWindow& w, ArgumentReader&) { return w.isKeyWindow(); });
  runtime.registerClass({.name = "UIWindow",
                         .superclass = "UIView",
                         .factory = factory<UIWindow>(),
                         .instanceMethods = window.selectors()});
}

// UIKit's answers of a view controller, reaching the C++ virtuals so that subclasses are
// heard through the runtime too.
void addAnswers(Methods<UIViewController>& vc) {
  using VC = UIViewController;
  vc.on("prefersStatusBarHidden", [](VC& c, ArgumentReader&) { return c.prefersStatusBarHidden(); })
      .on("preferredStatusBarStyle",
          [](VC& c, ArgumentReader&) { return c.preferredStatusBarStyle(); })
      .on("preferredStatusBarUpdateAnimation",
          [](VC& c, ArgumentReader&) { return c.preferredStatusBarUpdateAnimation(); })
      .on("prefersHomeIndicatorAutoHidden",
          [](VC& c, ArgumentReader&) { return c.prefersHomeIndicatorAutoHidden(); })
      .on("shouldAutorotate", [](VC& c, ArgumentReader&) { return c.shouldAutorotate(); })
      .on("supportedInterfaceOrientations",
          [](VC& c, ArgumentReader&) { return c.supportedInterfaceOrientations(); })
      .on("shouldAutorotateToInterfaceOrientation:",
          [](VC& c, ArgumentReader& a) {
            return c.shouldAutorotateToInterfaceOrientation(a.number<NSInteger>(0, "orientation"));
          })
      .on("willAnimateRotationToInterfaceOrientation:duration:", [](VC& c, ArgumentReader& a) {
        c.willAnimateRotationToInterfaceOrientation(a.number<NSInteger>(0, "orientation"),
                                                    a.number<double>(1, "duration"));
      });
}

void registerViewControllers(objc::Runtime& runtime) {
  using VC = UIViewController;
  Methods<VC> vc;
  vc.on("view", [](VC& c, ArgumentReader&) { return c.view(); })
      .on("isViewLoaded", [](VC& c, ArgumentReader&) { return c.isViewLoaded(); })
      .on("loadView", [](VC& c, ArgumentReader&) { c.loadView(); })
      .on("viewDidLoad", [](VC& c, ArgumentReader&) { c.viewDidLoad(); })
      .on("navigationController", [](VC& c, ArgumentReader&) { return c.navigationController(); })
      .on("parentViewController", [](VC& c, ArgumentReader&) { return c.parentViewController(); })
      .on("presentViewController:animated:completion:",
          [](VC& c, ArgumentReader& a) {
            c.presentViewController(a.object<VC>(0, "controller"), a.truth(1, "animated"),
                                    completionArg(a, 2));
          })
      .on("dismissViewControllerAnimated:completion:",
          [](VC& c, ArgumentReader& a) {
            c.dismissViewControllerAnimated(a.truth(0, "animated"), completionArg(a, 1));
          })
      .on("presentedViewController",
          [](VC& c, ArgumentReader&) { return c.presentedViewController(); })
      .on("presentingViewController",
          [](VC& c, ArgumentReader&) { return c.presentingViewController(); })
      .on("modalPresentationStyle",
          [](VC& c, ArgumentReader&) { return c.modalPresentationStyle(); })
      .on("setModalPresentationStyle:",
          [](VC& c, ArgumentReader& a) {
            c.setModalPresentationStyle(a.number<NSInteger>(0, "style"));
          })
      .on("setNeedsStatusBarAppearanceUpdate",
          [](VC& c, ArgumentReader&) { c.setNeedsStatusBarAppearanceUpdate(); })
      .on("setNeedsUpdateOfHomeIndicatorAutoHidden",
          [](VC& c, ArgumentReader&) { c.setNeedsUpdateOfHomeIndicatorAutoHidden(); })
      .on("automaticallyAdjustsScrollViewInsets",
          [](VC& c, ArgumentReader&) { return c.automaticallyAdjustsScrollViewInsets(); })
      .on("setAutomaticallyAdjustsScrollViewInsets:",
          [](VC& c, ArgumentReader& a) {
            c.setAutomaticallyAdjustsScrollViewInsets(a.truth(0, "adjusts"));
          })
      .on("didReceiveMemoryWarning", [](VC& c, ArgumentReader&) { c.didReceiveMemoryWarning(); });
  addAnswers(vc);
  runtime.registerClass({.name = "UIViewController",
                         .superclass = "UIResponder",
                         .factory = factory<VC>(),
                         .instanceMethods = vc.selectors()});

  using Nav = UINavigationController;
  Methods<Nav> nav;
  nav.on("initWithRootViewController:",
         [](Nav& n, ArgumentReader& a) {
           n.setViewControllers({a.object<VC>(0, "rootViewController")});
           return n.shared_from_this();
         })
      .on("viewControllers",
          [](Nav& n, ArgumentReader&) { return objectArray(n.viewControllers()); })
      .on("topViewController", [](Nav& n, ArgumentReader&) { return n.topViewController(); })
      .on("pushViewController:animated:",
          [](Nav& n, ArgumentReader& a) {
            n.pushViewController(a.object<VC>(0, "controller"), a.truth(1, "animated"));
          })
      .on("popViewControllerAnimated:",
          [](Nav& n, ArgumentReader& a) {
            return n.popViewControllerAnimated(a.truth(0, "animated"));
          })
      .on("isNavigationBarHidden",
          [](Nav& n, ArgumentReader&) { return n.isNavigationBarHidden(); })
      .on("setNavigationBarHidden:",
          [](Nav& n, ArgumentReader& a) { n.setNavigationBarHidden(a.truth(0, "hidden")); })
      .on("setNavigationBarHidden:animated:",
          [](Nav& n, ArgumentReader& a) {
            n.setNavigationBarHidden(a.truth(0, "hidden"), a.truth(1, "animated"));
          })
      // The platform's own rotation answers; a category may replace them.
      .on("shouldAutorotate", [](Nav&, ArgumentReader&) { return VC::platformShouldAutorotate(); })
      .on("supportedInterfaceOrientations",
          [](Nav&, ArgumentReader&) { return VC::platformSupportedInterfaceOrientations(); });
  runtime.registerClass({.name = "UINavigationController",
                         .superclass = "UIViewController",
                         .factory = factory<Nav>(),
                         .instanceMethods = nav.selectors()});
}

}  // namespace

void registerViewClasses(objc::Runtime& runtime) {
  registerViews(runtime);
  registerViewControllers(runtime);
}

}  // namespace uikit::runtime_support
