#pragma once
// The stand-in engine's state, shared by HostEngine and its control face. Internal to
// platform/host.

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "host/engine_delegate.h"
#include "host/host_settings.h"
#include "platform/host/engine_control.h"
#include "platform/host/module_configuration.h"
#include "platform/host/module_host.h"

namespace host::detail {

// Guarded by engineMutex().
struct EngineState {
  std::vector<EngineCall> calls;
  bool initialized = false;
  std::weak_ptr<HostEngineDelegate> delegate;
  std::shared_ptr<uikit::UIView> containerView;
  std::shared_ptr<uikit::UIViewController> presentingController;
  std::shared_ptr<ModuleHost> moduleHost;
  std::vector<std::string> problems;
  bool orientationLocked = false;

  // Read from the app bundle at initialisation.
  std::shared_ptr<const HostSettings> bundleSettings;
  std::optional<std::string> bundleFirstAppID;

  // Set through the control face.
  bool bundleSet = false;
  std::optional<std::filesystem::path> bundle;
  std::optional<ModuleConfiguration> configuration;
  bool settingsOverridden = false;
  std::shared_ptr<const HostSettings> settingsOverride;
  bool firstAppIDOverridden = false;
  std::optional<std::string> firstAppIDOverride;
  std::function<void(int status)> appFinishedHandler;
};

std::mutex& engineMutex();  // guards engineState()
EngineState& engineState();

}  // namespace host::detail
