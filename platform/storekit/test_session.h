#pragma once
// StoreTestSession: the control face of the StoreKit stand-in, in the spirit of the
// platform's own store test session. Tests and the simulator use it to play the App Store and
// the user: what the store sells, how each purchase ends, which requests fail, which
// transactions the store holds, which updates it sends, and the storefront. It also shows what
// the app asked of the store.
//
// Every member is safe from any thread. reset() puts the store back to a fresh one.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/error.h"
#include "platform/foundation/uuid.h"
#include "platform/storekit/app_store.h"
#include "platform/storekit/jws.h"
#include "platform/storekit/product_types.h"
#include "platform/storekit/transaction.h"

namespace storekit {

// How one purchase ends.
struct PurchaseOutcome {
  enum class Kind { verified, unverified, pending, userCancelled, unrecognized, failed };
  Kind kind = Kind::verified;
  VerificationError verificationError;  // for unverified
  foundation::Error error;              // for failed

  static PurchaseOutcome verified() { return {}; }
  static PurchaseOutcome unverified(VerificationError error = {}) {
    return {Kind::unverified, std::move(error), nullptr};
  }
  static PurchaseOutcome pending() { return {Kind::pending, {}, nullptr}; }
  static PurchaseOutcome userCancelled() { return {Kind::userCancelled, {}, nullptr}; }
  static PurchaseOutcome unrecognized() { return {Kind::unrecognized, {}, nullptr}; }
  static PurchaseOutcome failed(foundation::Error error) {
    return {Kind::failed, {}, std::move(error)};
  }
};

// One purchase the app asked for.
struct PurchaseRequest {
  std::string productID;
  std::size_t optionCount = 0;
  std::optional<foundation::UUID> appAccountToken;
  std::optional<BillingPlanType> billingPlanType;
};

// A transaction the store is to hold; unset fields get the store's defaults.
struct TransactionSpec {
  std::string productID;
  std::optional<std::uint64_t> id;             // the store's next number
  std::optional<std::uint64_t> originalID;     // the id
  std::optional<double> purchaseDate;          // seconds since 1970; now
  std::optional<double> originalPurchaseDate;  // the purchase date
  std::optional<double> expirationDate;
  std::optional<double> revocationDate;
  bool isUpgraded = false;
  std::optional<foundation::UUID> appAccountToken;
  AppStoreEnvironment environment = AppStoreEnvironment::xcode;
  std::optional<BillingPlanType> billingPlanType;
  std::optional<TransactionCommitmentInfo> commitmentInfo;
  // Set: the device cannot verify the transaction's signature.
  std::optional<VerificationError> verificationError;
  // Where the store keeps it.
  bool unfinished = true;
  bool currentEntitlement = false;
};

class StoreTestSession {
 public:
  // An empty catalogue, no transactions, no queued outcomes or failures, the storefront
  // USA/143441, the Xcode environment, a signer with a new ES256 key, the system clock, all
  // counts zero; as after a launch, the next updates sequence begins with the unfinished
  // transactions held then.
  static void reset();

  // What the store sells. A configuration (see store_configuration.h) replaces the whole
  // catalogue, and the storefront, the clock and the signing key when it names them; it
  // throws std::invalid_argument naming what is wrong and then changes nothing. A key file
  // is read from `folder` (the current folder when empty); a configuration file's folder is
  // its own. addProduct replaces a product of the same id.
  static void loadConfiguration(std::string_view json, const std::filesystem::path& folder = {});
  static void loadConfigurationFile(const std::filesystem::path& file);
  static void addProduct(ProductDefinition product);

  // Purchases end as queued, in order; with nothing queued they succeed, verified.
  // A verified or unverified purchase leaves an unfinished transaction, and one of a product
  // that is not consumable becomes a current entitlement.
  static void enqueuePurchaseOutcome(PurchaseOutcome outcome);
  static void failNextPurchase(foundation::Error error);
  // The next product request, sync or manage-subscriptions sheet fails with the error
  // (several queue up, one per call).
  static void failNextProductRequest(foundation::Error error);
  static void failNextSync(foundation::Error error);
  static void failNextManageSubscriptions(foundation::Error error);

