/*
 * Connects the module configuration to the object runtime. load runs once: it reports entries the
 * runtime cannot satisfy, makes one instance of each usable hook class, then relays onCreate and
 * the argument vector to the hooks. Script calls reach a module either as class messages to its
 * entry class (callEntryClass, or EntryClassCall with a kept method) or as exported methods of one
 * lazily made instance per module. relay and its wrappers forward application events to every
 * hook, one answer per hook. mutex_ guards loaded_, hooks_ and instances_ and is not held while
 * hook or module code runs.
 */
#include "platform/host/module_host.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "host/app_hook_protocol.h"
#include "host/globals.h"
#include "host/host_error.h"
#include "host/system_event.h"
#include "platform/foundation/log.h"
#include "platform/foundation/quoted.h"
#include "platform/host/entry_function.h"
#include "platform/host/host_classes.h"
#include "platform/objc/runtime.h"

namespace host {

namespace {

using foundation::inQuotes;

// A handler the host hands to hooks with events that carry one; the host has nothing to
// restore or fetch, so calling it does nothing.
objc::Value emptyHandler() {
  return objc::Block::make([](objc::Args) { return objc::Value(); });
}

objc::Array argumentVector() {
  // A null entry becomes an empty string, and a null hostArgv gives an empty list.
  objc::Array argv;
  for (int i = 0; hostArgv && i < hostArgc; ++i) {
    argv.emplace_back(hostArgv[i] ? hostArgv[i] : "");
  }
  return argv;
}

bool anyAnsweredYes(const std::vector<std::optional<objc::Value>>& answers) {
  return std::any_of(answers.begin(), answers.end(), [](const auto& answer) {
    // Only a numeric answer that is true counts as yes; a hook that did not respond, threw, or
    // answered a non-number counts as no.
    return answer && answer->isNumber() && answer->boolValue();
  });
}

bool anyReceived(const std::vector<std::optional<objc::Value>>& answers) {
  // Counts any hook that responded without throwing, whatever it returned.
  return std::any_of(answers.begin(), answers.end(), [](const auto& a) { return a.has_value(); });
}

}  // namespace

ModuleHost::ModuleHost(ModuleConfiguration configuration)
    : configuration_(std::move(configuration)) {
  // Done here too so that ScriptModuleBase is registered before load checks superclasses against
  // it.
  ensureHostClassesRegistered();
}

const ModuleConfiguration& ModuleHost::configuration() const {
  return configuration_;
}

std::vector<std::string> ModuleHost::load() {
  {
    std::lock_guard lock(mutex_);
    // exchange marks the host loaded under the lock, so a second call returns no problems and
    // neither creates hooks nor relays again.
    if (std::exchange(loaded_, true))
      return {};
  }
  auto& runtime = objc::Runtime::shared();
  std::vector<std::string> problems;
  // Problems are collected rather than thrown: a bad entry is reported and the rest of the
  // configuration still loads.
  for (const auto& [name, className] : configuration_.modules) {
    if (!runtime.hasClass(className)) {
      problems.push_back("module " + inQuotes(name) + ": class " + inQuotes(className) +
                         " is not registered in the object runtime");
    } else if (!runtime.isSubclassOf(className, ScriptModuleBase::kClassName) &&
               entryFunctionsOf(className).empty()) {
      // A hook or options class named by mistake would give the script an empty module.
      problems.push_back("module " + inQuotes(name) + ": class " + inQuotes(className) +
                         " is no script module: it has no s_<function>ByJs class methods and "
                         "does not derive from " +
                         std::string(ScriptModuleBase::kClassName));
    }
  }
  for (const auto& options : configuration_.options) {
    std::string where = "options of " + inQuotes(options.module + "." + options.function);
    // An options entry for a module absent from "modules" is reported before its class is checked,
    // so one entry yields at most one problem.
    bool configured =
        std::any_of(configuration_.modules.begin(), configuration_.modules.end(),
                    [&](const auto& module) { return module.first == options.module; });
    if (!configured) {
      problems.push_back(where + ": no module " + inQuotes(options.module) + " is configured");
    } else if (!runtime.hasClass(options.className)) {
      problems.push_back(where + ": class " + inQuotes(options.className) +
                         " is not registered in the object runtime");
    }
  }
  std::vector<std::string> created;
  for (const auto& className : configuration_.hooks) {
    // created holds only classes whose instance was made, so a class listed three times gives one
    // hook and two "listed twice" problems.
    if (std::find(created.begin(), created.end(), className) != created.end()) {
      problems.push_back("hook class " + inQuotes(className) + " is listed twice");
      continue;
    }
    if (!runtime.hasClass(className)) {
      problems.push_back("hook class " + inQuotes(className) +
                         " is not registered in the object runtime");
      continue;
    }
    objc::Id hook;
    try {
      // Made without the lock, since a hook's initialisation runs its own code; a throw or a null
      // result skips only this hook.
      hook = runtime.createInstance(className);
    } catch (const std::exception& e) {
      problems.push_back("hook class " + inQuotes(className) +
                         " failed to initialise: " + e.what());
      continue;
    }
    if (!hook) {
      problems.push_back("hook class " + inQuotes(className) + " cannot be created by name");
      continue;
    }
    created.push_back(className);
    {
      std::lock_guard lock(mutex_);
      // Appended one by one in configuration order, which is the order relay calls them in.
      hooks_.push_back(hook);
    }
  }
  // Sent after every hook exists, so each receives onCreate before the argument vector; sent even
  // when problems were found.
  relay(AppHookProtocol::onCreate, {});
  relay(AppHookProtocol::applicationMainArgv, {hostArgc, argumentVector()});
  return problems;
}

const std::string& ModuleHost::moduleClassName(std::string_view moduleName) const {
  auto entry = std::find_if(configuration_.modules.begin(), configuration_.modules.end(),
                            [&](const auto& module) { return module.first == moduleName; });
  // The first configured entry with this name is used; a name that is absent, or whose class is
  // not registered, throws.
  if (entry == configuration_.modules.end()) {
    throw HostError("no script module " + inQuotes(moduleName) + " in the module configuration");
  }
  if (!objc::Runtime::shared().hasClass(entry->second)) {
    throw HostError("module " + inQuotes(moduleName) + ": class " + inQuotes(entry->second) +
                    " is not registered in the object runtime");
  }
  // The reference points into configuration_ and stays valid as long as this ModuleHost.
  return entry->second;
}

objc::Value ModuleHost::callEntryClass(std::string_view moduleName, std::string_view selector,
                                       objc::Args args) const {
  // Looks the class up afresh on every call; EntryClassCall keeps the method instead.
  return objc::Runtime::shared().sendClass(moduleClassName(moduleName), selector, args);
}

// Keeps a pointer to the ModuleHost, which must outlive this call object.
EntryClassCall::EntryClassCall(const ModuleHost& modules, std::string moduleName,
                               std::string selector)
    : modules_(&modules), moduleName_(std::move(moduleName)), selector_(std::move(selector)) {}

objc::Value EntryClassCall::operator()(objc::Args args) {
  // Read before looking up: a class added meanwhile leaves the method kept under the older
  // generation, found again on the next call.
  std::uint64_t generation = objc::Runtime::classGeneration();
  // Resolves on first use and again whenever the runtime's class generation has changed; otherwise
  // the kept method is called directly.
  if (!method_ || generation != generation_) {
    method_ =
        objc::Runtime::shared().classMethod(modules_->moduleClassName(moduleName_), selector_);
    generation_ = generation;
  }
  return (*method_)(args);
}

objc::Id ModuleHost::moduleInstance(std::string_view moduleName) {
  {
    std::lock_guard lock(mutex_);
    // An instance already made for this module is returned without touching the runtime.
    if (auto it = instances_.find(moduleName); it != instances_.end())
      return it->second;
  }
  std::string className = moduleClassName(moduleName);
  readExportTable(className);  // a clear error when the class is no script module
  // Made without the lock: the module's own initialisation may call back into the host.
  objc::Id instance = objc::Runtime::shared().createInstance(className);
  if (!instance)
    throw HostError("module class " + inQuotes(className) + " cannot be created by name");
  std::lock_guard lock(mutex_);
  // Two first calls at once: the first instance stored is the one kept.
  return instances_.try_emplace(std::string(moduleName), instance).first->second;
}

std::vector<ExportedMethod> ModuleHost::exportedMethods(std::string_view moduleName) const {
  // Reads the export table of the configured class on each call, without creating an instance.
  return readExportTable(moduleClassName(moduleName));
}

objc::Value ModuleHost::callModuleMethod(std::string_view moduleName, std::string_view methodName,
                                         objc::Args args) {
  return callExportedMethod(moduleInstance(moduleName), methodName, args);
}

std::vector<objc::Id> ModuleHost::hooks() const {
  std::lock_guard lock(mutex_);
  // Returns a copy so callers iterate without holding the lock while hooks run.
  return hooks_;
}

std::vector<std::optional<objc::Value>> ModuleHost::relay(std::string_view selector,
                                                          std::string_view fallback,
                                                          std::vector<objc::Value> args,
                                                          std::vector<objc::Value> fallbackArgs) {
  std::vector<std::optional<objc::Value>> answers;
  // One answer per hook in hook order: the hook's result, or empty when it responds to neither
  // selector or throws. With three hooks where the second lacks both selectors and the third
  // throws, the result is [result, empty, empty].
  for (const auto& hook : hooks()) {
    std::string_view chosen;
    const std::vector<objc::Value>* chosenArgs = nullptr;
    // The preferred selector wins over the fallback; each has its own argument list, so a fallback
    // can take a different set of arguments.
    if (objc::respondsToSelector(hook, selector)) {
      chosen = selector;
      chosenArgs = &args;
    } else if (!fallback.empty() && objc::respondsToSelector(hook, fallback)) {
      chosen = fallback;
      chosenArgs = &fallbackArgs;
    } else {
      answers.emplace_back();
      continue;
    }
    try {
      answers.emplace_back(objc::Runtime::shared().send(hook, chosen, *chosenArgs));
    } catch (const std::exception& e) {
      foundation::NSLog("HostEngine: hook %@ failed on %@: %@",
                        {hook->className(), chosen, std::string_view(e.what())});
      answers.emplace_back();
    }
  }
  return answers;
}

std::vector<std::optional<objc::Value>> ModuleHost::relay(std::string_view selector,
                                                          std::vector<objc::Value> args) {
  return relay(selector, {}, std::move(args), {});
}

void ModuleHost::relayLaunch(const std::optional<objc::Dictionary>& launchOptions) {
  // Absent launch options are passed as nil, and the application argument is nil as well.
  objc::Value options = launchOptions ? objc::Value(*launchOptions) : objc::Value();
  relay(AppHookProtocol::applicationDidFinishLaunchingWithOptions, {objc::Value(), options});
}

bool ModuleHost::relaySystemEvent(int code, const objc::Value& object) {
  const objc::Value application;  // the hooks' optional application argument
  // Returns whether any hook took the event: most events count any response, while open-URL and
  // user-activity need a true answer.
  switch (code) {
    case SystemEventEnterBackground:
      return anyReceived(relay(AppHookProtocol::applicationDidEnterBackground, {application}));
    case SystemEventEnterForeground:
      return anyReceived(relay(AppHookProtocol::applicationWillEnterForeground, {application}));
    case SystemEventWillResignActive:
      return anyReceived(relay(AppHookProtocol::applicationWillResignActive, {application}));
    case SystemEventDidBecomeActive:
      return anyReceived(relay(AppHookProtocol::applicationDidBecomeActive, {application}));
    case SystemEventOpenURL: {
      // The object must be exactly [URL, options]; anything else is logged and reported as not
      // handled.
      if (!object.isArray() || object.asArray().size() != 2) {
        foundation::NSLog("HostEngine: open-URL event without [URL, options]: %@", {object});
        return false;
      }
      const objc::Value& url = object.asArray()[0];
      // A null options entry becomes nil, so hooks see no options rather than a null value.
      objc::Value options = object.asArray()[1].isNull() ? objc::Value() : object.asArray()[1];
      // Hooks without the three-argument form fall back to the two-argument form that takes only
      // the application and URL.
      return anyAnsweredYes(relay(AppHookProtocol::applicationOpenURLOptions,
                                  AppHookProtocol::applicationHandleOpenURL,
                                  {application, url, options}, {application, url}));
    }
    case SystemEventContinueUserActivity:
      return anyAnsweredYes(
          relay(AppHookProtocol::applicationContinueUserActivityRestorationHandler,
                {application, object, emptyHandler()}));
    case SystemEventLocalNotification:
      return anyReceived(relay(AppHookProtocol::didReceiveLocalNotification, {object}));
    case SystemEventRemoteNotification:
      // The single-argument form is preferred; the fallback adds the application and a completion
      // handler that does nothing.
      return anyReceived(
          relay(AppHookProtocol::didReceiveRemoteNotification,
                AppHookProtocol::applicationDidReceiveRemoteNotificationFetchCompletionHandler,
                {object}, {application, object, emptyHandler()}));
    case SystemEventPushTokenRegistered:
      // The form taking only the token is tried first, then the one that also takes the
      // application.
      return anyReceived(
          relay(AppHookProtocol::didRegisterForRemoteNotificationsWithDeviceToken,
                AppHookProtocol::applicationDidRegisterForRemoteNotificationsWithDeviceToken,
                {object}, {application, object}));
    case SystemEventPushTokenFailed:
      return anyReceived(
          relay(AppHookProtocol::didFailToRegisterForRemoteNotificationsWithError, {object}));
    default:
      return false;  // memory warning, orientation, shortcut: nothing for hooks
  }
}

}  // namespace host
