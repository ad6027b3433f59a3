// host.require(name): the script's way to a module of the module configuration.
//
// A typed-script module (its class is an entry class) gives one function per class method
// `s_<function>ByJs` followed by one colon per argument. A bridge module (a class derived
// from ScriptModuleBase) gives one function per exported method, by method name. Functions
// become ScriptCallbacks for typed-script modules and BridgeCallbacks for bridge modules.
// A plain object passed to a typed-script function, in the place of the options argument that
// the module configuration names with its class, becomes an instance of that class, filled
// through its setters; anywhere else it stays a dictionary, which the function refuses where
// it takes something else (a callback).

#include <duktape.h>

#include <cctype>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/host_error.h"
#include "host/script_module.h"
#include "platform/host/entry_function.h"
#include "platform/host/module_host.h"
#include "platform/objc/argument_error.h"
#include "platform/objc/runtime.h"
#include "platform/script/bindings.h"
#include "platform/script/duk_support.h"
#include "platform/script/script_engine.h"
#include "platform/script/trace.h"
#include "platform/script/value_conversion.h"

namespace script {

namespace {

using detail::ScriptFailure;

constexpr const char* kModuleCacheKey = "modules";

struct ScriptFunction {
  std::string name;      // "sk2Purchase"
  std::string selector;  // "s_sk2PurchaseByJs::::" or "logEvent:withCallback:"
  std::size_t arity = 0;
};

std::string setterFor(const std::string& key) {
  std::string setter = "set" + key + ":";
  setter[3] = static_cast<char>(std::toupper(static_cast<unsigned char>(setter[3])));
  return setter;
}

// An instance of the module's options class, filled from the script's object (argument
// `position`, from 1). A value its setter refuses is a script error naming the call and the
// argument, as every refused argument is.
objc::Value makeOptionsObject(const std::string& className, const objc::Dictionary& options,
                              const std::string& label, int position) {
  objc::Id instance = objc::Runtime::shared().createInstance(className);
  if (!instance)
    throw ScriptFailure(label + ": the options class '" + className + "' cannot be created");
  for (const auto& [key, value] : options) {
    std::string setter = key.empty() ? "" : setterFor(key.str());
    if (setter.empty() || !objc::respondsToSelector(instance, setter)) {
      throw ScriptFailure(label + ": '" + key.str() + "' is not an option of " + className);
    }
    try {
      // A null option leaves the property empty.
      objc::send(instance, setter, value.isNull() ? objc::Value() : value);
    } catch (const std::exception& e) {
      throw ScriptFailure(label + ": argument " + std::to_string(position) + ": " + e.what());
    }
  }
  return instance;
}

struct Arguments {
  std::vector<objc::Value> values;
  // As the script wrote them (options objects as dictionaries), when tracing.
  std::vector<objc::Value> trace;
};

using OptionsClass = host::ModuleConfiguration::OptionsClass;

Arguments convertArguments(ScriptEngine& engine, duk_context* ctx, const std::string& label,
                           CallbackKind kind, const std::optional<OptionsClass>& optionsClass) {
  int count = duk_get_top(ctx);
  int functions = 0;
  for (int i = 0; i < count; ++i)
    functions += isFunction(engine, i) ? 1 : 0;
  Arguments arguments;
  for (int i = 0; i < count; ++i) {
    std::string name =
        functions > 1 && isFunction(engine, i) ? label + "#" + std::to_string(i + 1) : label;
    bool options = optionsClass && static_cast<std::size_t>(i) + 1 == optionsClass->argument &&
                   isPlainObject(engine, i);
    objc::Value value;
    try {
      value = toNative(engine, i, {kind, name});
    } catch (const ScriptFailure& e) {
      throw ScriptFailure(label + ": argument " + std::to_string(i + 1) + ": " + e.what());
    }
    if (engine.traces())
      arguments.trace.push_back(value);
    arguments.values.push_back(
        options ? makeOptionsObject(optionsClass->className, value.asDictionary(), label, i + 1)
                : std::move(value));
  }
  return arguments;
}

// The body of one module function.
ScriptEngine::NativeBody moduleFunction(ScriptEngine& engine,
                                        std::shared_ptr<host::ModuleHost> modules,
                                        std::string module, ScriptFunction function, bool bridge) {
  std::string label = module + "." + function.name;
  const OptionsClass* configured =
      bridge ? nullptr : modules->configuration().optionsOf(module, function.name);
  std::optional<OptionsClass> optionsClass = configured ? std::optional(*configured) : std::nullopt;
  host::EntryClassCall entryCall(*modules, module, function.selector);
  return [&engine, modules, module, function, bridge, label, optionsClass,
          entryCall](duk_context* ctx) mutable {
    auto count = static_cast<std::size_t>(duk_get_top(ctx));
    if (count > function.arity) {
      throw ScriptFailure(label + " takes " + std::to_string(function.arity) +
                          " argument(s), not " + std::to_string(count));
    }
    Arguments arguments = convertArguments(
        engine, ctx, label, bridge ? CallbackKind::Bridge : CallbackKind::Script, optionsClass);
    engine.trace([&] { return traceCall(label, arguments.trace); });
    arguments.values.resize(function.arity);
    objc::Value result;
    try {
      result = bridge ? modules->callModuleMethod(module, function.name, arguments.values)
                      : entryCall(arguments.values);
    } catch (const objc::ArgumentError& e) {
      throw ScriptFailure(e.what());  // it names the function and the argument itself
    } catch (const std::exception& e) {
      throw ScriptFailure(label + ": " + e.what());
    }
    if (engine.hasEnded())
      throw ScriptFailure("the run has ended");
    if (engine.answerThrew())
      return 0;  // the call ends with the answer's error
    if (!result.isNil())
      engine.trace([&] { return traceReturn(label, result); });
    try {
      pushScriptValue(engine, result);
    } catch (const ScriptFailure& e) {
      throw ScriptFailure(label + ": its result cannot reach the script: " + e.what());
    }
    return 1;
  };
}

std::vector<ScriptFunction> functionsOf(host::ModuleHost& modules, const std::string& module,
                                        const std::string& className, bool bridge) {
  std::vector<ScriptFunction> functions;
  if (bridge) {
    for (const auto& method : modules.exportedMethods(module))
      functions.push_back({method.methodName, method.selector, method.argumentCount});
    return functions;
  }
  for (auto& function : host::entryFunctionsOf(className))
    functions.push_back({std::move(function.name), std::move(function.selector), function.arity});
  return functions;
}

// Pushes a new object with one function per script function of the module.
void pushModule(ScriptEngine& engine, const std::string& module) {
  auto modules = engine.modules();
  if (!modules)
    throw ScriptFailure("no script module '" + module + "': the app has no module configuration");
  std::string className = modules->moduleClassName(module);
  bool bridge = objc::Runtime::shared().isSubclassOf(className, host::ScriptModuleBase::kClassName);
  auto functions = functionsOf(*modules, module, className, bridge);

  duk_context* ctx = engine.context();
  int object = duk_push_object(ctx);
  for (auto& function : functions) {
    std::string name = function.name;
    engine.pushNative(name, moduleFunction(engine, modules, module, std::move(function), bridge));
    detail::defineProperty(ctx, object, name);
  }
  duk_freeze(ctx, object);
}

}  // namespace

void installHost(ScriptEngine& engine) {
  duk_context* ctx = engine.context();
  duk_push_heap_stash(ctx);
  duk_push_bare_object(ctx);
  duk_put_prop_string(ctx, -2, kModuleCacheKey);
  duk_pop(ctx);

  int host = duk_push_object(ctx);
  engine.pushNative("require", [&engine](duk_context* c) {
    if (!duk_is_string(c, 0) || duk_is_symbol(c, 0))
      throw ScriptFailure("host.require needs a module name");
    std::string module = detail::stringValue(c, 0);
    duk_push_heap_stash(c);
    duk_get_prop_string(c, -1, kModuleCacheKey);
    if (duk_get_prop_lstring(c, -1, module.data(), module.size()))
      return 1;  // made before: the same object
    duk_pop(c);
    pushModule(engine, module);
    duk_dup_top(c);
    duk_put_prop_lstring(c, -3, module.data(), module.size());
    return 1;
  });
  detail::defineProperty(ctx, host, "require");
  engine.pushNative("modules", [&engine](duk_context*) {
    objc::Array names;
    if (engine.modules()) {
      for (const auto& [name, className] : engine.modules()->configuration().modules)
        names.emplace_back(name);
    }
    pushScriptValue(engine, names);
    return 1;
  });
  detail::defineProperty(ctx, host, "modules");
  detail::defineFrozenGlobal(ctx, "host");
}

}  // namespace script
