#include "platform/host/host_classes.h"

#include <mutex>
#include <string>

#include "host/bridge_callback.h"
#include "host/script_callback.h"
#include "host/script_error.h"
#include "host/script_json_object.h"
#include "host/script_module.h"
#include "host/script_record.h"
#include "platform/objc/runtime.h"

namespace host {

void ensureHostClassesRegistered() {
  static std::once_flag once;
  std::call_once(once, [] {
    auto& runtime = objc::Runtime::shared();
    runtime.registerClass({.name = std::string(ScriptModuleBase::kClassName)});
    // Script functions are blocks in the runtime, as bridge callbacks are.
    runtime.registerClass(
        {.name = std::string(ScriptCallback::kClassName), .superclass = "NSBlock"});
    runtime.registerClass(
        {.name = std::string(BridgeCallback::kClassName), .superclass = "NSBlock"});
    runtime.registerClass({.name = std::string(ScriptJSONObject::kClassName)});
    runtime.registerClass({.name = std::string(ScriptError::kClassName),
                           .protocols = {std::string(ScriptErrorProtocol)}});
    runtime.registerClass({.name = std::string(ScriptClosure::kClassName)});
    runtime.registerClass({.name = "HostEngine"});
  });
}

namespace {
// Modules register their classes when their libraries load, naming ScriptModuleBase as a
// superclass; the host's classes are there from the start.
[[maybe_unused]] const bool registeredAtLoad = (ensureHostClassesRegistered(), true);
}  // namespace

}  // namespace host
