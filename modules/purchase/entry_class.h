#pragma once
// TsqSDKModulesVeltoStorekit2IndexTarvik: the module entry class the host calls, one class
// method per script function (s_<function>ByJs), each handing its converted arguments to the
// adapter of the same function. The library registers the class with the object runtime when
// it is loaded. The class has no state; nothing in the module makes an instance.
// Class methods may be called from any thread and run on it to the end.

#include <array>
#include <string_view>

#include "platform/objc/object.h"

namespace tollbook {

class TsqSDKModulesVeltoStorekit2IndexTarvik : public objc::Object {
 public:
  static constexpr std::string_view kClassName = "TsqSDKModulesVeltoStorekit2IndexTarvik";
  static constexpr std::array<std::string_view, 9> kSelectors = {
      "s_sk2GetSupportInfoByJs",
      "s_sk2QueryProductsByJs::",
      "s_sk2PurchaseByJs::::",
      "s_sk2FinishTransactionByJs::",
      "s_sk2GetCurrentEntitlementsByJs:",
      "s_sk2RestorePurchasesByJs:",
      "s_sk2StartTransactionListenerByJs:",
      "s_sk2StopTransactionListenerByJs",
      "s_sk2ShowManageSubscriptionsByJs:",
  };

  std::string_view className() const override { return kClassName; }
};

}  // namespace tollbook
