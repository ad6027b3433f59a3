/*
 * Builds product values over one shared, immutable ProductDefinition, so a Product, its copies and
 * its SubscriptionInfo all read the same data. Members gated by system version call requireSystem
 * before doing anything else. products and purchase forward to the shared store without
 * suspending.
 */
#include "platform/storekit/product.h"

#include <algorithm>

#include "platform/storekit/store.h"
#include "platform/storekit/store_kit_error.h"

namespace storekit {

const std::vector<PricingTerms>& SubscriptionInfo::pricingTerms() const {
  detail::requireSystem(26, 4, "Product.SubscriptionInfo.pricingTerms");
  // Dereferences subscription without a check; Product::subscription constructs this object only
  // when the definition has one.
  return product_->subscription->pricingTerms;
}

PurchaseOption PurchaseOption::appAccountToken(foundation::UUID token) {
  PurchaseOption option;
  option.kind_ = Kind::appAccountToken;
  option.token_ = token;
  return option;
}

PurchaseOption PurchaseOption::billingPlanType(BillingPlanType plan) {
  // The version check comes before the option is built, so an older system gets an exception and
  // no option.
  detail::requireSystem(26, 4, "Product.PurchaseOption.billingPlanType");
  PurchaseOption option;
  option.kind_ = Kind::billingPlanType;
  option.plan_ = std::move(plan);
  return option;
}

void PurchaseOptionSet::insert(PurchaseOption option) {
  // A linear search keeps insertion order and makes a repeated, equal option a no-op.
  if (std::find(options_.begin(), options_.end(), option) == options_.end())
    options_.push_back(std::move(option));
}

Product::Product(ProductDefinition definition)
    : d_(std::make_shared<const ProductDefinition>(std::move(definition))) {}

Product::Product(std::shared_ptr<const ProductDefinition> definition) : d_(std::move(definition)) {}

CurrencyFormatStyle Product::priceFormatStyle() const {
  detail::requireSystem(16, 0, "Product.priceFormatStyle");
  // The style takes the definition's currencyCode, not priceLocale's, which may be absent.
  return CurrencyFormatStyle{d_->currencyCode, d_->priceLocale.identifier};
}

std::optional<SubscriptionInfo> Product::subscription() const {
  // The SubscriptionInfo shares d_ rather than copying the definition.
  if (!d_->subscription)
    return std::nullopt;
  return SubscriptionInfo(d_);
}

asio::awaitable<std::vector<Product>> Product::products(std::vector<std::string> identifiers) {
  co_return detail::Store::shared().products(identifiers);
}

asio::awaitable<PurchaseResult> Product::purchase(PurchaseOptionSet options) const {
  co_return detail::Store::shared().purchase(*this, options);
}

}  // namespace storekit
