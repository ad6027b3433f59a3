#pragma once
// The app runner this library installs in the stand-in engine when it loads: the engine's
// start runs the app bundle's script, as a host loads its first page.
//
// The app bundle is a folder:
//   manifest.json  the app (first app identifier, the shell's settings, the device)  required
//   modules.json   script module name -> class, hook classes, options classes      optional
//   app.js         the app's script, run once at engine start                       required
// and later the configuration files the other stand-ins read (the store's products, the
// Firebase app), each named by its stand-in.
//
// At initialisation the runner applies the manifest's device (system version, idiom, device
// generation), lets each sim section read its stand-in's files from the bundle (see
// sim_registry.h; a file it cannot use is a bundle problem), and adds the host's push support
// to the application delegate's class (remote notifications, device tokens and registration
// failures become system events 7, 8 and 9).
// At start it checks the bundle; a problem (missing file, bad JSON, unknown class, a script
// that does not compile) is reported and the app finishes with status 2. Otherwise app.js
// runs, and the app finishes:
//   - with the status given to sim.exit(code);
//   - with status 1 at the first uncaught script error (reported with its stack);
//   - with status 0 once nothing more can happen: no main-queue block, no running task, no
//     script timer and no pending work any stand-in registered (dispatch's pending probes,
//     such as a user interaction the stand-in is waiting for) for a few turns in a row.
// The engine's finished handler then ends the application (the program's launch code
// terminates it with that status). destroyEngine releases the script engine.
//
// Main thread only, as the engine's start and destruction are.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/host/app_runner.h"

namespace script {

class ScriptEngine;

class BundleRunner : public host::AppRunner, public std::enable_shared_from_this<BundleRunner> {
 public:
  // The runner installed when the library loaded.
  static std::shared_ptr<BundleRunner> shared();

  void engineInitialized(const host::AppLaunch& launch) override;
  void engineStarted(std::function<void(int status)> finished) override;
  void engineDestroyed() override;

  // The script engine of the current run; null before the start and after destruction.
  std::shared_ptr<ScriptEngine> engine() const { return engine_; }

 private:
  std::vector<std::string> checkBundle();
  void finish(int status);
  void watchForIdle();
  void checkIdle();

  std::optional<std::filesystem::path> bundle_;
  std::vector<std::string> problems_;  // found at initialisation
  std::function<void(int)> finished_;
  bool finishing_ = false;
  std::shared_ptr<ScriptEngine> engine_;
  struct IdleWatch;
  std::shared_ptr<IdleWatch> idle_;
};

}  // namespace script
