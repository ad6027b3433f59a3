// The transaction-updates listener: one detached task for the whole module, kept in the
// listener slot from a start to the next stop.

#include <utility>

#include "modules/purchase/answer_texts.h"
#include "modules/purchase/module_state.h"
#include "modules/purchase/velto_sk2_native.h"
#include "platform/concurrency/task.h"

namespace tollbook {

namespace {

std::string updateAnswer(const storekit::Transaction::Result& result) {
  uikit::SystemVersionReading reading;  // one reading per update
  return VeltoSK2Native::answerText(objc::Dictionary{
      {"code", 0},
      {"message", "update"},
      {"verified", result.isVerified()},
      {"transaction",
       VeltoSK2Native::transactionDict(result.unsafePayloadValue(), result.jwsRepresentation())},
  });
}

// Ends when the update sequence does, which a stop brings about by cancelling the task.
asio::awaitable<void> listenForUpdates(ListenerCallback callback) {
  auto updates = storekit::Transaction::updates();
  while (auto result = co_await updates.next()) {
    std::string text;
    try {
      text = updateAnswer(*result);
    } catch (...) {
      // An update that cannot be told is skipped; the listener keeps its slot, so it must
      // keep listening.
      continue;
    }
    VeltoSK2Native::deliverOnMain(
        std::move(text), AnswerClosure([callback](std::string answer) { callback(answer); }));
  }
}

}  // namespace

void VeltoSK2Native::startTransactionListener(ListenerCallback callback) {
  bool started = ModuleState::fillListenerSlotIfEmpty(
      [&callback] { return concurrency::detached(listenForUpdates(callback)); });
  if (!started) {
    callback(answerText(objc::Dictionary{{"code", 0}, {"message", texts::kAlreadyListening}}));
    return;
  }
  log("transaction listener started");
}

void VeltoSK2Native::stopTransactionListener() {
  std::optional<concurrency::TaskHandle> listener = ModuleState::takeListener();
  if (listener)
    listener->cancel();
  log("transaction listener stopped");
}

}  // namespace tollbook
