// Current entitlements, and restore: an App Store sync, then the same listing.

#include <utility>

#include "modules/purchase/answer_texts.h"
#include "modules/purchase/store_outcome.h"
#include "modules/purchase/velto_sk2_native.h"
#include "platform/storekit/app_store.h"

namespace tollbook {

namespace {

asio::awaitable<std::string> doRestorePurchases() {
  StoreOutcome<void> synced =
      co_await awaitStore(storekit::AppStore::sync(), failures::kRestoreFailed);
  if (synced.failed())
    co_return std::move(synced).failureAnswer();
  co_return co_await VeltoSK2Native::doCurrentEntitlements();
}

}  // namespace

void VeltoSK2Native::currentEntitlements(AnswerClosure answer) {
  startAnsweringTask(doCurrentEntitlements(), std::move(answer));
}

void VeltoSK2Native::restorePurchases(AnswerClosure answer) {
  startAnsweringTask(doRestorePurchases(), std::move(answer));
}

asio::awaitable<std::string> VeltoSK2Native::doCurrentEntitlements() {
  const uikit::SystemVersion version = uikit::SystemVersionReading::current();
  objc::Array records;
  auto entitlements = storekit::Transaction::currentEntitlements();
  while (auto result = co_await entitlements.next()) {
    if (!result->isVerified())
      continue;
    const storekit::Transaction& transaction = result->unsafePayloadValue();
    if (transaction.revocationDate() || transaction.isUpgraded())
      continue;
    uikit::SystemVersionReading reading(version);
    records.push_back(transactionDict(transaction, result->jwsRepresentation()));
  }
  co_return answerText(
      objc::Dictionary{{"code", 0}, {"message", "ok"}, {"transactions", std::move(records)}});
}

}  // namespace tollbook
