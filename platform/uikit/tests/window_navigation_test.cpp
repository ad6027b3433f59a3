/*
 * Checks how UIWindow and UINavigationController put controllers' views on screen: making a window
 * key and visible, replacing its root, pushing and popping, ownership between a navigation
 * controller and its stack, and the same calls made by selector. Cases use RecordingController
 * where the load order in the shared journal matters and plain UIViewController elsewhere.
 */
#include <gtest/gtest.h>

#include "platform/objc/runtime.h"
#include "platform/uikit/application.h"
#include "platform/uikit/navigation_controller.h"
#include "platform/uikit/tests/uikit_test.h"
#include "platform/uikit/window.h"

namespace uikit {
namespace {

using test::journal;
using test::RecordingController;
using test::subviewsOf;
using test::UIKitTest;

class WindowNavigationTest : public UIKitTest {};

// Setting the root loads nothing; makeKeyAndVisible shows the window, makes it the shared
// application's key window and loads the navigation view and the root's view once.
TEST_F(WindowNavigationTest, MakeKeyAndVisibleLoadsTheRootsViewsIntoTheWindow) {
  auto window = UIWindow::initWithFrame(CGRectMake(0, 0, 390, 844));
  auto root = std::make_shared<RecordingController>("root");
  auto navigation = UINavigationController::initWithRootViewController(root);
  window->setRootViewController(navigation);
  EXPECT_TRUE(window->isHidden());
  EXPECT_FALSE(navigation->isViewLoaded());
  EXPECT_FALSE(root->isViewLoaded());

  window->makeKeyAndVisible();
  EXPECT_FALSE(window->isHidden());
  EXPECT_TRUE(window->isKeyWindow());
  EXPECT_EQ(UIApplication::sharedApplication()->keyWindow(), window);
  EXPECT_EQ(root->viewDidLoadCount, 1);
  EXPECT_EQ(root->navigationController(), navigation);
  // The navigation controller's view fills the window and shows the root's view.
  EXPECT_EQ(subviewsOf(*window), std::vector<std::shared_ptr<UIView>>{navigation->view()});
  EXPECT_EQ(navigation->view()->frame(), window->bounds());
  EXPECT_EQ(root->view()->superview(), navigation->view());
  EXPECT_EQ(root->view()->window(), window);
}

// On a visible window the new root's view replaces the old one, which is taken out of the window;
// the journal shows each view loaded once, first before second.
TEST_F(WindowNavigationTest, ReplacingTheRootOfAVisibleWindowSwapsViews) {
  auto window = UIWindow::initWithFrame(CGRectMake(0, 0, 390, 844));
  auto first = std::make_shared<RecordingController>("first");
  auto second = std::make_shared<RecordingController>("second");
  window->setRootViewController(first);
  window->makeKeyAndVisible();
  window->setRootViewController(second);
  EXPECT_EQ(subviewsOf(*window), std::vector<std::shared_ptr<UIView>>{second->view()});
  EXPECT_EQ(first->view()->superview(), nullptr);
  EXPECT_EQ(journal(), (std::vector<std::string>{"first:viewDidLoad", "second:viewDidLoad"}));
}

// The navigation view is loaded before the push, so the check sees the push change an already
// loaded view.
TEST_F(WindowNavigationTest, StackShowsItsTopController) {
  auto root = std::make_shared<UIViewController>();
  auto next = std::make_shared<UIViewController>();
  auto navigation = UINavigationController::initWithRootViewController(root);
  navigation->view();
  navigation->pushViewController(next, true);
  EXPECT_EQ(navigation->topViewController(), next);
  // Only the top controller's view is a subview of the navigation view.
  EXPECT_EQ(subviewsOf(*navigation->view()), std::vector<std::shared_ptr<UIView>>{next->view()});
  EXPECT_EQ(next->navigationController(), navigation);

  EXPECT_EQ(navigation->popViewControllerAnimated(true), next);
  EXPECT_EQ(navigation->popViewControllerAnimated(true), nullptr);  // the root stays
  EXPECT_EQ(next->navigationController(), nullptr);
  EXPECT_EQ(subviewsOf(*navigation->view()), std::vector<std::shared_ptr<UIView>>{root->view()});
  // Pushing a controller already in the stack, null or another navigation controller throws
  // std::invalid_argument and leaves the stack at the root alone.
  EXPECT_THROW(navigation->pushViewController(root, false), std::invalid_argument);
  EXPECT_THROW(navigation->pushViewController(nullptr, false), std::invalid_argument);
  EXPECT_THROW(navigation->pushViewController(std::make_shared<UINavigationController>(), false),
               std::invalid_argument);
  EXPECT_EQ(navigation->viewControllers().size(), 1u);
}

// Stack members do not keep their navigation controller alive: when its last owner goes, root's
// navigationController() becomes null while the test still holds root.
TEST_F(WindowNavigationTest, NavigationControllerHoldsItsStackAndItsParentIsWeak) {
  std::weak_ptr<UINavigationController> weakNavigation;
  auto root = std::make_shared<UIViewController>();
  {
    auto navigation = UINavigationController::initWithRootViewController(root);
    weakNavigation = navigation;
    EXPECT_EQ(root->navigationController(), navigation);
  }
  EXPECT_TRUE(weakNavigation.expired());
  EXPECT_EQ(root->navigationController(), nullptr);
}

// The navigation controller is made by class name and initialized by selector;
// setNavigationBarHidden: goes to the object root reports, and the next query shows it is the same
// one.
TEST_F(WindowNavigationTest, NavigationBarHiddenFlagAndRuntimeFace) {
  auto root = std::make_shared<UIViewController>();
  objc::Id navigation = objc::Runtime::shared().createInstance("UINavigationController");
  objc::send(navigation, "initWithRootViewController:", root);
  EXPECT_EQ(objc::send(navigation, "topViewController").as<UIViewController>(), root);
  EXPECT_EQ(objc::send(navigation, "isNavigationBarHidden"), objc::Value(false));
  objc::send(root->navigationController(), "setNavigationBarHidden:", true);
  EXPECT_EQ(objc::send(navigation, "isNavigationBarHidden"), objc::Value(true));
  // The platform's rotation answers, reachable by selector.
  EXPECT_EQ(objc::send(navigation, "shouldAutorotate"), objc::Value(true));
  EXPECT_EQ(objc::send(navigation, "supportedInterfaceOrientations"),
            objc::Value(UIInterfaceOrientationMaskAllButUpsideDown));
}

}  // namespace
}  // namespace uikit
