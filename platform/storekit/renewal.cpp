// The App Store renewing a subscription: a new transaction for the next billing period, in the
// same chain as the one it follows (same original transaction, account token and environment).

#include <algorithm>
#include <stdexcept>

#include "platform/storekit/store.h"
#include "platform/storekit/store_configuration.h"

namespace storekit::detail {

namespace {

// The renewal of `last`, which the store holds as the product's entitlement.
TransactionData nextPeriod(const TransactionData& last, const ProductDefinition& product,
                           std::uint64_t id, double now) {
  TransactionData next = last;
  next.id = id;
  next.revocationDate = nullptr;
  next.isUpgraded = false;
  double start = last.expirationDate ? last.expirationDate->timeIntervalSince1970() : now;
  next.purchaseDate = dateAt(start);

  const PricingTerms* monthly = findTerm(product, BillingPlanType::monthly);
  if (last.commitmentInfo && monthly) {
    // A committed plan bills month by month; after its last month a new commitment begins.
    TransactionCommitmentInfo commitment = *last.commitmentInfo;
    if (commitment.billingPeriodNumber < commitment.totalBillingPeriods) {
      ++commitment.billingPeriodNumber;
    } else {
      commitment.billingPeriodNumber = 1;
      commitment.expirationDate = dateAt(addPeriod(
          commitment.expirationDate->timeIntervalSince1970(), monthly->commitmentInfo.period));
    }
    next.commitmentInfo = commitment;
    next.expirationDate = dateAt(addPeriod(start, monthly->billingPeriod));
    return next;
  }
  next.expirationDate = dateAt(addPeriod(start, product.subscription->period));
  return next;
}

}  // namespace

Transaction::Result Store::renew(const std::string& productID,
                                 const std::optional<VerificationError>& error) {
  TransactionData data;
  std::shared_ptr<JwsSigner> signer;
  double now = 0;
  {
    std::lock_guard lock(mutex_);
    auto product = std::find_if(state_.catalogue.begin(), state_.catalogue.end(),
                                [&](const auto& p) { return p->id == productID; });
    if (product == state_.catalogue.end() || (*product)->type != ProductType::autoRenewable ||
        !(*product)->subscription) {
      throw std::invalid_argument("the store sells no subscription '" + productID + "'");
    }
    auto held = std::find_if(state_.entitlements.rbegin(), state_.entitlements.rend(),
                             [&](const Transaction::Result& r) {
                               return r.unsafePayloadValue().productID() == productID;
                             });
    if (held == state_.entitlements.rend())
      throw std::invalid_argument("the user holds no subscription '" + productID + "' to renew");
    now = nowLocked();
    data = nextPeriod(held->unsafePayloadValue().data(), **product, state_.nextTransactionID, now);
    if (!isStoreTime(data.expirationDate->timeIntervalSince1970()))
      throw std::invalid_argument("the renewal of '" + productID +
                                  "' would end after the year 9999");
    ++state_.nextTransactionID;
    signer = state_.signer;
  }
  Transaction::Result result = signTransaction(std::move(data), error, *signer, now);
  std::lock_guard lock(mutex_);
  state_.unfinished.push_back(result);
  entitleLocked(result);
  return result;
}

}  // namespace storekit::detail
