// Finishing transactions: the one unfinished transaction with the identifier, or every
// unfinished transaction for the empty identifier.

#include <utility>

#include "modules/purchase/answer_texts.h"
#include "modules/purchase/velto_sk2_native.h"

namespace tollbook {

asio::awaitable<void> VeltoSK2Native::finishTransaction(std::string transactionId,
                                                        AnswerClosure answer) {
  return answerWhenDone(doFinishTransaction(std::move(transactionId)), std::move(answer));
}

asio::awaitable<std::string> VeltoSK2Native::doFinishTransaction(std::string transactionId) {
  bool everything = transactionId.empty();
  std::vector<std::string> finished;
  auto unfinished = storekit::Transaction::unfinished();
  while (auto result = co_await unfinished.next()) {
    // Unverified transactions are finished like verified ones.
    storekit::Transaction transaction = result->unsafePayloadValue();
    std::string id = std::to_string(transaction.id());
    // Compared as text, exactly as received: "042" or " 42" is not 42.
    if (!everything && id != transactionId)
      continue;
    co_await transaction.finish();
    finished.push_back(std::move(id));
    if (!everything)
      break;
  }
  if (finished.empty())
    co_return failJSON(failures::kTransactionNotFound, transactionId);

  std::string joined;
  for (const auto& id : finished)
    joined += (joined.empty() ? "" : ",") + id;
  log("finishTransaction ok: " + joined);
  co_return answerText(objc::Dictionary{
      {"code", 0},
      {"message", "ok"},
      {"finishedTransactionIds", objc::Array(finished.begin(), finished.end())},
  });
}

}  // namespace tollbook
