#pragma once
// What runs the engine's app. The stand-in engine reads the app bundle and the module
// configuration itself; running the app (its script) belongs to an app runner that a
// library installs when it loads (the script engine does). Without a runner the engine's app
// has nothing to do: it finishes, with status 0, on a turn of the main loop after the start.
//
// The engine calls the runner without holding its lock: engineInitialized on the thread that
// initialises the engine, engineStarted and engineDestroyed on the main thread. Installing is
// thread-safe; the runner stays for the process's life.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "platform/host/app_manifest.h"

namespace host {

struct AppLaunch {
  // The bundle folder the engine read; none when there is no bundle at all.
  std::optional<std::filesystem::path> bundle;
  // Its manifest; empty when it was missing or malformed (then a problem says why).
  AppManifest manifest;
};

class AppRunner {
 public:
  virtual ~AppRunner() = default;

  // In initializeEngine, once the bundle is read and before any hook class is made. The
  // problems the engine found are in EngineControl::problems() once it has returned.
  virtual void engineInitialized(const AppLaunch& launch) = 0;
  // In startEngine. The runner calls `finished` once, on the main thread, with the app's
  // exit status when the app has finished.
  virtual void engineStarted(std::function<void(int status)> finished) = 0;
  // In destroyEngine.
  virtual void engineDestroyed() = 0;
};

// Replaces the process's runner; null removes it.
void installAppRunner(std::shared_ptr<AppRunner> runner);
std::shared_ptr<AppRunner> installedAppRunner();

}  // namespace host
