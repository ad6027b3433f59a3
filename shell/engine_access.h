#pragma once
// Small helpers for the shell's reads of the host engine: its settings (possibly absent, when
// every value reads as NO or 0) and the instance form of sendSystemEvent, whose answer the
// shell ignores. Main thread, as the shell is.

#include <memory>

#include "host/engine.h"
#include "host/host_settings.h"
#include "platform/objc/value.h"
#include "shell/system_event.h"

namespace shell {

inline std::shared_ptr<const host::HostSettings> engineSettings() {
  return host::HostEngine::sharedEngine()->settings();
}

inline void sendToEngineInstance(SystemEvent event, objc::Value object = {}) {
  host::HostEngine::sharedEngine()->sendSystemEventOnInstance(event, std::move(object));
}

}  // namespace shell
