#pragma once
// The stand-in host's whole control face, for tests and the simulator, and one call that puts
// every part of it back to its fresh state (between test cases that share a process).

#include "platform/host/console_capture.h"
#include "platform/host/engine_control.h"
#include "platform/host/module_host.h"
#include "platform/host/platform_control.h"
#include "platform/host/recording_callbacks.h"
#include "platform/host/services_control.h"

namespace host {

inline void resetHostStandIn() {
  EngineControl::reset();
  ServicesControl::reset();
  PlatformControl::reset();
}

}  // namespace host
