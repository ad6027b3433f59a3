#pragma once
// The module's typed functions, one per script function: host objects already converted to
// texts, lists and answer closures. Each runs on the caller's thread and hands the call to
// VeltoSK2Native; the query and the finish start their task here. Safe from any thread.

#include <string>
#include <vector>

#include "modules/purchase/answer_closure.h"

namespace tollbook {

std::string sk2GetSupportInfo();
void sk2QueryProducts(std::vector<std::string> productIds, AnswerClosure answer);
void sk2Purchase(std::string productId, std::string billingPlan, std::string accountToken,
                 AnswerClosure answer);
void sk2FinishTransaction(std::string transactionId, AnswerClosure answer);
void sk2GetCurrentEntitlements(AnswerClosure answer);
void sk2RestorePurchases(AnswerClosure answer);
// The callback hears "already_listening" at once, or every transaction update later.
void sk2StartTransactionListener(ListenerCallback callback);
void sk2StopTransactionListener();
void sk2ShowManageSubscriptions(AnswerClosure answer);

}  // namespace tollbook
