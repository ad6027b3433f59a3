#include "platform/storekit/transaction.h"

#include "platform/storekit/store.h"
#include "platform/storekit/store_kit_error.h"

namespace storekit {

Transaction::Transaction(TransactionData data)
    : data_(std::make_shared<const TransactionData>(std::move(data))) {}

const AppStoreEnvironment& Transaction::environment() const {
  detail::requireSystem(16, 0, "Transaction.environment");
  return data_->environment;
}

const std::optional<BillingPlanType>& Transaction::billingPlanType() const {
  detail::requireSystem(26, 4, "Transaction.billingPlanType");
  return data_->billingPlanType;
}

const std::optional<TransactionCommitmentInfo>& Transaction::commitmentInfo() const {
  detail::requireSystem(26, 4, "Transaction.commitmentInfo");
  return data_->commitmentInfo;
}

asio::awaitable<void> Transaction::finish() const {
  detail::Store::shared().finish(data_->id);
  co_return;
}

concurrency::AsyncSequence<Transaction::Result> Transaction::updates() {
  return detail::Store::shared().subscribeToUpdates();
}

concurrency::AsyncSequence<Transaction::Result> Transaction::currentEntitlements() {
  return concurrency::AsyncSequence<Result>::of(detail::Store::shared().currentEntitlements());
}

concurrency::AsyncSequence<Transaction::Result> Transaction::unfinished() {
  return concurrency::AsyncSequence<Result>::of(detail::Store::shared().unfinished());
}

}  // namespace storekit
