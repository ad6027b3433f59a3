// The transaction record: identifiers, dates, flags, account token, signed form, environment
// and, from iOS 26.4, the billing plan and the commitment.

#include <cmath>
#include <string>

#include "modules/purchase/velto_sk2_native.h"
#include "platform/uikit/device.h"

namespace tollbook {

using namespace objc::literals;

// Example: -0.0001 s is -0.1 ms, which rounds to -0.0; adding 0.0 makes it +0.
objc::Value VeltoSK2Native::dateToMs(const storekit::Date& date) {
  if (!date)
    return objc::Null{};
  // std::round takes halves away from zero; adding 0.0 turns -0 into 0.
  return std::round(date->timeIntervalSince1970() * 1000.0) + 0.0;
}

// The thirteen base keys come first, in a fixed order. The environment is filled only from 16.0;
// below that it is the empty text, so the key is always there. Below 26.4 the record stops there,
// and isCommitment false and "upFront" stay as written.
objc::Dictionary VeltoSK2Native::transactionDict(const storekit::Transaction& transaction,
                                                 const std::string& jws) {
  // One reading for every test and every gated field below.
  uikit::SystemVersionReading reading;
  const auto& token = transaction.appAccountToken();
  // The identifiers are written as decimal text with std::to_string, so the largest 64-bit value
  // stays exact.
  objc::Dictionary record{
      {"transactionId"_key, std::to_string(transaction.id())},
      {"originalTransactionId"_key, std::to_string(transaction.originalID())},
      {"productId"_key, transaction.productID()},
      {"purchaseDate"_key, dateToMs(transaction.purchaseDate())},
      {"originalPurchaseDate"_key, dateToMs(transaction.originalPurchaseDate())},
      {"expirationDate"_key, dateToMs(transaction.expirationDate())},
      {"revocationDate"_key, dateToMs(transaction.revocationDate())},
      {"isUpgraded"_key, transaction.isUpgraded()},
      {"appAccountToken"_key, token ? token->uuidString() : std::string()},
      {"jws"_key, jws},
      {"isCommitment"_key, false},
      {"billingPlanType"_key, "upFront"},
  };
  std::string environment;
  if (uikit::isSystemVersionAtLeast(16, 0))
    environment = transaction.environment().rawValue;
  record.set("environment"_key, environment);
  if (!uikit::isSystemVersionAtLeast(26, 4, 0))
    return record;

  const auto& plan = transaction.billingPlanType();
  // An absent plan is written as "nil", so from 26.4 the raw key is always present.
  std::string planDescription = plan ? plan->description() : "nil";
  record.set("billingPlanTypeRaw"_key, planDescription);
  // Any description that contains "monthly" sets the type, even when there is no commitment.
  if (planDescription.find("monthly") != std::string::npos)
    record.set("billingPlanType"_key, "monthly");
  // A commitment overrides the plan. An upFront plan with a commitment has raw "upFront" but type
  // "monthly", plus the four commitment keys; its expiry goes through dateToMs.
  if (const auto& commitment = transaction.commitmentInfo()) {
    record.set("isCommitment"_key, true);
    record.set("billingPlanType"_key, "monthly");
    record.set("commitmentBillingPeriodNumber"_key, commitment->billingPeriodNumber);
    record.set("commitmentTotalBillingPeriods"_key, commitment->totalBillingPeriods);
    record.set("commitmentExpirationDate"_key, dateToMs(commitment->expirationDate));
    record.set("commitmentPrice"_key, commitment->price.doubleValue());
  }
  return record;
}

}  // namespace tollbook
