// The product record: identity, localized texts, price and currency, and for subscriptions
// the group, the period and (from iOS 26.4) the pricing terms.

#include <cstdint>

#include "modules/purchase/velto_sk2_native.h"
#include "platform/uikit/device.h"

namespace tollbook {

using namespace objc::literals;

namespace {

std::string_view unitText(storekit::SubscriptionPeriod::Unit unit) {
  using Unit = storekit::SubscriptionPeriod::Unit;
  switch (unit) {
    case Unit::day:
      return "day";
    case Unit::week:
      return "week";
    case Unit::month:
      return "month";
    case Unit::year:
      return "year";
  }
  return "unknown";
}

std::string currencyCode(const storekit::Product& product) {
  if (uikit::isSystemVersionAtLeast(16, 0))
    return product.priceFormatStyle().currencyCode;
  return product.priceLocale().currencyCode.value_or("");
}

objc::Dictionary pricingTermRecord(const storekit::PricingTerms& term, bool& monthly) {
  std::string_view plan = "unknown";
  if (term.billingPlanType == storekit::BillingPlanType::monthly) {
    plan = "monthly";
    monthly = true;
  } else if (term.billingPlanType == storekit::BillingPlanType::upFront) {
    plan = "upFront";
  }
  const storekit::CommitmentInfo& commitment = term.commitmentInfo;
  // Set one by one, each key and value is made once in its place; a listed entry would be
  // made in the list and then copied.
  objc::Dictionary record;
  record.reserve(8);
  record.set("billingPlanType"_key, plan);
  record.set("billingDisplayPrice"_key, term.billingDisplayPrice);
  record.set("billingPrice"_key, term.billingPrice.doubleValue());
  record.set("commitmentDisplayPrice"_key, commitment.displayPrice);
  record.set("commitmentPrice"_key, commitment.price.doubleValue());
  record.set("commitmentPeriodUnit"_key, unitText(commitment.period.unit));
  record.set("commitmentPeriodValue"_key, static_cast<std::int64_t>(commitment.period.value));
  record.set("offerCount"_key, static_cast<std::int64_t>(term.subscriptionOffers.size()));
  return record;
}

}  // namespace

objc::Dictionary VeltoSK2Native::productDict(const storekit::Product& product) {
  // One reading for every test and every gated member below.
  uikit::SystemVersionReading reading;
  // Set one by one, as the pricing terms are.
  objc::Dictionary record;
  record.reserve(12);
  record.set("productId"_key, product.id());
  record.set("displayName"_key, product.displayName());
  record.set("description"_key, product.description());
  record.set("displayPrice"_key, product.displayPrice());
  record.set("price"_key, product.price().doubleValue());
  record.set("currencyCode"_key, currencyCode(product));
  record.set("type"_key, product.type().rawValue);
  objc::Array terms;
  bool monthly = false;
  if (auto subscription = product.subscription()) {
    const storekit::SubscriptionPeriod& period = subscription->subscriptionPeriod();
    record.set("subscriptionGroupId"_key, subscription->subscriptionGroupID());
    record.set("subscriptionPeriodUnit"_key, unitText(period.unit));
    record.set("subscriptionPeriodValue"_key, static_cast<std::int64_t>(period.value));
    if (uikit::isSystemVersionAtLeast(26, 4, 0)) {
      terms.reserve(subscription->pricingTerms().size());
      for (const auto& term : subscription->pricingTerms())
        terms.push_back(pricingTermRecord(term, monthly));
    }
  }
  record.set("pricingTerms"_key, std::move(terms));
  record.set("hasMonthlyCommitment"_key, monthly);
  return record;
}

}  // namespace tollbook
