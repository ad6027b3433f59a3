#pragma once
// Registers the host's own classes with the object runtime (ScriptModuleBase, ScriptCallback,
// BridgeCallback, ScriptJSONObject, ScriptError, ScriptClosure, HostEngine), so that type
// tests and superclass chains through them work. Runs when the library loads; calling it again
// does nothing. Thread-safe.

namespace host {

void ensureHostClassesRegistered();

}  // namespace host
