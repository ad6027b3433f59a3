// The manage-subscriptions sheet over a window scene of the app, shown from the main actor.

#include <utility>

#include "modules/purchase/answer_texts.h"
#include "modules/purchase/store_outcome.h"
#include "modules/purchase/velto_sk2_native.h"
#include "platform/concurrency/task.h"
#include "platform/storekit/app_store.h"
#include "platform/uikit/application.h"
#include "platform/uikit/scene.h"

namespace tollbook {

namespace {

asio::awaitable<std::string> showSheet(std::shared_ptr<uikit::UIWindowScene> scene) {
  StoreOutcome<void> shown = co_await awaitStore(storekit::AppStore::showManageSubscriptions(scene),
                                                 failures::kShowManageFailed);
  if (shown.failed())
    co_return std::move(shown).failureAnswer();
  co_return VeltoSK2Native::answerText(objc::Dictionary{{"code", 0}, {"message", "ok"}});
}

}  // namespace

std::shared_ptr<uikit::UIWindowScene> VeltoSK2Native::currentScene() {
  // UIKit lets any thread read the connected scenes and their states.
  std::vector<std::shared_ptr<uikit::UIScene>> scenes =
      uikit::UIApplication::sharedApplication()->connectedScenes();
  for (const auto& scene : scenes) {
    auto windowScene = std::dynamic_pointer_cast<uikit::UIWindowScene>(scene);
    if (windowScene &&
        windowScene->activationState() == uikit::UISceneActivationStateForegroundActive)
      return windowScene;
  }
  // Otherwise only the first scene is considered, whatever its state.
  if (scenes.empty())
    return nullptr;
  return std::dynamic_pointer_cast<uikit::UIWindowScene>(scenes.front());
}

void VeltoSK2Native::showManageSubscriptions(AnswerClosure answer) {
  std::shared_ptr<uikit::UIWindowScene> scene = currentScene();
  if (!scene) {
    std::move(answer)(failJSON(failures::kNoActiveWindowScene));
    return;
  }
  // On the main actor the delivery answers directly, where the task resumes.
  concurrency::spawnOnMainActor(answerWhenDone(showSheet(std::move(scene)), std::move(answer)));
}

}  // namespace tollbook
