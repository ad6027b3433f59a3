// console and the timers: a small script prelude formats console lines (texts as they are,
// other values as JSON, errors as their text) and hands them to native printers.

#include <duktape.h>

#include <string_view>

#include "host/script_console.h"
#include "platform/script/bindings.h"
#include "platform/script/diagnostics.h"
#include "platform/script/duk_support.h"
#include "platform/script/script_engine.h"
#include "platform/script/timers.h"

namespace script {

namespace {

// Compiled as one function taking (natives, global), which defines console, setTimeout and
// clearTimeout as writable, non-enumerable globals. Lines are formatted in script:
// console.log('a', {b: 1}, undefined) prints a {"b":1} undefined. setTimeout with extra arguments
// wraps the callback so they are applied, treats a missing delay as 0, and hands the wrapper to
// natives.setTimeout. clearTimeout ignores ids that are not numbers.
constexpr std::string_view kPrelude = R"JS(function (natives, global) {
  'use strict';
  function show(value) {
    if (typeof value === 'string') return value;
    if (value === undefined) return 'undefined';
    if (typeof value === 'function') return '[function]';
    if (value instanceof Error) return String(value);
    try {
      var text = JSON.stringify(value, function (key, item) {
        return typeof item === 'function' ? '[function]' : item;
      });
      return text === undefined ? String(value) : text;
    } catch (e) {
      return String(value);
    }
  }
  function line(args) {
    var parts = [];
    for (var i = 0; i < args.length; i++) parts.push(show(args[i]));
    return parts.join(' ');
  }
  function define(object, name, value) {
    Object.defineProperty(object, name, {
      value: value, writable: true, configurable: true, enumerable: false
    });
  }
  var console = {};
  define(console, 'log', function log() { natives.print(line(arguments)); });
  define(console, 'info', function info() { natives.print(line(arguments)); });
  define(console, 'warn', function warn() { natives.printError(line(arguments)); });
  define(console, 'error', function error() { natives.printError(line(arguments)); });
  define(global, 'console', console);
  define(global, 'setTimeout', function setTimeout(callback, delay) {
    if (typeof callback !== 'function') throw new TypeError('setTimeout needs a function');
    var args = Array.prototype.slice.call(arguments, 2);
    var run = args.length ? function () { callback.apply(undefined, args); } : callback;
    return natives.setTimeout(run, delay === undefined ? 0 : Number(delay));
  });
  define(global, 'clearTimeout', function clearTimeout(id) {
    if (typeof id === 'number') natives.clearTimeout(id);
  });
})JS";

// The object must be an absolute index, such as the one duk_push_object returns, so that it still
// names the same slot after the function is pushed.
void defineNative(ScriptEngine& engine, int object, const char* name,
                  ScriptEngine::NativeBody body) {
  engine.pushNative(name, std::move(body));
  detail::defineProperty(engine.context(), object, name);
}

}  // namespace

// The stack top on entry is restored once the prelude has run. A prelude that fails to compile or
// throws becomes a logic_error carrying the script error's text.
void installConsole(ScriptEngine& engine) {
  duk_context* ctx = engine.context();
  duk_idx_t top = duk_get_top(ctx);
  // Compiled as a function expression, named for stack traces.
  duk_push_string(ctx, "host-prelude.js");
  if (duk_pcompile_lstring_filename(ctx, DUK_COMPILE_FUNCTION, kPrelude.data(), kPrelude.size()) !=
      DUK_EXEC_SUCCESS) {
    throw std::logic_error("the console prelude does not compile: " + detail::toText(ctx, -1));
  }

  // The natives object stays on the stack as the prelude's first argument, with the global object
  // pushed after it as the second.
  int natives = duk_push_object(ctx);
  defineNative(engine, natives, "print", [](duk_context* c) {
    host::ScriptConsole::log({objc::Value(detail::toText(c, 0))});
    return 0;
  });
  defineNative(engine, natives, "printError", [](duk_context* c) {
    reportDiagnostic(detail::toText(c, 0));
    return 0;
  });
  // Captures the engine by reference, so the engine must outlive the script functions that call
  // this. The callback at index 0 is copied onto the top before timers().start, and the id it
  // returns goes back to the script as a number.
  defineNative(engine, natives, "setTimeout", [&engine](duk_context* c) {
    std::int32_t delay = timerNumber(duk_get_number_default(c, 1, 0));
    duk_dup(c, 0);
    duk_push_number(c, static_cast<double>(engine.timers().start(delay)));
    return 1;
  });
  defineNative(engine, natives, "clearTimeout", [&engine](duk_context* c) {
    // Only positive ids reach cancel; a missing argument reads as 0 and is ignored.
    if (std::int32_t id = timerNumber(duk_get_number_default(c, 0, 0)); id > 0)
      engine.timers().cancel(static_cast<std::uint64_t>(id));
    return 0;
  });
  duk_push_global_object(ctx);
  if (duk_pcall(ctx, 2) != DUK_EXEC_SUCCESS)
    throw std::logic_error("the console prelude failed: " + detail::toText(ctx, -1));
  // Drops the prelude's result and anything else left above the entry top.
  duk_set_top(ctx, top);
}

}  // namespace script
