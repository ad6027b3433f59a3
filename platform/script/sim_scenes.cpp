#include "platform/script/sim_scenes.h"

#include <array>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

#include "platform/script/sim_fields.h"
#include "platform/uikit/application.h"
#include "platform/uikit/operating_system.h"
#include "platform/uikit/scene.h"

namespace script {

namespace {

using uikit::OperatingSystem;
using uikit::UIApplication;
using uikit::UISceneActivationState;

constexpr std::array<std::pair<std::string_view, UISceneActivationState>, 4> kStates = {{
    {"foregroundActive", uikit::UISceneActivationStateForegroundActive},
    {"foregroundInactive", uikit::UISceneActivationStateForegroundInactive},
    {"background", uikit::UISceneActivationStateBackground},
    {"unattached", uikit::UISceneActivationStateUnattached},
}};

UISceneActivationState stateNamed(const std::string& name) {
  for (const auto& [known, state] : kStates) {
    if (known == name)
      return state;
  }
  throw std::invalid_argument("unknown scene state '" + name +
                              "' (known: foregroundActive, foregroundInactive, background, "
                              "unattached)");
}

objc::Value stateName(UISceneActivationState state) {
  for (const auto& [name, known] : kStates) {
    if (known == state)
      return name;
  }
  return state;
}

objc::Value scenes(const objc::ArgumentReader&) {
  objc::Array list;
  for (const auto& scene : UIApplication::sharedApplication()->connectedScenes()) {
    bool window = std::dynamic_pointer_cast<uikit::UIWindowScene>(scene) != nullptr;
    list.push_back(
        objc::Dictionary{{"window", window}, {"state", stateName(scene->activationState())}});
  }
  return list;
}

objc::Value connectScene(const objc::ArgumentReader& in) {
  auto fields = SimFields::optional(in, 0, "the scene", {"window", "state"});
  bool window = !fields.has("window") || fields.flag("window");
  auto name = fields.optionalText("state");
  UISceneActivationState state =
      name ? stateNamed(*name)
           : OperatingSystem::sceneStateFor(UIApplication::sharedApplication()->applicationState());
  std::shared_ptr<uikit::UIScene> scene = window ? std::make_shared<uikit::UIWindowScene>(state)
                                                 : std::make_shared<uikit::UIScene>(state);
  OperatingSystem::connectScene(std::move(scene));
  return {};
}

objc::Value disconnectScene(const objc::ArgumentReader& in) {
  auto connected = UIApplication::sharedApplication()->connectedScenes();
  if (in.isAbsent(0)) {
    for (const auto& scene : connected)
      OperatingSystem::disconnectScene(scene);
    return {};
  }
  std::int64_t index = simNumber<std::int64_t>(in, 0, "the scene's place");
  if (index < 0 || static_cast<std::size_t>(index) >= connected.size()) {
    throw std::invalid_argument("there is no scene at place " + std::to_string(index) + " (" +
                                std::to_string(connected.size()) + " connected)");
  }
  OperatingSystem::disconnectScene(connected[static_cast<std::size_t>(index)]);
  return {};
}

}  // namespace

void addSceneFunctions(SimSection& os) {
  os.add("scenes", scenes)
      .add("connectScene", connectScene)
      .add("disconnectScene", disconnectScene);
}

}  // namespace script
