/*
 * Runs the app bundle's script over the engine's lifecycle. engineInitialized records the bundle,
 * applies the manifest's device settings and lets each registered sim section read its files,
 * keeping any problems. engineStarted checks the bundle and reads app.js; on any problem it
 * reports them and finishes with the bundle-problem status, otherwise it runs the script in a new
 * ScriptEngine and starts the idle watch. A run finishes only once: through the engine's onEnd, or
 * when the idle watch sees no pending work for several timer turns and ends the engine with 0. A
 * static initializer installs the shared runner when the library loads.
 */
#include "platform/script/bundle_runner.h"

#include <asio/steady_timer.hpp>

#include <chrono>

#include "host/engine.h"
#include "host/host_platform.h"
#include "platform/dispatch/main_queue.h"
#include "platform/foundation/file_manager.h"
#include "platform/host/engine_control.h"
#include "platform/host/host_arguments.h"
#include "platform/host/platform_control.h"
#include "platform/host/services_control.h"
#include "platform/script/diagnostics.h"
#include "platform/script/host_push_support.h"
#include "platform/script/script_engine.h"
#include "platform/script/sim_registry.h"
#include "platform/uikit/application.h"
#include "platform/uikit/operating_system.h"

namespace script {

namespace {

constexpr const char* kManifestFile = "manifest.json";
constexpr const char* kScriptFile = "app.js";
// With kIdleTurnsToEnd at 3, an idle run ends about 6 ms after its last pending work.
constexpr auto kIdleCheckPeriod = std::chrono::milliseconds(2);
// Turns in a row with nothing outstanding before the run counts as over: work handed from
// another thread to the main queue shows up by the next turn.
constexpr int kIdleTurnsToEnd = 3;

std::optional<std::string> readFile(const std::filesystem::path& file) {
  return foundation::NSFileManager::defaultManager().contentsAtPath(file);
}

// A setting is applied only when the manifest gives it. A system version that setSystemVersion
// rejects with invalid_argument becomes a bundle problem instead of stopping initialisation, and
// any idiom other than "pad" means phone.
void applyDevice(const host::DeviceProfile& device, std::vector<std::string>& problems) {
  if (device.systemVersion) {
    try {
      uikit::OperatingSystem::setSystemVersion(*device.systemVersion);
    } catch (const std::invalid_argument&) {
      problems.push_back("app manifest: the device's systemVersion \"" + *device.systemVersion +
                         "\" is not a system version such as \"17.0\"");
    }
  }
  if (device.idiom) {
    uikit::OperatingSystem::setUserInterfaceIdiom(
        *device.idiom == "pad" ? uikit::UIUserInterfaceIdiomPad : uikit::UIUserInterfaceIdiomPhone);
  }
  if (device.osGeneration)
    host::ServicesControl::setOsGeneration(*device.osGeneration);
}

// The stand-ins read their own files from the bundle (the store's products, ...).
void launchSimSections(const std::filesystem::path& bundle, std::vector<std::string>& problems) {
  // Sections without a launch hook are skipped; a section that throws adds its message as a
  // problem, and the sections after it still launch.
  for (const auto& section : registeredSimSections()) {
    if (!section.launch)
      continue;
    try {
      section.launch(bundle);
    } catch (const std::exception& e) {
      problems.push_back(e.what());
    }
  }
}

}  // namespace

// One watch per run: the timer waits on the main queue's context, and idleTurns counts consecutive
// checks that found no pending work.
struct BundleRunner::IdleWatch {
  explicit IdleWatch(asio::io_context& context) : timer(context) {}
  asio::steady_timer timer;
  int idleTurns = 0;
};

std::shared_ptr<BundleRunner> BundleRunner::shared() {
  // Allocated once and never destroyed, so every caller gets the same instance, including the
  // installer below.
  static auto* runner = new std::shared_ptr<BundleRunner>(std::make_shared<BundleRunner>());
  return *runner;
}

// Resets per-launch state: problems found here wait in problems_ for checkBundle, and clearing
// finishing_ lets the new run finish.
void BundleRunner::engineInitialized(const host::AppLaunch& launch) {
  bundle_ = launch.bundle;
  problems_.clear();
  finishing_ = false;
  if (launch.manifest.device)
    applyDevice(*launch.manifest.device, problems_);
  std::error_code ec;
  // Sections read from the bundle only when it is a directory; a missing or non-directory bundle
  // is left for checkBundle to report.
  if (bundle_ && std::filesystem::is_directory(*bundle_, ec))
    launchSimSections(*bundle_, problems_);
  addHostPushSupport(uikit::UIApplication::sharedApplication()->delegate());
}

// Engine problems come first, then those from initialisation, then the bundle's own. With no path
// it stops there, a path that is not a directory adds nothing, and otherwise each required file
// that is not a regular file is named.
std::vector<std::string> BundleRunner::checkBundle() {
  std::vector<std::string> problems = host::EngineControl::problems();
  problems.insert(problems.end(), problems_.begin(), problems_.end());
  if (!bundle_) {
    problems.push_back(
        "there is no app bundle: no folder \"app\" next to the program, and no "
        "--app DIR");
    return problems;
  }
  std::error_code ec;
  if (!std::filesystem::is_directory(*bundle_, ec))
    return problems;  // the engine named it already
  for (const char* file : {kManifestFile, kScriptFile}) {
    if (!std::filesystem::is_regular_file(*bundle_ / file, ec))
      problems.push_back((*bundle_ / file).string() + " is missing");
  }
  return problems;
}

void BundleRunner::engineStarted(std::function<void(int status)> finished) {
  finished_ = std::move(finished);
  finishing_ = false;
  std::vector<std::string> problems = checkBundle();
  std::optional<std::string> source;
  if (problems.empty()) {
    // Reached only with no problems, which means bundle_ is set and is a directory.
    source = readFile(*bundle_ / kScriptFile);
    if (!source)
      problems.push_back("cannot read " + (*bundle_ / kScriptFile).string());
  }
  if (!problems.empty()) {
    for (const auto& problem : problems)
      reportDiagnostic("app bundle: " + problem);
    finish(kStatusBundleProblem);
    return;
  }

  // Until the script shows a screen of its own, the app's screen is the host's page.
  if (!host::HostPlatform::activeViewController()) {
    host::PlatformControl::setActiveViewController(host::EngineControl::presentingController());
  }
  // onEnd holds only a weak reference, so it does nothing once the runner is gone.
  std::weak_ptr<BundleRunner> self = weak_from_this();
  engine_ = ScriptEngine::create({
      .modules = host::EngineControl::moduleHost(),
      .trace = host::HostArguments::current().trace,
      .onEnd =
          [self](int status) {
            if (auto runner = self.lock())
              runner->finish(status);
          },
  });
  // The idle watch starts only when run returns true.
  if (engine_->run(*source, kScriptFile))
    watchForIdle();
}

void BundleRunner::engineDestroyed() {
  // Cancelling makes the pending wait complete with an error, which its handler ignores; resetting
  // idle_ also makes any late handler see a different watch.
  if (idle_)
    idle_->timer.cancel();
  idle_.reset();
  // engine_ is emptied first, so engine() returns null from here on.
  auto engine = std::move(engine_);
  // The block's captured copy keeps the engine alive until the main queue runs it, after the
  // script has returned.
  if (engine && engine->isRunningScript()) {
    // Destroyed from inside the script's own call: the heap goes once the script has returned.
    dispatch::mainAsync([engine] {});
  }
}

void BundleRunner::finish(int status) {
  // Only the first status counts; later calls from onEnd or the idle watch are dropped.
  if (finishing_)
    return;
  finishing_ = true;
  if (idle_)
    idle_->timer.cancel();
  // On a later turn: the script that ended the run may still be on the stack.
  dispatch::mainAsync([finished = finished_, status] {
    // The handler was copied into the block, so replacing finished_ in a later engineStarted does
    // not change which handler this run calls.
    if (finished)
      finished(status);
  });
}

void BundleRunner::watchForIdle() {
  idle_ = std::make_shared<IdleWatch>(dispatch::MainQueue::shared().context());
  checkIdle();
}

// Re-arms the timer for one more turn. For example, three expiries in a row with no pending work
// give idleTurns 1, 2 and 3 and end the engine with status 0, while any turn with work resets the
// count to 0.
void BundleRunner::checkIdle() {
  auto idle = idle_;
  if (!idle || finishing_)
    return;
  idle->timer.expires_after(kIdleCheckPeriod);
  idle->timer.async_wait([self = weak_from_this(), idle](const std::error_code& error) {
    auto runner = self.lock();
    // Stops on cancellation, on a runner that is gone, on a newer watch, or when the engine has
    // been released.
    if (error || !runner || runner->idle_ != idle || !runner->engine_)
      return;
    idle->idleTurns = dispatch::pendingWork().empty() ? idle->idleTurns + 1 : 0;
    if (idle->idleTurns >= kIdleTurnsToEnd) {
      runner->engine_->end(0);
      return;
    }
    runner->checkIdle();
  });
}

namespace {
// Runs during static initialisation when the library loads; the flag itself is never read.
[[maybe_unused]] const bool installed = [] {
  host::installAppRunner(BundleRunner::shared());
  return true;
}();
}  // namespace

}  // namespace script
