#pragma once
// Modules of the script tests' own, registered with the object runtime on first use:
//
// "TestShopIndexTarvik" (typed-script entry class, configured as module "shop"):
//   s_versionByJs            -> "1.2"
//   s_buyByJs:::             (productId text, options TestShopBuyJSONObject, ScriptCallback)
//                            answers from another thread with the receipt record and a text
//   s_answerNowByJs:         invokes the callback at once, on the caller's thread, with 7
//   s_receiptByJs            -> a TestShopReceipt record {code 0, msg "ok"}
//   s_objectByJs             -> an opaque TestOpaque object
//   s_echoByJs:              -> its argument, unchanged
//   s_failByJs               throws std::runtime_error("the shop is closed")
// "TestShopBuyJSONObject": properties quantity (number) and done (ScriptCallback), set
//   through setQuantity: / setDone:.
// "TestBridge" (a ScriptModuleBase, module "bridge"): exports track:withCallback: (1) and
//   stop (2); track answers {"code": 0, "event": <its argument>} twice, repeats true, from
//   another thread.
//
// Every call a module receives is recorded, with whether it came on the main thread.

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "host/script_callback.h"
#include "host/script_record.h"
#include "platform/host/module_configuration.h"
#include "platform/objc/value.h"

namespace script::testing {

struct ModuleCall {
  std::string selector;
  std::vector<objc::Value> args;
  bool onMainThread = false;
};

void registerTestModules();
std::vector<ModuleCall> moduleCalls();
void clearModuleCalls();
// "shop" and "bridge" as above, with the options class of shop.buy (its argument 2).
host::ModuleConfiguration testModuleConfiguration();

class TestShopBuyOptions : public objc::Object {
 public:
  std::string_view className() const override { return "TestShopBuyJSONObject"; }
  objc::Value quantity;
  std::shared_ptr<host::ScriptCallback> done;
};

class TestShopReceipt : public host::ScriptRecord {
 public:
  std::string_view className() const override { return "TestShopReceipt"; }
  std::vector<std::string> declaredFieldNames() const override { return {"code", "msg", "note"}; }
  std::optional<objc::Value> storedFieldValue(std::string_view field) const override;

  objc::Dictionary fields;
};

}  // namespace script::testing
