/*
 * Lets tests and the simulator steer and inspect the engine through the same EngineState and
 * engineMutex that HostEngine uses. Setters take effect at the next initializeEngine or settings
 * read. Getters return copies taken under the lock. Delegate requests fetch the live delegate
 * under the lock, then call it with the lock released, so a delegate may call back into the
 * engine.
 */
#include "platform/host/engine_control.h"

#include <utility>

#include "platform/host/engine_state.h"

namespace host {

namespace {

detail::EngineState& state() {
  return detail::engineState();
}

// The delegate when it implements `operation`, else null.
std::shared_ptr<HostEngineDelegate> delegateFor(HostEngineDelegate::Operation operation) {
  // delegate() takes and drops the lock, so the operation below runs unlocked.
  auto delegate = EngineControl::delegate();
  if (!delegate || !delegate->respondsToOperation(operation))
    return nullptr;
  return delegate;
}

}  // namespace

void EngineControl::reset() {
  // The fresh state is built before locking. After the swap, `fresh` holds the old state until the
  // function returns.
  detail::EngineState fresh;
  {
    std::lock_guard lock(detail::engineMutex());
    std::swap(state(), fresh);
  }
  // The old state (hook classes, views, delegate) is released here, outside the lock.
}

void EngineControl::setAppBundle(std::optional<std::filesystem::path> folder) {
  std::lock_guard lock(detail::engineMutex());
  // The flag makes setAppBundle(nullopt) mean no bundle at all, rather than falling back to the
  // folder next to the program.
  state().bundleSet = true;
  state().bundle = std::move(folder);
}

void EngineControl::setModuleConfiguration(ModuleConfiguration configuration) {
  std::lock_guard lock(detail::engineMutex());
  state().configuration = std::move(configuration);
}

void EngineControl::overrideSettings(std::optional<HostSettings::Values> values) {
  std::lock_guard lock(detail::engineMutex());
  state().settingsOverridden = true;
  // nullopt still sets the flag, so settings() then answers null whatever the bundle holds.
  state().settingsOverride = values ? std::make_shared<const HostSettings>(*values) : nullptr;
}

void EngineControl::overrideFirstAppID(std::optional<std::string> appID) {
  std::lock_guard lock(detail::engineMutex());
  state().firstAppIDOverridden = true;
  state().firstAppIDOverride = std::move(appID);
}

void EngineControl::setOrientationLocked(bool locked) {
  std::lock_guard lock(detail::engineMutex());
  state().orientationLocked = locked;
}

void EngineControl::setAppFinishedHandler(std::function<void()> handler) {
  std::function<void(int)> withStatus;
  // An empty handler stays empty, so passing none clears the handler instead of installing a no-op
  // wrapper.
  if (handler)
    withStatus = [handler = std::move(handler)](int) { handler(); };
  setAppFinishedHandler(std::move(withStatus));
}

void EngineControl::setAppFinishedHandler(std::function<void(int status)> handler) {
  std::lock_guard lock(detail::engineMutex());
  state().appFinishedHandler = std::move(handler);
}

// Returns a snapshot, so callers can iterate it without holding the lock.
std::vector<EngineCall> EngineControl::calls() {
  std::lock_guard lock(detail::engineMutex());
  return state().calls;
}

std::vector<EngineCallKind> EngineControl::callKinds() {
  std::vector<EngineCallKind> kinds;
  for (const auto& call : calls())
    kinds.push_back(call.kind);
  return kinds;
}

std::vector<EngineCall> EngineControl::systemEvents() {
  std::vector<EngineCall> events;
  // Iterates its own copy of the calls, so moving calls out of it leaves the engine's record
  // untouched.
  for (auto& call : calls()) {
    if (call.kind == EngineCallKind::SystemEvent)
      events.push_back(std::move(call));
  }
  return events;
}

std::shared_ptr<HostEngineDelegate> EngineControl::delegate() {
  std::lock_guard lock(detail::engineMutex());
  // Null once the delegate given at initialisation has been destroyed, since only a weak reference
  // is kept.
  return state().delegate.lock();
}

std::shared_ptr<uikit::UIView> EngineControl::containerView() {
  std::lock_guard lock(detail::engineMutex());
  return state().containerView;
}

std::shared_ptr<uikit::UIViewController> EngineControl::presentingController() {
  std::lock_guard lock(detail::engineMutex());
  return state().presentingController;
}

std::shared_ptr<ModuleHost> EngineControl::moduleHost() {
  std::lock_guard lock(detail::engineMutex());
  return state().moduleHost;
}

std::vector<std::string> EngineControl::problems() {
  std::lock_guard lock(detail::engineMutex());
  return state().problems;
}

std::optional<bool> EngineControl::askStatusBarHidden() {
  auto delegate = delegateFor(HostEngineDelegate::Operation::GetStatusBarHidden);
  if (!delegate)
    return std::nullopt;
  return delegate->getStatusBarHidden();
}

bool EngineControl::requestStatusBarHidden(bool hidden) {
  auto delegate = delegateFor(HostEngineDelegate::Operation::SetStatusBarHidden);
  if (delegate)
    delegate->setStatusBarHidden(hidden);
  // The result says whether the delegate was actually called.
  return delegate != nullptr;
}

std::optional<int> EngineControl::askStatusBarStyle() {
  auto delegate = delegateFor(HostEngineDelegate::Operation::GetStatusBarStyle);
  if (!delegate)
    return std::nullopt;
  return delegate->getStatusBarStyle();
}

bool EngineControl::requestStatusBarStyle(int style) {
  auto delegate = delegateFor(HostEngineDelegate::Operation::SetStatusBarStyle);
  if (delegate)
    delegate->setStatusBarStyle(style);
  return delegate != nullptr;
}

bool EngineControl::requestHomeIndicatorAutoHidden(bool hidden) {
  auto delegate = delegateFor(HostEngineDelegate::Operation::SetHomeIndicatorAutoHidden);
  if (delegate)
    delegate->setHomeIndicatorAutoHidden(hidden);
  return delegate != nullptr;
}

bool EngineControl::requestFullScreen(bool fullScreen) {
  auto delegate = delegateFor(HostEngineDelegate::Operation::WantsFullScreen);
  if (delegate)
    delegate->wantsFullScreen(fullScreen);
  return delegate != nullptr;
}

}  // namespace host
