#pragma once
// Product: one in-app product as StoreKit 2 gives it, with products(for:) to ask the store
// for products and purchase(options:) to buy one. Both are awaited and may throw
// StoreKitError. Members that came with a later system (priceFormatStyle: 16.0; pricing terms
// and the billing-plan purchase option: 26.4) throw std::logic_error on an older one.
// Product, its options and results are immutable values; safe on any thread.

#include <asio/awaitable.hpp>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/uuid.h"
#include "platform/storekit/product_types.h"
#include "platform/storekit/transaction.h"

namespace storekit {

// Product.SubscriptionInfo.
class SubscriptionInfo {
 public:
  // The product must have a subscription definition.
  explicit SubscriptionInfo(std::shared_ptr<const ProductDefinition> product)
      : product_(std::move(product)) {}
  const std::string& subscriptionGroupID() const { return product_->subscription->groupID; }
  const SubscriptionPeriod& subscriptionPeriod() const { return product_->subscription->period; }
  const std::vector<PricingTerms>& pricingTerms() const;  // iOS 26.4

 private:
  std::shared_ptr<const ProductDefinition> product_;
};

// Product.PurchaseOption: one option of a purchase.
class PurchaseOption {
 public:
  enum class Kind { appAccountToken, billingPlanType };

  static PurchaseOption appAccountToken(foundation::UUID token);
  static PurchaseOption billingPlanType(BillingPlanType plan);  // iOS 26.4

  Kind kind() const { return kind_; }
  const std::optional<foundation::UUID>& token() const { return token_; }
  const std::optional<BillingPlanType>& plan() const { return plan_; }
  friend bool operator==(const PurchaseOption&, const PurchaseOption&) = default;

 private:
  PurchaseOption() = default;
  Kind kind_ = Kind::appAccountToken;
  std::optional<foundation::UUID> token_;
  std::optional<BillingPlanType> plan_;
};

// Set<Product.PurchaseOption>: inserting an option equal to one already held adds nothing.
class PurchaseOptionSet {
 public:
  void insert(PurchaseOption option);
  std::size_t count() const { return options_.size(); }
  auto begin() const { return options_.begin(); }
  auto end() const { return options_.end(); }

 private:
  std::vector<PurchaseOption> options_;
};

// Product.PurchaseResult. `unrecognized` stands for a kind this SDK does not name.
class PurchaseResult {
 public:
  enum class Kind { success, userCancelled, pending, unrecognized };

  static PurchaseResult success(Transaction::Result verification) {
    return PurchaseResult(Kind::success, std::move(verification));
  }
  static PurchaseResult userCancelled() { return PurchaseResult(Kind::userCancelled); }
  static PurchaseResult pending() { return PurchaseResult(Kind::pending); }
  static PurchaseResult unrecognized() { return PurchaseResult(Kind::unrecognized); }

  Kind kind() const { return kind_; }
  // Set exactly for a success.
  const std::optional<Transaction::Result>& verification() const { return verification_; }

 private:
  explicit PurchaseResult(Kind kind, std::optional<Transaction::Result> verification = {})
      : kind_(kind), verification_(std::move(verification)) {}
  Kind kind_;
  std::optional<Transaction::Result> verification_;
};

class Product {
 public:
  explicit Product(ProductDefinition definition);
  explicit Product(std::shared_ptr<const ProductDefinition> definition);

  const std::string& id() const { return d_->id; }
  const ProductType& type() const { return d_->type; }
  const std::string& displayName() const { return d_->displayName; }
  const std::string& description() const { return d_->description; }
  const Decimal& price() const { return d_->price; }
  const std::string& displayPrice() const { return d_->displayPrice; }
  CurrencyFormatStyle priceFormatStyle() const;  // iOS 16.0
  const Locale& priceLocale() const { return d_->priceLocale; }
  // None for a product that is no subscription.
  std::optional<SubscriptionInfo> subscription() const;

  // The products the store sells under the identifiers, each once, in the store's order.
  // Identifiers the store does not know are left out.
  static asio::awaitable<std::vector<Product>> products(std::vector<std::string> identifiers);

  asio::awaitable<PurchaseResult> purchase(PurchaseOptionSet options = {}) const;

 private:
  std::shared_ptr<const ProductDefinition> d_;
};

}  // namespace storekit
