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

  Methods<UIView> view("UIView");
  view.on("subviews", [](UIView& v, Args) { return objectArray(v.subviews()); })
      .on("superview", [](UIView& v, Args) { return v.superview(); })
      .on("window", [](UIView& v, Args) { return v.window(); })
      .on("addSubview:", [](UIView& v, Args a) { v.addSubview(objectArg<UIView>(a, 0)); })
      .on("removeFromSuperview", [](UIView& v, Args) { v.removeFromSuperview(); })
      .on("isHidden", [](UIView& v, Args) { return v.isHidden(); })
      .on("setHidden:", [](UIView& v, Args a) { v.setHidden(boolArg(a, 0)); });
  runtime.registerClass({.name = "UIView",
                         .superclass = "UIResponder",
                         .factory = factory<UIView>(),
                         .instanceMethods = view.table()});

  using Field = UITextField;
  Methods<Field> field("UITextField");
  field.on("isSecureTextEntry", [](Field& f, Args) { return f.isSecureTextEntry(); })
      .on("setSecureTextEntry:", [](Field& f, Args a) { f.setSecureTextEntry(boolArg(a, 0)); })
      .on("textContentType", [](Field& f, Args) { return textOrNil(f.textContentType()); })
      .on("setTextContentType:", [](Field& f, Args a) { f.setTextContentType(textArg(a, 0)); })
      .on("keyboardType", [](Field& f, Args) { return f.keyboardType(); })
      .on("setKeyboardType:", [](Field& f, Args a) { f.setKeyboardType(intArg(a, 0)); })
      .on("placeholder", [](Field& f, Args) { return textOrNil(f.placeholder()); })
      .on("setPlaceholder:", [](Field& f, Args a) { f.setPlaceholder(textArg(a, 0)); })
      .on("text", [](Field& f, Args) { return f.text(); })
      .on("setText:", [](Field& f, Args a) { f.setText(textArg(a, 0)); });
  runtime.registerClass({.name = "UITextField",
                         .superclass = "UIView",
                         .factory = factory<Field>(),
                         .instanceMethods = field.table()});

  runtime.registerClass(
      {.name = "UIScrollView", .superclass = "UIView", .factory = factory<UIScrollView>()});
  runtime.registerClass(
      {.name = "UIStackView", .superclass = "UIView", .factory = factory<UIStackView>()});

  Methods<UIWindow> window("UIWindow");
  window.on("rootViewController", [](UIWindow& w, Args) { return w.rootViewController(); })
      .on("setRootViewController:",
          [](UIWindow& w, Args a) { w.setRootViewController(objectArg<UIViewController>(a, 0)); })
      .on("makeKeyAndVisible", [](UIWindow& w, Args) { w.makeKeyAndVisible(); })
      .on("isKeyWindow", [](UIWindow& w, Args) { return w.isKeyWindow(); });
  runtime.registerClass({.name = "UIWindow",
                         .superclass = "UIView",
                         .factory = factory<UIWindow>(),
                         .instanceMethods = window.table()});
}

// UIKit's answers of a view controller, reaching the C++ virtuals so that subclasses are
// heard through the runtime too.
void addAnswers(Methods<UIViewController>& vc) {
  using VC = UIViewController;
  vc.on("prefersStatusBarHidden", [](VC& c, Args) { return c.prefersStatusBarHidden(); })
      .on("preferredStatusBarStyle", [](VC& c, Args) { return c.preferredStatusBarStyle(); })
      .on("preferredStatusBarUpdateAnimation",
          [](VC& c, Args) { return c.preferredStatusBarUpdateAnimation(); })
      .on("prefersHomeIndicatorAutoHidden",
          [](VC& c, Args) { return c.prefersHomeIndicatorAutoHidden(); })
      .on("shouldAutorotate", [](VC& c, Args) { return c.shouldAutorotate(); })
      .on("supportedInterfaceOrientations",
          [](VC& c, Args) { return c.supportedInterfaceOrientations(); })
      .on("shouldAutorotateToInterfaceOrientation:",
          [](VC& c, Args a) { return c.shouldAutorotateToInterfaceOrientation(intArg(a, 0)); })
      .on("willAnimateRotationToInterfaceOrientation:duration:", [](VC& c, Args a) {
        c.willAnimateRotationToInterfaceOrientation(intArg(a, 0), objc::arg(a, 1).doubleValue());
      });
}

