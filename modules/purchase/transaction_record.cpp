// The transaction record: identifiers, dates, flags, account token, signed form, environment
// and, from iOS 26.4, the billing plan and the commitment.

#include <cmath>
#include <string>

#include "modules/purchase/velto_sk2_native.h"
#include "platform/uikit/device.h"

namespace tollbook {

objc::Value VeltoSK2Native::dateToMs(const storekit::Date& date) {
  if (!date)
    return objc::Null{};
  // std::round takes halves away from zero; adding 0.0 turns -0 into 0.
  return std::round(date->timeIntervalSince1970() * 1000.0) + 0.0;
}

objc::Dictionary VeltoSK2Native::transactionDict(const storekit::Transaction& transaction,
                                                 const std::string& jws) {
  // One reading for every test and every gated field below.
  uikit::SystemVersionReading reading;
  const auto& token = transaction.appAccountToken();
  objc::Dictionary record{
      {"transactionId", std::to_string(transaction.id())},
      {"originalTransactionId", std::to_string(transaction.originalID())},
      {"productId", transaction.productID()},
      {"purchaseDate", dateToMs(transaction.purchaseDate())},
      {"originalPurchaseDate", dateToMs(transaction.originalPurchaseDate())},
      {"expirationDate", dateToMs(transaction.expirationDate())},
      {"revocationDate", dateToMs(transaction.revocationDate())},
      {"isUpgraded", transaction.isUpgraded()},
      {"appAccountToken", token ? token->uuidString() : std::string()},
      {"jws", jws},
      {"isCommitment", false},
      {"billingPlanType", "upFront"},
  };
  std::string environment;
  if (uikit::isSystemVersionAtLeast(16, 0))
    environment = transaction.environment().rawValue;
  record.set("environment", environment);
  if (!uikit::isSystemVersionAtLeast(26, 4, 0))
    return record;

  const auto& plan = transaction.billingPlanType();
  std::string planDescription = plan ? plan->description() : "nil";
  record.set("billingPlanTypeRaw", planDescription);
  if (planDescription.find("monthly") != std::string::npos)
    record.set("billingPlanType", "monthly");
  if (const auto& commitment = transaction.commitmentInfo()) {
    record.set("isCommitment", true);
    record.set("billingPlanType", "monthly");
    record.set("commitmentBillingPeriodNumber", commitment->billingPeriodNumber);
    record.set("commitmentTotalBillingPeriods", commitment->totalBillingPeriods);
    record.set("commitmentExpirationDate", dateToMs(commitment->expirationDate));
    record.set("commitmentPrice", commitment->price.doubleValue());
  }
  return record;
}

}  // namespace tollbook
