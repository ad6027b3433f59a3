/*
 * Registers test classes with the shared object runtime and records the calls they receive. The
 * shop entry class answers from its class methods: fixed values, an echo, a throw, or a callback
 * on the caller's thread or another one. The other classes are an options class with typed
 * setters, a record class, and a ScriptModuleBase subclass that exports two instance methods. Each
 * module method first appends its selector, its arguments and whether it ran on the main thread to
 * a mutex-guarded list, which tests read with moduleCalls and reset with clearModuleCalls.
 */
#include "platform/script/tests/test_modules.h"

#include <atomic>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "host/bridge_callback.h"
#include "host/script_module.h"
#include "platform/dispatch/main_queue.h"
#include "platform/objc/runtime.h"

namespace script::testing {

namespace {

std::mutex callsMutex;
// The list keeps growing until clearModuleCalls empties it, so a test that does not clear it also
// sees calls made by earlier tests.
std::vector<ModuleCall> calls;  // guarded by callsMutex

void record(std::string selector, objc::Args args) {
  std::lock_guard lock(callsMutex);
  // The arguments are copied into a vector so the entry can be read after the call returns. The
  // main-thread flag is sampled here, on the thread that made the call.
  calls.push_back({std::move(selector), {args.begin(), args.end()}, dispatch::isMainThread()});
}

class TestOpaque : public objc::Object {
 public:
  std::string_view className() const override { return "TestOpaque"; }
};

class TestBridge : public host::ScriptModuleBase {
 public:
  std::string_view className() const override { return "TestBridge"; }
};

// Fields left out of `fields` stay absent, so storedFieldValue reports nullopt for them.
std::shared_ptr<TestShopReceipt> receipt(objc::Dictionary fields) {
  auto made = std::make_shared<TestShopReceipt>();
  made->fields = std::move(fields);
  return made;
}

// Calls `body` on a thread of its own, as a platform client completing elsewhere would. Like
// every stand-in, it counts its work in flight as outstanding, so a run does not end while an
// answer is still on its way.
void onOtherThread(std::function<void()> body) {
  // Both statics are shared by every call. The probe is registered on the first call only, so
  // later calls never add a second probe.
  static std::atomic<std::size_t> inFlight{0};
  static std::once_flag probe;
  std::call_once(probe, [] {
    dispatch::registerPendingProbe("test shop answers", [] { return inFlight.load(); });
  });
  // The count is raised before the thread starts, so the probe never reads zero while a body is
  // still waiting to run.
  ++inFlight;
  std::thread([body = std::move(body)] {
    body();
    --inFlight;
  }).detach();
}

// The call is recorded before the body runs, so a body that throws, such as s_failByJs, still
// leaves its entry.
objc::ClassMethod recorded(std::string selector, objc::ClassMethod body) {
  return [selector, body = std::move(body)](objc::Args args) {
    record(selector, args);
    return body(args);
  };
}

void registerShop() {
  auto& runtime = objc::Runtime::shared();
  runtime.registerClass({
      .name = "TestShopBuyJSONObject",
      .factory = [] { return std::make_shared<TestShopBuyOptions>(); },
      .instanceMethods = {{"setQuantity:",
                           [](const objc::Id& self, objc::Args args) {
                             const objc::Value& quantity = objc::arg(args, 0);
                             // As a typed options class refuses a value of another kind.
                             if (!quantity.isNil() && !quantity.isNumber())
                               throw objc::TypeError("option \"quantity\": expected a number");
                             // A nil quantity passes the check above and clears the property.
                             std::static_pointer_cast<TestShopBuyOptions>(self)->quantity =
                                 quantity;
                             return objc::Value();
                           }},
                          {"setDone:",
                           [](const objc::Id& self, objc::Args args) {
                             std::static_pointer_cast<TestShopBuyOptions>(self)->done =
                                 objc::arg(args, 0).as<host::ScriptCallback>();
                             return objc::Value();
                           }}},
  });
  // TestShopReceipt lists the ScriptRecord protocol name among its protocols, and its factory
  // makes a record with no fields.
  runtime.registerClass({
      .name = "TestShopReceipt",
      .factory = [] { return std::make_shared<TestShopReceipt>(); },
      .protocols = {std::string(host::ScriptRecord::kProtocolName)},
  });
  // No factory is given here; TestOpaque instances are made only by s_objectByJs.
  runtime.registerClass({.name = "TestOpaque"});
  runtime.registerClass(
      {.name = "TestShopIndexTarvik",
       .factory = [] { return std::make_shared<objc::Object>(); },
       .classMethods = {
           {"s_versionByJs",
            recorded("s_versionByJs", [](objc::Args) { return objc::Value("1.2"); })},
           {"s_buyByJs:::",
            recorded("s_buyByJs:::",
                     [](objc::Args args) {
                       // Argument 2 is the callback; argument 1, the options, is not read here.
                       auto callback = objc::arg(args, 2).as<host::ScriptCallback>();
                       // When argument 0 is not text, the product is empty, and the message
                       // becomes "bought ".
                       std::string product =
                           objc::arg(args, 0).isText() ? objc::arg(args, 0).asText() : "";
                       if (callback) {
                         // The callback and the product are captured by value because the method
                         // returns before the answer is sent.
                         onOtherThread([callback, product] {
                           callback->invoke(
                               {receipt({{"code", 0}, {"msg", "bought " + product}}), "thanks"});
                         });
                       }
                       return objc::Value();
                     })},
           {"s_answerNowByJs:", recorded("s_answerNowByJs:",
                                         [](objc::Args args) {
                                           // The callback is invoked synchronously on the caller's
                                           // thread, before the method returns.
                                           if (auto callback =
                                                   objc::arg(args, 0).as<host::ScriptCallback>())
                                             callback->invoke({7});
                                           return objc::Value();
                                         })},
           {"s_receiptByJs", recorded("s_receiptByJs",
                                      [](objc::Args) {
                                        return objc::Value(receipt({{"code", 0}, {"msg", "ok"}}));
                                      })},
           {"s_objectByJs",
            recorded("s_objectByJs",
                     [](objc::Args) { return objc::Value(std::make_shared<TestOpaque>()); })},
           {"s_echoByJs:",
            recorded("s_echoByJs:", [](objc::Args args) { return objc::arg(args, 0); })},
           {"s_failByJs", recorded("s_failByJs",
                                   [](objc::Args) -> objc::Value {
                                     throw std::runtime_error("the shop is closed");
                                   })},
       }});
}

void registerBridge() {
  // The class's superclass is ScriptModuleBase::kClassName, and its two export class methods
  // return the selectors it exposes as text.
  objc::Runtime::shared().registerClass({
      .name = "TestBridge",
      .superclass = std::string(host::ScriptModuleBase::kClassName),
      .factory = [] { return std::make_shared<TestBridge>(); },
      .classMethods = {{"wx_export_method_1",
                        [](objc::Args) { return objc::Value("track:withCallback:"); }},
                       {"wx_export_method_2", [](objc::Args) { return objc::Value("stop"); }}},
      .instanceMethods = {{"track:withCallback:",
                           [](const objc::Id&, objc::Args args) {
                             // This call is recorded directly rather than through `recorded`,
                             // because instance methods also receive self.
                             record("track:withCallback:", args);
                             auto callback = objc::arg(args, 1).as<host::BridgeCallback>();
                             objc::Value event = objc::arg(args, 0);
                             if (callback) {
                               // Both answers are sent one after the other from the same
                               // background thread, each with true as the second argument.
                               onOtherThread([callback, event] {
                                 callback->call({{"code", 0}, {"event", event}}, true);
                                 callback->call({{"code", 0}, {"event", event}}, true);
                               });
                             }
                             return objc::Value();
                           }},
                          {"stop",
                           [](const objc::Id&, objc::Args args) {
                             record("stop", args);
                             return objc::Value();
                           }}},
  });
}

}  // namespace

std::optional<objc::Value> TestShopReceipt::storedFieldValue(std::string_view field) const {
  // A declared field that was never stored, such as "note", gives nullopt.
  if (const objc::Value* value = fields.find(field))
    return *value;
  return std::nullopt;
}

void registerTestModules() {
  // The once_flag makes repeated calls from many tests register each class only once.
  static std::once_flag once;
  std::call_once(once, [] {
    registerShop();
    registerBridge();
  });
}

std::vector<ModuleCall> moduleCalls() {
  std::lock_guard lock(callsMutex);
  // The list is copied under the lock, so callers can inspect the copy while background answers
  // keep appending.
  return calls;
}

void clearModuleCalls() {
  std::lock_guard lock(callsMutex);
  calls.clear();
}

host::ModuleConfiguration testModuleConfiguration() {
  // The options entry ties shop.buy's argument 2 to TestShopBuyJSONObject.
  return {.modules = {{"shop", "TestShopIndexTarvik"}, {"bridge", "TestBridge"}},
          .hooks = {},
          .options = {{"shop", "buy", "TestShopBuyJSONObject", 2}}};
}

}  // namespace script::testing
