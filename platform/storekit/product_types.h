#pragma once
// The store's description of a product, as StoreKit 2 gives it: its type, its subscription
// information with the subscription period and, from iOS 26.4, the pricing terms with their
// billing plans, commitments and offers; and the two ways a price names its currency.
// ProductDefinition gathers all of it for one product; the test session and the store
// configuration make them. Immutable values; safe on any thread.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/storekit/decimal.h"

namespace storekit {

// Product.ProductType: its raw value is the text the platform gives the type.
struct ProductType {
  std::string rawValue;
  static const ProductType consumable;
  static const ProductType nonConsumable;
  static const ProductType nonRenewable;
  static const ProductType autoRenewable;
  friend bool operator==(const ProductType&, const ProductType&) = default;
};
inline const ProductType ProductType::consumable{"Consumable"};
inline const ProductType ProductType::nonConsumable{"Non-Consumable"};
inline const ProductType ProductType::nonRenewable{"Non-Renewable"};
inline const ProductType ProductType::autoRenewable{"Auto-Renewable"};

// Product.SubscriptionPeriod. The store may send a unit that this SDK does not name (a newer
// store's unit): such a Unit value is none of the four named ones.
struct SubscriptionPeriod {
  enum class Unit : int { day = 0, week = 1, month = 2, year = 3 };
  Unit unit = Unit::month;
  int value = 1;
  friend bool operator==(const SubscriptionPeriod&, const SubscriptionPeriod&) = default;
};

// Product.SubscriptionInfo.BillingPlanType (iOS 26.4): how a committed subscription is paid.
struct BillingPlanType {
  std::string rawValue;
  static const BillingPlanType monthly;
  static const BillingPlanType upFront;
  // The platform's text for the value.
  const std::string& description() const { return rawValue; }
  friend bool operator==(const BillingPlanType&, const BillingPlanType&) = default;
};
inline const BillingPlanType BillingPlanType::monthly{"monthly"};
inline const BillingPlanType BillingPlanType::upFront{"upFront"};

// Product.SubscriptionInfo.CommitmentInfo: what the customer commits to for a pricing term.
struct CommitmentInfo {
  std::string displayPrice;
  Decimal price;
  SubscriptionPeriod period;
};

// Product.SubscriptionOffer, as much of it as the store sells with.
struct SubscriptionOffer {
  std::optional<std::string> id;  // none for an introductory offer
  std::string type = "introductory";
  std::string paymentMode = "freeTrial";
  std::string displayPrice;
  Decimal price;
  SubscriptionPeriod period;
  int periodCount = 1;
};

// Product.SubscriptionInfo.PricingTerms (iOS 26.4).
struct PricingTerms {
  BillingPlanType billingPlanType = BillingPlanType::upFront;
  std::string billingDisplayPrice;
  Decimal billingPrice;
  SubscriptionPeriod billingPeriod;
  CommitmentInfo commitmentInfo;
  std::vector<SubscriptionOffer> subscriptionOffers;
};

// Decimal.FormatStyle.Currency, as far as a product's price style goes.
struct CurrencyFormatStyle {
  std::string currencyCode;
  std::string locale;
};

// Foundation's Locale, as far as a price locale goes: it may name no currency.
struct Locale {
  std::string identifier;
  std::optional<std::string> currencyCode;
};

struct SubscriptionDefinition {
  std::string groupID;
  SubscriptionPeriod period;
  std::vector<PricingTerms> pricingTerms;
};

// Everything the store knows about one product.
struct ProductDefinition {
  std::string id;
  ProductType type = ProductType::consumable;
  std::string displayName;
  std::string description;
  Decimal price;
  std::string displayPrice;
  // The storefront's currency, as the price format style names it.
  std::string currencyCode = "USD";
  // The price locale; its currency may be absent even when the style has one.
  Locale priceLocale{"en_US", "USD"};
  std::optional<SubscriptionDefinition> subscription;
};

}  // namespace storekit