void registerViewControllers(objc::Runtime& runtime) {
  using VC = UIViewController;
  Methods<VC> vc("UIViewController");
  vc.on("view", [](VC& c, Args) { return c.view(); })
      .on("isViewLoaded", [](VC& c, Args) { return c.isViewLoaded(); })
      .on("loadView", [](VC& c, Args) { c.loadView(); })
      .on("viewDidLoad", [](VC& c, Args) { c.viewDidLoad(); })
      .on("navigationController", [](VC& c, Args) { return c.navigationController(); })
      .on("parentViewController", [](VC& c, Args) { return c.parentViewController(); })
      .on("presentViewController:animated:completion:",
          [](VC& c, Args a) {
            c.presentViewController(objectArg<VC>(a, 0), boolArg(a, 1), completionArg(a, 2));
          })
      .on("dismissViewControllerAnimated:completion:",
          [](VC& c, Args a) {
            c.dismissViewControllerAnimated(boolArg(a, 0), completionArg(a, 1));
          })
      .on("presentedViewController", [](VC& c, Args) { return c.presentedViewController(); })
      .on("presentingViewController", [](VC& c, Args) { return c.presentingViewController(); })
      .on("modalPresentationStyle", [](VC& c, Args) { return c.modalPresentationStyle(); })
      .on("setModalPresentationStyle:",
          [](VC& c, Args a) { c.setModalPresentationStyle(intArg(a, 0)); })
      .on("setNeedsStatusBarAppearanceUpdate",
          [](VC& c, Args) { c.setNeedsStatusBarAppearanceUpdate(); })
      .on("setNeedsUpdateOfHomeIndicatorAutoHidden",
          [](VC& c, Args) { c.setNeedsUpdateOfHomeIndicatorAutoHidden(); })
      .on("automaticallyAdjustsScrollViewInsets",
          [](VC& c, Args) { return c.automaticallyAdjustsScrollViewInsets(); })
      .on("setAutomaticallyAdjustsScrollViewInsets:",
          [](VC& c, Args a) { c.setAutomaticallyAdjustsScrollViewInsets(boolArg(a, 0)); })
      .on("didReceiveMemoryWarning", [](VC& c, Args) { c.didReceiveMemoryWarning(); });
  addAnswers(vc);
  runtime.registerClass({.name = "UIViewController",
                         .superclass = "UIResponder",
                         .factory = factory<VC>(),
                         .instanceMethods = vc.table()});

  using Nav = UINavigationController;
  Methods<Nav> nav("UINavigationController");
  nav.on("initWithRootViewController:",
         [](Nav& n, Args a) {
           n.setViewControllers({objectArg<VC>(a, 0)});
           return n.shared_from_this();
         })
      .on("viewControllers", [](Nav& n, Args) { return objectArray(n.viewControllers()); })
      .on("topViewController", [](Nav& n, Args) { return n.topViewController(); })
      .on("pushViewController:animated:",
          [](Nav& n, Args a) { n.pushViewController(objectArg<VC>(a, 0), boolArg(a, 1)); })
      .on("popViewControllerAnimated:",
          [](Nav& n, Args a) { return n.popViewControllerAnimated(boolArg(a, 0)); })
      .on("isNavigationBarHidden", [](Nav& n, Args) { return n.isNavigationBarHidden(); })
      .on("setNavigationBarHidden:",
          [](Nav& n, Args a) { n.setNavigationBarHidden(boolArg(a, 0)); })
      .on("setNavigationBarHidden:animated:",
          [](Nav& n, Args a) { n.setNavigationBarHidden(boolArg(a, 0), boolArg(a, 1)); })
      // The platform's own rotation answers; a category may replace them.
      .on("shouldAutorotate", [](Nav&, Args) { return VC::platformShouldAutorotate(); })
      .on("supportedInterfaceOrientations",
          [](Nav&, Args) { return VC::platformSupportedInterfaceOrientations(); });
  runtime.registerClass({.name = "UINavigationController",
                         .superclass = "UIViewController",
                         .factory = factory<Nav>(),
                         .instanceMethods = nav.table()});
}

}  // namespace

void registerViewClasses(objc::Runtime& runtime) {
  registerViews(runtime);
  registerViewControllers(runtime);
}

}  // namespace uikit::runtime_support
