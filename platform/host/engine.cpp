/*
 * Implements HostEngine over one process-wide EngineState guarded by engineMutex. Every entry
 * point first records an EngineCall in the state, so EngineControl can replay what the engine was
 * asked. initializeEngine finds the bundle, reads its manifest and modules.json, and publishes the
 * bundle settings. It then tells the installed AppRunner, builds and loads a ModuleHost, and
 * relays the launch. Calls out to the runner, modules and handlers are made with the lock
 * released, after copying what they need out of the state.
 */
#include "host/engine.h"

#include <utility>

#include "host/host_error.h"
#include "platform/dispatch/main_queue.h"
#include "platform/foundation/log.h"
#include "platform/host/app_manifest.h"
#include "platform/host/app_runner.h"
#include "platform/host/engine_state.h"
#include "platform/host/host_arguments.h"
#include "platform/host/host_classes.h"

namespace host {

namespace detail {
// Never destroyed: hooks and the shell may reach the engine until the process ends.
std::mutex& engineMutex() {
  static auto* mutex = new std::mutex();
  return *mutex;
}
EngineState& engineState() {
  static auto* state = new EngineState();
  return *state;
}
}  // namespace detail

namespace {

using detail::EngineState;

// Callers must hold engineMutex. The thread is stamped here, so a test can check which calls came
// on the main thread.
void record(EngineState& state, EngineCall call) {
  call.onMainThread = dispatch::isMainThread();
  state.calls.push_back(std::move(call));
}

// The main bundle: the folder "app" next to the program, when there is one.
std::optional<std::filesystem::path> defaultBundle() {
  // Uses the error_code overloads, so a missing link or folder yields none instead of an
  // exception.
  std::error_code ec;
  auto program = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec)
    return std::nullopt;
  auto folder = program.parent_path() / "app";
  if (!std::filesystem::is_directory(folder, ec))
    return std::nullopt;
  return folder;
}

struct BundleContents {
  AppManifest manifest;
  ModuleConfiguration configuration;
  std::vector<std::string> problems;
};

// Reads what it can; each unreadable or malformed file becomes a problem and counts as absent.
BundleContents readBundle(const std::optional<std::filesystem::path>& bundle,
                          const std::optional<ModuleConfiguration>& configuration) {
  // A configuration given through EngineControl replaces modules.json, which is then not read at
  // all. The manifest is still read from the bundle.
  BundleContents contents;
  if (configuration)
    contents.configuration = *configuration;
  if (!bundle)
    return contents;
  try {
    if (auto manifest = AppManifest::load(*bundle / "manifest.json")) {
      contents.manifest = std::move(*manifest);
    }
  } catch (const HostError& e) {
    contents.problems.push_back(e.what());
  }
  if (configuration)
    return contents;
  try {
    if (auto loaded = ModuleConfiguration::load(*bundle / "modules.json")) {
      contents.configuration = std::move(*loaded);
    }
  } catch (const HostError& e) {
    contents.problems.push_back(e.what());
  }
  return contents;
}

// The event is recorded even with no module host, in which case the result is false. The host
// pointer is copied under the lock so relaySystemEvent runs unlocked.
bool sendEvent(int code, objc::Value object, bool classLevel) {
  auto& state = detail::engineState();
  std::shared_ptr<ModuleHost> modules;
  {
    std::lock_guard lock(detail::engineMutex());
    record(state, {.kind = EngineCallKind::SystemEvent,
                   .code = code,
                   .object = object,
                   .classLevel = classLevel});
    modules = state.moduleHost;
  }
  return modules && modules->relaySystemEvent(code, object);
}

}  // namespace

// Only the first call does any work. Later calls are still recorded, then return false without
// touching the bundle or modules.
bool HostEngine::initializeEngine(std::optional<objc::Dictionary> launchOptions, int runMode,
                                  std::shared_ptr<HostEngineDelegate> delegate) {
  ensureHostClassesRegistered();
  auto& state = detail::engineState();
  bool bundleSet = false;
  std::optional<std::filesystem::path> bundle;
  std::optional<ModuleConfiguration> configuration;
  {
    std::lock_guard lock(detail::engineMutex());
    record(state, {.kind = EngineCallKind::Initialize,
                   .launchOptions = launchOptions,
                   .runMode = runMode,
                   .delegate = delegate});
    if (state.initialized)
      return false;
    state.initialized = true;
    state.delegate = delegate;
    bundleSet = state.bundleSet;
    bundle = state.bundle;
    configuration = state.configuration;
  }

  std::vector<std::string> argumentProblems;
  // setAppBundle takes precedence over --app even when it set no bundle. A --app folder that does
  // not exist is still used as the bundle path, with a problem added.
  if (!bundleSet) {
    // The program's --app names another bundle than the main one.
    HostArguments arguments = HostArguments::current();
    argumentProblems = arguments.problems;
    bundle = arguments.appBundle ? arguments.appBundle : defaultBundle();
    std::error_code ec;
    if (arguments.appBundle && !std::filesystem::is_directory(*arguments.appBundle, ec)) {
      argumentProblems.push_back("--app " + arguments.appBundle->string() + ": no such folder");
    }
  }
  BundleContents contents = readBundle(bundle, configuration);
  // Argument problems go first, so problems() lists them before the manifest and modules.json
  // problems.
  contents.problems.insert(contents.problems.begin(), argumentProblems.begin(),
                           argumentProblems.end());
  {
    // Settings are in place before any hook runs: a hook may read them.
    std::lock_guard lock(detail::engineMutex());
    state.bundleSettings = contents.manifest.settings;
    state.bundleFirstAppID = contents.manifest.firstAppID;
  }
  // Runs after the settings are published and before the ModuleHost is built, so the runner can
  // read settings() but no hook class exists yet.
  if (auto runner = installedAppRunner())
    runner->engineInitialized({.bundle = bundle, .manifest = contents.manifest});
  auto modules = std::make_shared<ModuleHost>(std::move(contents.configuration));
  for (auto& problem : modules->load())
    contents.problems.push_back(std::move(problem));
  {
    std::lock_guard lock(detail::engineMutex());
    state.moduleHost = modules;
    // Problems become visible through EngineControl::problems only here, once module loading has
    // added its own.
    state.problems = contents.problems;
  }
  for (const auto& problem : contents.problems) {
    foundation::NSLog("HostEngine: %@", {problem});
  }
  modules->relayLaunch(launchOptions);
  // True only when nothing at all went wrong, including argument and module-load problems.
  return contents.problems.empty();
}

