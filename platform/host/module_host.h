#pragma once
// The stand-in host's module machinery, driven by a ModuleConfiguration: it finds the
// configured classes in the object runtime, keeps one instance of each hook class, relays
// application events to them, calls typed-script entry classes and the exported methods of
// ScriptModuleBase modules.
//
// Relayed events (from the engine's system-event codes; the application argument is nil):
//   at load                 onCreate, then applicationMain:argv: (hostArgc, hostArgv as texts)
//   launch                  application:didFinishLaunchingWithOptions:
//   2 entered background    applicationDidEnterBackground:
//   3 will enter foreground applicationWillEnterForeground:
//   5 open URL [url, opts]  application:openURL:options:, or else application:handleOpenURL:
//   6 local notification    didReceiveLocalNotification:
//   7 remote notification   didReceiveRemoteNotification:, or else
//                           application:didReceiveRemoteNotification:fetchCompletionHandler:
//   8 push token            didRegisterForRemoteNotificationsWithDeviceToken:, or else
//                           application:didRegisterForRemoteNotificationsWithDeviceToken:
//   9 push failure          didFailToRegisterForRemoteNotificationsWithError:
//   15 will resign active   applicationWillResignActive:
//   16 did become active    applicationDidBecomeActive:
//   21 user activity        application:continueUserActivity:restorationHandler:
// A hook receives only what it responds to ("or else": the second form only when it lacks
// the first). A hook that throws is logged and the relay goes on to the next one.
//
// Thread-safe. Relays and calls run on the caller's thread, with no lock held.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/script_module.h"
#include "platform/host/module_configuration.h"
#include "platform/objc/block.h"
#include "platform/objc/object.h"
#include "platform/objc/runtime.h"
#include "platform/objc/value.h"

namespace host {

class ModuleHost {
 public:
  explicit ModuleHost(ModuleConfiguration configuration);

  // Checks every configured class (modules, hooks, options classes and the modules they name)
  // and creates the hook instances (see above). Returns the
  // problems found, one sentence each; a class with a problem is left out. Only the first
  // call loads; later ones do nothing and find nothing.
  std::vector<std::string> load();

  const ModuleConfiguration& configuration() const;
  // The class configured for a script module. Throws HostError when there is no such module
  // or its class is not registered.
  const std::string& moduleClassName(std::string_view moduleName) const;
  // Sends a class method to a typed-script module's entry class.
  objc::Value callEntryClass(std::string_view moduleName, std::string_view selector,
                             objc::Args args) const;
  // The instance of a ScriptModuleBase module, made on first use and kept.
  objc::Id moduleInstance(std::string_view moduleName);
  std::vector<ExportedMethod> exportedMethods(std::string_view moduleName) const;
  // Calls an exported method by its method name on the module's instance.
  objc::Value callModuleMethod(std::string_view moduleName, std::string_view methodName,
                               objc::Args args);

  std::vector<objc::Id> hooks() const;
  void relayLaunch(const std::optional<objc::Dictionary>& launchOptions);
  // Relays a system event; answers whether a hook took it (for URLs and user activities, a
  // hook answered YES; for the others, some hook received it).
  bool relaySystemEvent(int code, const objc::Value& object);

 private:
  // What each hook answered to the first form it responds to; none for a hook that responds to
  // neither or threw.
  std::vector<std::optional<objc::Value>> relay(std::string_view selector,
                                                std::string_view fallback,
                                                std::vector<objc::Value> args,
                                                std::vector<objc::Value> fallbackArgs);
  std::vector<std::optional<objc::Value>> relay(std::string_view selector,
                                                std::vector<objc::Value> args);

  const ModuleConfiguration configuration_;
  mutable std::mutex mutex_;  // guards loaded_, hooks_ and instances_
  bool loaded_ = false;
  std::vector<objc::Id> hooks_;
  std::map<std::string, objc::Id, std::less<>> instances_;
};

// One entry-class call of a typed-script module that a caller makes again and again (a
// script function): the method that answers it is kept, and found again only once a class
// or category has been added since. Answers and errors are callEntryClass's. Not
// thread-safe: each caller keeps its own; `modules` must outlive it.
class EntryClassCall {
 public:
  EntryClassCall(const ModuleHost& modules, std::string moduleName, std::string selector);

  objc::Value operator()(objc::Args args);

 private:
  const ModuleHost* modules_;
  std::string moduleName_;
  std::string selector_;
  std::shared_ptr<const objc::ClassMethod> method_;  // none until first found
  std::uint64_t generation_ = 0;                     // the runtime's when it was found
};

}  // namespace host
