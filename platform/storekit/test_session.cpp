#include "platform/storekit/test_session.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/storekit/store.h"
#include "platform/storekit/store_configuration.h"

namespace storekit {

namespace {

detail::Store& store() {
  return detail::Store::shared();
}

}  // namespace

void StoreTestSession::reset() {
  auto& s = store();
  detail::Store::State fresh;
  std::lock_guard lock(s.mutex_);
  std::swap(s.state_, fresh);
}

void StoreTestSession::loadConfiguration(std::string_view json) {
  StoreConfiguration configuration = StoreConfiguration::parse(json);
  auto& s = store();
  std::lock_guard lock(s.mutex_);
  s.state_.catalogue.clear();
  for (auto& product : configuration.products)
    s.state_.catalogue.push_back(std::make_shared<const ProductDefinition>(std::move(product)));
  if (configuration.storefront)
    s.state_.storefront = configuration.storefront;
}

void StoreTestSession::loadConfigurationFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in)
    throw std::invalid_argument("store configuration: cannot read " + file.string());
  std::ostringstream text;
  text << in.rdbuf();
  loadConfiguration(text.str());
}

void StoreTestSession::addProduct(ProductDefinition product) {
  auto definition = std::make_shared<const ProductDefinition>(std::move(product));
  auto& s = store();
  std::lock_guard lock(s.mutex_);
  for (auto& held : s.state_.catalogue) {
    if (held->id == definition->id) {
      held = std::move(definition);
      return;
    }
  }
  s.state_.catalogue.push_back(std::move(definition));
}

void StoreTestSession::enqueuePurchaseOutcome(PurchaseOutcome outcome) {
  auto& s = store();
  std::lock_guard lock(s.mutex_);
  s.state_.outcomes.push_back(std::move(outcome));
}

void StoreTestSession::failNextPurchase(foundation::Error error) {
  enqueuePurchaseOutcome(PurchaseOutcome::failed(std::move(error)));
}

void StoreTestSession::failNextProductRequest(foundation::Error error) {
  auto& s = store();
  std::lock_guard lock(s.mutex_);
  s.state_.productRequestFailures.push_back(std::move(error));
}

void StoreTestSession::failNextSync(foundation::Error error) {
  auto& s = store();
  std::lock_guard lock(s.mutex_);
  s.state_.syncFailures.push_back(std::move(error));
}

void StoreTestSession::failNextManageSubscriptions(foundation::Error error) {
  auto& s = store();
  std::lock_guard lock(s.mutex_);
  s.state_.sheetFailures.push_back(std::move(error));
}

Transaction::Result StoreTestSession::addTransaction(TransactionSpec spec) {
  auto& s = store();
  TransactionData data;
  std::shared_ptr<JwsSigner> signer;
  {
    std::lock_guard lock(s.mutex_);
    data.id = spec.id ? *spec.id : s.state_.nextTransactionID++;
    for (const auto& product : s.state_.catalogue) {
      if (product->id == spec.productID) {
        data.productType = product->type;
        if (product->subscription)
          data.subscriptionGroupID = product->subscription->groupID;
      }
    }
    signer = s.state_.signer;
  }
  double purchased =
      spec.purchaseDate ? *spec.purchaseDate : foundation::NSDate::now()->timeIntervalSince1970();
  data.originalID = spec.originalID.value_or(data.id);
  data.productID = std::move(spec.productID);
  data.purchaseDate = detail::dateAt(purchased);
  data.originalPurchaseDate = detail::dateAt(spec.originalPurchaseDate.value_or(purchased));
  if (spec.expirationDate)
    data.expirationDate = detail::dateAt(*spec.expirationDate);
  if (spec.revocationDate)
    data.revocationDate = detail::dateAt(*spec.revocationDate);
  data.isUpgraded = spec.isUpgraded;
  data.appAccountToken = spec.appAccountToken;
  data.environment = std::move(spec.environment);
  data.billingPlanType = std::move(spec.billingPlanType);
  data.commitmentInfo = std::move(spec.commitmentInfo);

  Transaction::Result result =
      detail::signTransaction(std::move(data), spec.verificationError, *signer);
  std::lock_guard lock(s.mutex_);
  if (spec.unfinished)
    s.state_.unfinished.push_back(result);
  if (spec.currentEntitlement)
    s.state_.entitlements.push_back(result);
  return result;
}

std::size_t StoreTestSession::deliverTransactionUpdate(const Transaction::Result& update) {
  return store().updates_.send(update);
}

std::size_t StoreTestSession::transactionUpdateListeners() {
  return store().updates_.subscriberCount();
}

void StoreTestSession::setStorefront(std::optional<Storefront> storefront) {
  auto& s = store();
  std::lock_guard lock(s.mutex_);
  s.state_.storefront = std::move(storefront);
}

void StoreTestSession::setEnvironment(AppStoreEnvironment environment) {
  auto& s = store();
  std::lock_guard lock(s.mutex_);
  s.state_.environment = std::move(environment);
}

void StoreTestSession::setSigner(std::shared_ptr<JwsSigner> signer) {
  if (!signer)
    throw std::invalid_argument("the store needs a signer");
  auto& s = store();
  std::lock_guard lock(s.mutex_);
  s.state_.signer = std::move(signer);
}

std::shared_ptr<JwsSigner> StoreTestSession::signer() {
  auto& s = store();
  std::lock_guard lock(s.mutex_);
  return s.state_.signer;
}

std::size_t StoreTestSession::productRequestCount() {
  auto& s = store();
  std::lock_guard lock(s.mutex_);
  return s.state_.productRequests.size();
}

std::vector<std::vector<std::string>> StoreTestSession::productRequests() {
  auto& s = store();
  std::lock_guard lock(s.mutex_);
  return s.state_.productRequests;
}

std::vector<PurchaseRequest> StoreTestSession::purchaseRequests() {
  auto& s = store();
  std::lock_guard lock(s.mutex_);
  return s.state_.purchaseRequests;
}

std::size_t StoreTestSession::syncCount() {
  auto& s = store();
  std::lock_guard lock(s.mutex_);
  return s.state_.syncCount;
}

std::vector<std::shared_ptr<uikit::UIWindowScene>> StoreTestSession::manageSubscriptionsScenes() {
  auto& s = store();
  std::lock_guard lock(s.mutex_);
  return s.state_.sheetScenes;
}

std::vector<std::uint64_t> StoreTestSession::unfinishedTransactionIDs() {
  auto& s = store();
  std::lock_guard lock(s.mutex_);
  std::vector<std::uint64_t> ids;
  for (const auto& result : s.state_.unfinished)
    ids.push_back(result.unsafePayloadValue().id());
  return ids;
}

std::vector<std::uint64_t> StoreTestSession::finishedTransactionIDs() {
  auto& s = store();
  std::lock_guard lock(s.mutex_);
  return s.state_.finished;
}

}  // namespace storekit
