// The entry class's registration: its nine class methods, each converting the host's objects
// (refusing values of the wrong type) and calling its adapter.

#include "modules/purchase/entry_class.h"

#include <memory>

#include "modules/purchase/adapters.h"
#include "modules/purchase/argument_reader.h"
#include "platform/objc/runtime.h"

namespace tollbook {

namespace {

using objc::Args;
using objc::Value;

Value getSupportInfo(Args) {
  return Value(sk2GetSupportInfoByJs());
}

Value queryProducts(Args args) {
  ArgumentReader in("sk2QueryProducts", args);
  auto productIds = in.textList(0, "productIds");
  auto callback = in.callback(1);
  if (in.accept())
    sk2QueryProductsByJs(std::move(productIds), std::move(callback));
  return {};
}

Value purchase(Args args) {
  ArgumentReader in("sk2Purchase", args);
  auto productId = in.text(0, "productId");
  auto billingPlan = in.text(1, "billingPlan");
  auto accountToken = in.text(2, "accountToken");
  auto callback = in.callback(3);
  if (in.accept()) {
    sk2PurchaseByJs(std::move(productId), std::move(billingPlan), std::move(accountToken),
                    std::move(callback));
  }
  return {};
}

Value finishTransaction(Args args) {
  ArgumentReader in("sk2FinishTransaction", args);
  auto transactionId = in.text(0, "transactionId");
  auto callback = in.callback(1);
  if (in.accept())
    sk2FinishTransactionByJs(std::move(transactionId), std::move(callback));
  return {};
}

// The class methods whose one argument is the callback.
template <void (*adapter)(std::shared_ptr<host::ScriptCallback>)>
objc::ClassMethod callbackOnly(std::string_view function) {
  return [function](Args args) -> Value {
    ArgumentReader in(function, args);
    auto callback = in.callback(0);
    if (in.accept())
      adapter(std::move(callback));
    return {};
  };
}

Value stopTransactionListener(Args) {
  sk2StopTransactionListenerByJs();
  return {};
}

[[maybe_unused]] const bool registered = [] {
  using Entry = TsqSDKModulesVeltoStorekit2IndexTarvik;
  const auto& s = Entry::kSelectors;
  objc::Runtime::shared().registerClass({
      .name = std::string(Entry::kClassName),
      .factory = [] { return std::make_shared<Entry>(); },
      .classMethods =
          {
              {std::string(s[0]), getSupportInfo},
              {std::string(s[1]), queryProducts},
              {std::string(s[2]), purchase},
              {std::string(s[3]), finishTransaction},
              {std::string(s[4]),
               callbackOnly<sk2GetCurrentEntitlementsByJs>("sk2GetCurrentEntitlements")},
              {std::string(s[5]), callbackOnly<sk2RestorePurchasesByJs>("sk2RestorePurchases")},
              {std::string(s[6]),
               callbackOnly<sk2StartTransactionListenerByJs>("sk2StartTransactionListener")},
              {std::string(s[7]), stopTransactionListener},
              {std::string(s[8]),
               callbackOnly<sk2ShowManageSubscriptionsByJs>("sk2ShowManageSubscriptions")},
          },
  });
  return true;
}();

}  // namespace

}  // namespace tollbook
