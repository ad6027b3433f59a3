// The manage-subscriptions sheet: which scene it is shown over, and its answers.

#include <gtest/gtest.h>

#include "modules/purchase/tests/purchase_test_support.h"
#include "modules/purchase/velto_sk2_native.h"
#include "platform/foundation/error.h"
#include "platform/uikit/operating_system.h"
#include "platform/uikit/scene.h"

namespace tollbook::test {
namespace {

using storekit::StoreTestSession;
using uikit::UIScene;
using uikit::UIWindowScene;

class ManageSubscriptionsTest : public PurchaseModuleTest {
 protected:
  // Sends the show request with a fresh callback, waits for its single answer, and checks that the
  // answer arrived on the main thread.
  objc::Dictionary show() {
    auto callback = newCallback();
    send("s_sk2ShowManageSubscriptionsByJs:", callback);
    objc::Dictionary answer = onlyAnswer(*callback);
    // Indexing calls()[0] relies on onlyAnswer having already waited for the first call and
    // checked that only one came.
    EXPECT_TRUE(callback->calls()[0].onMainThread);
    return answer;
  }
};

TEST_F(ManageSubscriptionsTest, TheSceneIsTheFirstActiveWindowSceneElseTheFirstIfItIsOne) {
  auto activeWindow =
      std::make_shared<UIWindowScene>(uikit::UISceneActivationStateForegroundActive);
  auto backgroundWindow = std::make_shared<UIWindowScene>(uikit::UISceneActivationStateBackground);
  auto inactiveWindow =
      std::make_shared<UIWindowScene>(uikit::UISceneActivationStateForegroundInactive);
  auto activeOther = std::make_shared<UIScene>(uikit::UISceneActivationStateForegroundActive);
  // One row per scene list: the name is streamed on failure, and chosen is the scene currentScene
  // must return, or null.
  struct Case {
    const char* name;
    std::vector<std::shared_ptr<UIScene>> scenes;
    std::shared_ptr<UIWindowScene> chosen;
  };
  // Traced rule: in "active window later" the background window and the non-window scene are
  // passed over for the active window; with no active window scene the first scene is taken only
  // if it is a window scene, so "first is no window scene" gives null even though a window scene
  // follows it.
  const std::vector<Case> cases = {
      {"no scenes", {}, nullptr},
      {"active window later", {backgroundWindow, activeOther, activeWindow}, activeWindow},
      {"active window first", {activeWindow, backgroundWindow}, activeWindow},
      {"one background window", {backgroundWindow}, backgroundWindow},
      {"first of two inactive windows", {inactiveWindow, backgroundWindow}, inactiveWindow},
      {"first is no window scene", {activeOther, backgroundWindow}, nullptr},
  };
  for (const Case& c : cases) {
    // Each case replaces the connected scene list, so one row's scenes never carry into the next.
    uikit::OperatingSystem::setConnectedScenes(c.scenes);
    EXPECT_EQ(VeltoSK2Native::currentScene(), c.chosen) << c.name;
  }
}

TEST_F(ManageSubscriptionsTest, WithoutASceneTheAnswerComesAtOnce) {
  // Neither set yields a scene: the first is empty, and the second has no active window scene and
  // starts with a scene that is no window scene.
  const std::vector<std::vector<std::shared_ptr<UIScene>>> sceneSets = {
      {},
      {std::make_shared<UIScene>(uikit::UISceneActivationStateForegroundActive),
       std::make_shared<UIWindowScene>(uikit::UISceneActivationStateForegroundInactive)}};
  for (const auto& scenes : sceneSets) {
    uikit::OperatingSystem::setConnectedScenes(scenes);
    auto callback = newCallback();
    send("s_sk2ShowManageSubscriptionsByJs:", callback);
    // The count is checked straight after send, without pumping, to show that the no-scene answer
    // is given synchronously; the streamed size tells which set failed.
    ASSERT_EQ(callback->callCount(), 1u) << scenes.size();
    EXPECT_EQ(onlyAnswer(*callback),
              (objc::Dictionary{{"code", -7}, {"message", "no_active_window_scene"}}));
  }
  // Neither set ever asked the store to present the sheet.
  EXPECT_TRUE(StoreTestSession::manageSubscriptionsScenes().empty());
}

TEST_F(ManageSubscriptionsTest, TheSheetIsShownOverTheSceneAndItsOutcomeAnswered) {
  // A background window scene is still chosen, because it is the only connected scene.
  auto scene = std::make_shared<UIWindowScene>(uikit::UISceneActivationStateBackground);
  uikit::OperatingSystem::setConnectedScenes({scene});
  EXPECT_EQ(show(), (objc::Dictionary{{"code", 0}, {"message", "ok"}}));

  // The failure applies only to the next show; its description follows "show_manage_failed: " in
  // the answer, with code -1.
  StoreTestSession::failNextManageSubscriptions(
      foundation::NSError::make("SKErrorDomain", 0, "The sheet could not be shown."));
  EXPECT_EQ(show(),
            (objc::Dictionary{{"code", -1},
                              {"message", "show_manage_failed: The sheet could not be shown."}}));
  // Both shows, the successful one and the failed one, were presented over the same scene.
  EXPECT_EQ(StoreTestSession::manageSubscriptionsScenes(),
            (std::vector<std::shared_ptr<UIWindowScene>>{scene, scene}));
  // Neither outcome writes a module log line.
  EXPECT_TRUE(moduleLog().empty());
}

}  // namespace
}  // namespace tollbook::test