std::shared_ptr<HostEngine> HostEngine::sharedEngine() {
  // Never destroyed: the shell may ask for it until the process ends.
  static auto* engine = new std::shared_ptr<HostEngine>(new HostEngine());
  return *engine;
}

void HostEngine::destroyEngine() {
  auto& state = detail::engineState();
  std::shared_ptr<ModuleHost> released;
  {
    std::lock_guard lock(detail::engineMutex());
    record(state, {.kind = EngineCallKind::Destroy});
    // Moving the host out makes moduleHost() null from now on. The runner is told before the local
    // copy releases the hooks at return.
    released = std::move(state.moduleHost);
  }
  if (auto runner = installedAppRunner())
    runner->engineDestroyed();
  // The hook classes go here, outside the lock.
}

bool HostEngine::sendSystemEvent(int code, objc::Value object) {
  return sendEvent(code, std::move(object), /*classLevel=*/true);
}

void HostEngine::startEngine() {
  auto& state = detail::engineState();
  std::function<void(int)> appFinished;
  {
    std::lock_guard lock(detail::engineMutex());
    record(state, {.kind = EngineCallKind::Start});
    // Read now for the default app. The runner path instead reads the handler again when the app
    // finishes.
    appFinished = state.appFinishedHandler;
  }
  // With no runner, the handler taken at start is posted with mainAsync and status 0, so it runs
  // on a later turn of the main loop, never inside startEngine.
  if (auto runner = installedAppRunner()) {
    // The handler in place when the app finishes is the one told.
    runner->engineStarted([](int status) {
      std::function<void(int)> handler;
      {
        std::lock_guard lock(detail::engineMutex());
        handler = detail::engineState().appFinishedHandler;
      }
      if (handler)
        handler(status);
    });
    return;
  }
  // The default app has nothing to do, so it has finished as soon as it started.
  if (appFinished)
    dispatch::mainAsync([appFinished = std::move(appFinished)] { appFinished(0); });
}

bool HostEngine::sendSystemEventOnInstance(int code, objc::Value object) {
  return sendEvent(code, std::move(object), /*classLevel=*/false);
}

std::shared_ptr<const HostSettings> HostEngine::settings() const {
  auto& state = detail::engineState();
  std::lock_guard lock(detail::engineMutex());
  // The overridden flag keeps "overridden to none" apart from "not overridden", so
  // overrideSettings(nullopt) hides the bundle's settings.
  return state.settingsOverridden ? state.settingsOverride : state.bundleSettings;
}

std::optional<std::string> HostEngine::firstAppID() const {
  auto& state = detail::engineState();
  std::lock_guard lock(detail::engineMutex());
  return state.firstAppIDOverridden ? state.firstAppIDOverride : state.bundleFirstAppID;
}

void HostEngine::attachContainerView(std::shared_ptr<uikit::UIView> view) {
  auto& state = detail::engineState();
  // Declared before the lock so the old view is released after unlocking. Setting the same view
  // again leaves it held through the new pointer.
  std::shared_ptr<uikit::UIView> previous;  // released outside the lock
  std::lock_guard lock(detail::engineMutex());
  record(state, {.kind = EngineCallKind::AttachContainerView, .view = view});
  previous = std::exchange(state.containerView, std::move(view));
}

void HostEngine::attachPresentingController(std::shared_ptr<uikit::UIViewController> controller) {
  auto& state = detail::engineState();
  std::shared_ptr<uikit::UIViewController> previous;  // released outside the lock
  std::lock_guard lock(detail::engineMutex());
  record(state, {.kind = EngineCallKind::AttachPresentingController, .controller = controller});
  previous = std::exchange(state.presentingController, std::move(controller));
}

// Only recorded, with no other effect.
void HostEngine::showLoadingScreen() {
  auto& state = detail::engineState();
  std::lock_guard lock(detail::engineMutex());
  record(state, {.kind = EngineCallKind::ShowLoadingScreen});
}

bool HostEngine::isOrientationLocked() const {
  auto& state = detail::engineState();
  std::lock_guard lock(detail::engineMutex());
  return state.orientationLocked;
}

}  // namespace host
