/*
 * Implements the classes the host tests register with the object runtime. RecordingHook stores
 * each selector and argument list it receives under a mutex. registerHookClass registers a class
 * whose factory creates a RecordingHook and whose instance methods record each call before
 * answering or throwing. registerEchoModule registers a module class with two numbered exports,
 * whose note method appends to a process-wide list that echoModuleNotes copies out. TestResult
 * answers its declared field names and the values stored in its fields dictionary.
 */
#include "platform/host/tests/test_classes.h"

#include <algorithm>
#include <stdexcept>

#include "host/bridge_callback.h"
#include "platform/objc/runtime.h"

namespace host::testing {

void RecordingHook::receive(std::string selector, objc::Args args) {
  std::lock_guard lock(mutex_);
  // The arguments are copied into an owned vector, so the record stays valid after the call
  // returns.
  received_.push_back({std::move(selector), {args.begin(), args.end()}});
}

std::vector<Received> RecordingHook::received() const {
  std::lock_guard lock(mutex_);
  // Returns a copy taken under the lock, so callers iterate without holding it.
  return received_;
}

// Built from a copy of the received list, so the names come in call order.
std::vector<std::string> RecordingHook::selectors() const {
  std::vector<std::string> names;
  for (const auto& r : received())
    names.push_back(r.selector);
  return names;
}

void registerHookClass(const std::string& name, const std::vector<std::string>& selectors,
                       objc::Value answer, bool throws) {
  auto& runtime = objc::Runtime::shared();
  // The first registration wins: later calls with other selectors, answer or throws setting change
  // nothing.
  if (runtime.hasClass(name))
    return;
  objc::ClassSpec hookClass{.name = name,
                            .factory = [name] { return std::make_shared<RecordingHook>(name); },
                            .protocols = {"AppHookProtocol"}};
  for (const auto& selector : selectors) {
    // Each method captures answer and throws by value, so every selector of the class behaves the
    // same way.
    hookClass.instanceMethods[selector] = [selector, answer, throws](const objc::Id& self,
                                                                     objc::Args args) {
      // The cast assumes self was made by this class's factory.
      std::static_pointer_cast<RecordingHook>(self)->receive(selector, args);
      // The call is recorded before the throw, so tests still see calls that failed.
      if (throws)
        throw std::runtime_error("hook broke");
      return answer;
    };
  }
  runtime.registerClass(std::move(hookClass));
}

// Returns the first hook whose class name matches, or null when none matches. dynamic_pointer_cast
// also gives null if that instance is not a RecordingHook.
std::shared_ptr<RecordingHook> hookOf(const std::vector<objc::Id>& hooks, std::string_view name) {
  for (const auto& hook : hooks) {
    if (hook->className() == name)
      return std::dynamic_pointer_cast<RecordingHook>(hook);
  }
  return nullptr;
}

namespace {
class EchoModule : public ScriptModuleBase {
 public:
  std::string_view className() const override { return "TestEchoModule"; }
};
// The notes list is never cleared and is shared by every test in the process, so tests compare its
// size before and after a call.
std::mutex notesMutex;
std::vector<objc::Value> notes;  // guarded by notesMutex
}  // namespace

void registerEchoModule() {
  auto& runtime = objc::Runtime::shared();
  if (runtime.hasClass("TestEchoModule"))
    return;
  runtime.registerClass({
      .name = "TestEchoModule",
      .superclass = "ScriptModuleBase",
      .factory = [] { return std::make_shared<EchoModule>(); },
      .classMethods = {{"wx_export_method_7",
                        [](objc::Args) { return objc::Value("echo:withCallback:"); }},
                       {"wx_export_method_12", [](objc::Args) { return objc::Value("note:"); }}},
      .instanceMethods = {{"echo:withCallback:",
                           [](const objc::Id&, objc::Args args) {
                             // The callback is answered only when the second argument is a
                             // BridgeCallback; otherwise echo does nothing and returns nil.
                             if (auto callback = objc::arg(args, 1).as<BridgeCallback>()) {
                               callback->call({{"code", 0}, {"msg", objc::arg(args, 0)}}, false);
                             }
                             return objc::Value();
                           }},
                          {"note:",
                           [](const objc::Id&, objc::Args args) {
                             std::lock_guard lock(notesMutex);
                             notes.push_back(objc::arg(args, 0));
                             return objc::Value();
                           }}},
  });
}

// Returns a copy taken under the lock.
std::vector<objc::Value> echoModuleNotes() {
  std::lock_guard lock(notesMutex);
  return notes;
}

std::vector<std::string> TestResult::declaredFieldNames() const {
  return {"code", "msg", "child", "done"};
}

std::optional<objc::Value> TestResult::storedFieldValue(std::string_view field) const {
  // Only the fields dictionary is consulted; a declared field not stored there gives nullopt.
  if (const objc::Value* value = fields.find(field))
    return *value;
  return std::nullopt;
}

}  // namespace host::testing
