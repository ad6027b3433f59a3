// A category replacing the navigation controller's rotation answers is process-wide and
// permanent, so these cases live in their own test program, and only a process's first
// case sees the controller without it.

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
using test::UIKitTest;

// What the category reads on every question, as a shell reads its engine's settings.
bool orientationLocked = false;

struct LandscapeController : RecordingController {
  using RecordingController::RecordingController;
  UIInterfaceOrientationMask supportedInterfaceOrientations() override {
    return UIInterfaceOrientationMaskLandscape;
  }
};

void addRotationCategory() {
  static std::once_flag once;
  std::call_once(once, [] {
    objc::Runtime::shared().addCategory(
        "UINavigationController", "TestRotation",
        {{"shouldAutorotate",
          [](const objc::Id&, objc::Args) { return objc::Value(!orientationLocked); }},
         {"supportedInterfaceOrientations", [](const objc::Id& self, objc::Args) {
            auto top = std::static_pointer_cast<UINavigationController>(self)->topViewController();
            return objc::Value(top ? top->supportedInterfaceOrientations()
                                   : UIInterfaceOrientationMaskPortrait);
          }}});
  });
}

class NavigationCategoryTest : public UIKitTest {
 protected:
  void SetUp() override {
    UIKitTest::SetUp();
    orientationLocked = false;
  }
};

TEST_F(NavigationCategoryTest, CategoryAnswersForEveryNavigationControllerEverywhere) {
  auto earlier = std::make_shared<UINavigationController>();
  // UIKit's own answers, unless an earlier test of this process has added the category.
  if (objc::Runtime::shared().categoriesOf("UINavigationController").empty()) {
    EXPECT_TRUE(earlier->shouldAutorotate());
    EXPECT_EQ(earlier->supportedInterfaceOrientations(),
              UIInterfaceOrientationMaskAllButUpsideDown);
  }

  addRotationCategory();
  auto later = UINavigationController::initWithRootViewController(
      std::make_shared<LandscapeController>("top"));
  orientationLocked = true;
  for (const auto& navigation : {earlier, later}) {
    EXPECT_FALSE(navigation->shouldAutorotate());
    EXPECT_EQ(objc::send(navigation, "shouldAutorotate"), objc::Value(false));
  }
  EXPECT_EQ(earlier->supportedInterfaceOrientations(), UIInterfaceOrientationMaskPortrait);
  EXPECT_EQ(later->supportedInterfaceOrientations(), UIInterfaceOrientationMaskLandscape);
  EXPECT_EQ(objc::send(later, "supportedInterfaceOrientations"),
            objc::Value(UIInterfaceOrientationMaskLandscape));
}

TEST_F(NavigationCategoryTest, UIKitsRotationHearsTheCategory) {
  addRotationCategory();
  auto top = std::make_shared<LandscapeController>("top");
  auto window = UIWindow::initWithFrame(CGRectMake(0, 0, 390, 844));
  window->setRootViewController(UINavigationController::initWithRootViewController(top));
  window->makeKeyAndVisible();
  auto app = UIApplication::sharedApplication();
  journal().clear();

  orientationLocked = true;
  OperatingSystem::rotate(UIInterfaceOrientationLandscapeRight);
  pump();
  EXPECT_EQ(app->statusBarOrientation(), UIInterfaceOrientationPortrait);

  orientationLocked = false;
  OperatingSystem::rotate(UIInterfaceOrientationLandscapeRight);
  pump();
  EXPECT_EQ(app->statusBarOrientation(), UIInterfaceOrientationLandscapeRight);

  // The top controller supports landscape only, and the category passes that on.
  OperatingSystem::rotate(UIInterfaceOrientationPortrait);
  pump();
  EXPECT_EQ(app->statusBarOrientation(), UIInterfaceOrientationLandscapeRight);
  EXPECT_EQ(journal(), std::vector<std::string>{"top:willAnimateRotation:3:0.3"});
}

}  // namespace
}  // namespace uikit