  // Puts a transaction in the store, among the unfinished and current entitlements as the
  // spec says, and gives its signed result. One with the id of a transaction the store holds
  // is that transaction as it is now (refunded, say): it takes the old one's place, and
  // leaves the unfinished or the entitlements when the spec keeps it out of them. Throws
  // std::invalid_argument, and adds nothing, when one of its dates is no store time
  // (isStoreTime).
  static Transaction::Result addTransaction(TransactionSpec spec);
  // The App Store renews the subscription the user holds for the product (its current
  // entitlement): a transaction for the next period, after the one it follows, in the same
  // chain (original id, account token, commitment). It is unfinished and replaces the old
  // one as the entitlement, and is not yet sent as an update. With `error` the device cannot
  // verify it. Throws std::invalid_argument when the store sells no such subscription, the
  // user holds none, or the next period would end after the year 9999.
  static Transaction::Result renewSubscription(
      const std::string& productID, std::optional<VerificationError> error = std::nullopt);
  // Sends the result to every transaction-updates sequence being read now; answers how
  // many took it. The first sequence read after launch began with the unfinished
  // transactions the store held then (but the app's own purchases): sending one of those
  // again sends it again.
  static std::size_t deliverTransactionUpdate(const Transaction::Result& update);
  // addTransaction, or renewSubscription, then deliverTransactionUpdate, as one step: the
  // first sequence, should it start meanwhile, gets the transaction once, either among those
  // held at launch or as this update.
  struct DeliveredUpdate {
    Transaction::Result update;
    std::size_t listeners;  // the sequences that took it
  };
  static DeliveredUpdate deliverNewTransaction(TransactionSpec spec);
  static DeliveredUpdate deliverRenewal(const std::string& productID,
                                        std::optional<VerificationError> error = std::nullopt);
  // Transaction-updates sequences being read now.
  static std::size_t transactionUpdateListeners();

  static void setStorefront(std::optional<Storefront> storefront);
  // The environment of the transactions purchases make.
  static void setEnvironment(AppStoreEnvironment environment);
  // The store's time, in seconds since 1970: it dates purchases, added transactions that
  // name no date, renewals and signatures. None: the system clock. Throws
  // std::invalid_argument for a time that is not finite or lies outside the years 0 to 9999
  // (isStoreTime), and then keeps the clock it had.
  static void setClock(std::optional<double> secondsSince1970);
  static void setSigner(std::shared_ptr<JwsSigner> signer);
  static std::shared_ptr<JwsSigner> signer();
  // Holds the next drawing of a session key (a fresh store's, made when the store is first
  // used) if it runs on a thread of the task runtime's shared pool: the crypto library is up
  // and the key not drawn yet. It holds until that pool stops, as it does when the process
  // ends; `held` runs on the holding thread once it holds. For tests of the process's end:
  // a pool thread is inside the crypto library while the process ends.
  static void holdNextKeyGeneration(std::function<void()> held);

  // What the app asked for, in order.
  static std::size_t productRequestCount();
  static std::vector<std::vector<std::string>> productRequests();
  static std::vector<PurchaseRequest> purchaseRequests();
  static std::size_t syncCount();
  static std::vector<std::shared_ptr<uikit::UIWindowScene>> manageSubscriptionsScenes();

  // The store's transactions now.
  static std::vector<std::uint64_t> unfinishedTransactionIDs();
  static std::vector<std::uint64_t> finishedTransactionIDs();
  // The entitlements held that are current by the store's clock: revoked ones, and expired
  // ones but non-renewing subscriptions, are held and not current.
  static std::vector<std::uint64_t> currentEntitlementIDs();
};

}  // namespace storekit
