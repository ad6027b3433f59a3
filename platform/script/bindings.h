#pragma once
// The globals a new engine gives its script, each installed by its own file. Internal to
// platform/script.

namespace script {

class ScriptEngine;

// console.log / info (standard output), console.warn / error (diagnostics), setTimeout,
// clearTimeout.
void installConsole(ScriptEngine& engine);
// host.require(name), host.modules().
void installHost(ScriptEngine& engine);
// sim: every registered section, and sim.exit(code).
void installSim(ScriptEngine& engine);

}  // namespace script
