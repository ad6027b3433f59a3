/*
 * Forwards each typed script function to the matching VeltoSK2Native operation, moving its texts,
 * lists and closures in. The query and the finish return awaitables, so they are started here with
 * concurrency::spawn and the function returns without waiting for them. The other operations are
 * plain calls that return void. Only the support info gives its result directly; every other
 * result reaches the caller through its closure.
 */
#include "modules/purchase/typed_functions.h"

#include <utility>

#include "modules/purchase/velto_sk2_native.h"
#include "platform/concurrency/task.h"

namespace tollbook {

std::string sk2GetSupportInfo() {
  return VeltoSK2Native::supportInfo();
}

void sk2QueryProducts(std::vector<std::string> productIds, AnswerClosure answer) {
  // The spawned task is not kept or awaited; the answer closure travels inside the awaitable and
  // is its only way back to the caller.
  concurrency::spawn(VeltoSK2Native::queryProducts(std::move(productIds), std::move(answer)));
}

void sk2Purchase(std::string productId, std::string billingPlan, std::string accountToken,
                 AnswerClosure answer) {
  VeltoSK2Native::purchase(std::move(productId), std::move(billingPlan), std::move(accountToken),
                           std::move(answer));
}

void sk2FinishTransaction(std::string transactionId, AnswerClosure answer) {
  concurrency::spawn(
      VeltoSK2Native::finishTransaction(std::move(transactionId), std::move(answer)));
}

void sk2GetCurrentEntitlements(AnswerClosure answer) {
  VeltoSK2Native::currentEntitlements(std::move(answer));
}

void sk2RestorePurchases(AnswerClosure answer) {
  VeltoSK2Native::restorePurchases(std::move(answer));
}

void sk2StartTransactionListener(ListenerCallback callback) {
  VeltoSK2Native::startTransactionListener(std::move(callback));
}

void sk2StopTransactionListener() {
  VeltoSK2Native::stopTransactionListener();
}

void sk2ShowManageSubscriptions(AnswerClosure answer) {
  VeltoSK2Native::showManageSubscriptions(std::move(answer));
}

}  // namespace tollbook
