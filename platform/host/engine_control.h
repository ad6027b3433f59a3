#pragma once
// Control face of the stand-in engine, for tests and the simulator: what the engine was asked,
// in order; where it reads its app bundle; settings, first app and module configuration in
// place of the bundle's; the orientation lock; and the engine's own requests to its delegate,
// made as the engine makes them (only operations the delegate implements).
// Thread-safe; the delegate requests are to be made on the main thread, as the engine would.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/engine_delegate.h"
#include "host/host_settings.h"
#include "platform/host/module_configuration.h"
#include "platform/objc/value.h"

namespace uikit {
class UIView;
class UIViewController;
}  // namespace uikit

namespace host {

class ModuleHost;

enum class EngineCallKind {
  Initialize,
  SystemEvent,
  AttachContainerView,
  AttachPresentingController,
  ShowLoadingScreen,
  Start,
  Destroy,
};

// One call the engine received. Only the fields of its kind are set.
struct EngineCall {
  EngineCallKind kind = EngineCallKind::Initialize;
  bool onMainThread = false;
  // Initialize
  std::optional<objc::Dictionary> launchOptions;
  int runMode = 0;
  std::weak_ptr<HostEngineDelegate> delegate;
  // SystemEvent
  int code = 0;
  objc::Value object;
  bool classLevel = false;
  // AttachContainerView, AttachPresentingController
  std::shared_ptr<uikit::UIView> view;
  std::shared_ptr<uikit::UIViewController> controller;
};

class EngineControl {
 public:
  // Back to a fresh, uninitialised engine with no overrides; hook classes are released.
  static void reset();

  // The folder whose manifest.json and modules.json the engine reads when it is initialised;
  // none for no bundle. Unless set, the folder "app" next to the program, as the main bundle.
  static void setAppBundle(std::optional<std::filesystem::path> folder);
  // Used in place of the bundle's modules.json at the next initialisation.
  static void setModuleConfiguration(ModuleConfiguration configuration);
  // Settings in place of the bundle's; none makes the engine have no settings at all.
  static void overrideSettings(std::optional<HostSettings::Values> values);
  static void overrideFirstAppID(std::optional<std::string> appID);
  static void setOrientationLocked(bool locked);
  // Runs on the main thread once the engine's app has finished. The stand-in's default app has
  // nothing to do: it finishes as soon as the engine starts, so the handler runs on a later
  // turn of the main loop after startEngine. The program uses it to end the run; none (the
  // default) does nothing.
  static void setAppFinishedHandler(std::function<void()> handler);
  // The same, told the app's exit status: 0 for the default app; an app runner's own
  // status otherwise (see app_runner.h).
  static void setAppFinishedHandler(std::function<void(int status)> handler);

  static std::vector<EngineCall> calls();
  static std::vector<EngineCallKind> callKinds();
  static std::vector<EngineCall> systemEvents();
  // The delegate given at initialisation, while it lives.
  static std::shared_ptr<HostEngineDelegate> delegate();
  static std::shared_ptr<uikit::UIView> containerView();
  static std::shared_ptr<uikit::UIViewController> presentingController();
  // The module machinery made at initialisation; null before it and after destroyEngine.
  static std::shared_ptr<ModuleHost> moduleHost();
  // The app bundle and configuration problems found at initialisation.
  static std::vector<std::string> problems();

  // The engine's requests to its delegate. A getter answers none, and a setter false, without
  // calling anything when there is no delegate or it does not implement the operation.
  static std::optional<bool> askStatusBarHidden();
  static bool requestStatusBarHidden(bool hidden);
  static std::optional<int> askStatusBarStyle();
  static bool requestStatusBarStyle(int style);
  static bool requestHomeIndicatorAutoHidden(bool hidden);
  static bool requestFullScreen(bool fullScreen);
};

}  // namespace host
