#include "modules/purchase/adapters.h"

#include <utility>

#include "modules/purchase/answer_texts.h"
#include "modules/purchase/typed_functions.h"
#include "modules/purchase/velto_sk2_native.h"

namespace tollbook {

namespace {

void invokeWithText(host::ScriptCallback& callback, std::string text) {
  std::vector<objc::Value> values;
  values.emplace_back(std::move(text));
  callback.invoke(std::move(values));
}

AnswerClosure answerClosure(std::shared_ptr<host::ScriptCallback> callback) {
  return AnswerClosure([callback = std::move(callback)](std::string text) {
    invokeWithText(*callback, std::move(text));
  });
}

}  // namespace

std::string sk2GetSupportInfoByJs() {
  return sk2GetSupportInfo();
}

void sk2QueryProductsByJs(std::vector<std::string> productIds,
                          std::shared_ptr<host::ScriptCallback> callback) {
  sk2QueryProducts(std::move(productIds), answerClosure(std::move(callback)));
}

void sk2PurchaseByJs(std::string productId, std::string billingPlan, std::string accountToken,
                     std::shared_ptr<host::ScriptCallback> callback) {
  sk2Purchase(std::move(productId), std::move(billingPlan), std::move(accountToken),
              answerClosure(std::move(callback)));
}

void sk2FinishTransactionByJs(std::string transactionId,
                              std::shared_ptr<host::ScriptCallback> callback) {
  sk2FinishTransaction(std::move(transactionId), answerClosure(std::move(callback)));
}

void sk2GetCurrentEntitlementsByJs(std::shared_ptr<host::ScriptCallback> callback) {
  sk2GetCurrentEntitlements(answerClosure(std::move(callback)));
}

void sk2RestorePurchasesByJs(std::shared_ptr<host::ScriptCallback> callback) {
  sk2RestorePurchases(answerClosure(std::move(callback)));
}

void sk2StartTransactionListenerByJs(std::shared_ptr<host::ScriptCallback> callback) {
  // The listener answers many times: a repeating callable, held until the listener ends.
  sk2StartTransactionListener([callback = std::move(callback)](const std::string& text) {
    invokeWithText(*callback, text);
  });
}

void sk2StopTransactionListenerByJs() {
  sk2StopTransactionListener();
}

void sk2ShowManageSubscriptionsByJs(std::shared_ptr<host::ScriptCallback> callback) {
  sk2ShowManageSubscriptions(answerClosure(std::move(callback)));
}

void answerRefusal(host::ScriptCallback& callback, const objc::ArgumentError& refused) {
  invokeWithText(callback, VeltoSK2Native::failJSON(failures::kInvalidArgument, refused.reason()));
}

}  // namespace tollbook
