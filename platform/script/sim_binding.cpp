// The global `sim`: one object per registered section, each with its functions, and
// sim.exit(code), which ends the run with that status.

#include <duktape.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/script/bindings.h"
#include "platform/script/duk_support.h"
#include "platform/script/script_engine.h"
#include "platform/script/sim_registry.h"
#include "platform/script/trace.h"
#include "platform/script/value_conversion.h"

namespace script {

namespace {

using detail::ScriptFailure;

// Wraps a registered sim function as a native body. It converts every script argument, traces the
// call, and runs the body with a reader labelled "sim.<section>.<name>". It then pushes the body's
// result as the single return value. Callback arguments are made as Script callbacks carrying that
// label.
ScriptEngine::NativeBody simFunction(ScriptEngine& engine, std::string name, SimFunction body) {
  return [&engine, name = std::move(name), body = std::move(body)](duk_context* ctx) {
    std::string label = "sim." + name;
    std::vector<objc::Value> args;
    for (int i = 0, count = duk_get_top(ctx); i < count; ++i) {
      try {
        args.push_back(toNative(engine, i, {CallbackKind::Script, label}));
      } catch (const ScriptFailure& e) {
        // A conversion failure is restated with the function and the argument's 1-based position,
        // for example "sim.appsflyer.calls: argument 1: …".
        throw ScriptFailure(label + ": argument " + std::to_string(i + 1) + ": " + e.what());
      }
    }
    engine.trace([&] { return traceSim(name, args); });
    objc::Value result;
    try {
      result = body(objc::ArgumentReader(label, objc::Args(args.data(), args.size())));
    } catch (const objc::ArgumentError& e) {
      throw ScriptFailure(e.what());  // names the function already
    } catch (const std::exception& e) {
      throw ScriptFailure(label + ": " + e.what());
    }
    // If the run ended while the body ran, the call throws instead of returning, so the script
    // unwinds and no result is pushed.
    if (engine.hasEnded())
      throw ScriptFailure("the run has ended");
    pushScriptValue(engine, result);
    return 1;
  };
}

// A missing or undefined status means 0. A non-number is refused, and duk_get_number_default's -1
// also fails the range check. For example, sim.exit(3.5) fails the whole-number test, while
// sim.exit(255) ends the run with 255.
int exitRun(ScriptEngine& engine, duk_context* ctx) {
  bool given = duk_get_top(ctx) > 0 && !duk_is_undefined(ctx, 0);
  double code = given ? duk_get_number_default(ctx, 0, -1) : 0;
  if ((given && !duk_is_number(ctx, 0)) || !(code >= 0 && code <= 255 && std::trunc(code) == code))
    throw ScriptFailure("sim.exit needs a status from 0 to 255");
  engine.trace([&] { return traceSim("exit", {static_cast<std::int64_t>(code)}); });
  engine.end(static_cast<int>(code));
  // Unwinds the script; the engine reports nothing once the run has ended.
  throw ScriptFailure("the run has ended (sim.exit)");
}

}  // namespace

// Builds `sim` from the registry: one object per section, holding that section's native functions
// under their bare names, then `exit`. Each body is moved out of its registry entry into the
// engine's natives.
void installSim(ScriptEngine& engine) {
  duk_context* ctx = engine.context();
  int sim = duk_push_object(ctx);
  for (auto& section : registeredSimSections()) {
    int object = duk_push_object(ctx);
    for (auto& [name, body] : section.functions) {
      engine.pushNative(name, simFunction(engine, section.name + "." + name, std::move(body)));
      detail::defineProperty(ctx, object, name);
    }
    // Freezing each section object, and `sim` itself, keeps script from replacing or adding
    // functions.
    duk_freeze(ctx, object);
    detail::defineProperty(ctx, sim, section.name);
  }
  engine.pushNative("exit", [&engine](duk_context* c) { return exitRun(engine, c); });
  detail::defineProperty(ctx, sim, "exit");
  detail::defineFrozenGlobal(ctx, "sim");
}

}  // namespace script
