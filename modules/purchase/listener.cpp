// The transaction-updates listener: one detached task for the whole module, kept in the
// listener slot from a start to the next stop.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "modules/purchase/answer_texts.h"
#include "modules/purchase/module_state.h"
#include "modules/purchase/velto_sk2_native.h"
#include "platform/concurrency/task.h"
#include "platform/dispatch/main_queue.h"

namespace tollbook {

std::string VeltoSK2Native::updateAnswer(const storekit::Transaction::Result& result) {
  uikit::SystemVersionReading reading;  // one reading per update
  return answerText(objc::Dictionary{
      {"code", 0},
      {"message", "update"},
      {"verified", result.isVerified()},
      {"transaction", transactionDict(result.unsafePayloadValue(), result.jwsRepresentation())},
  });
}

namespace {

// Answers told and not yet handed to the main thread are held while more updates are already
// waiting, up to this many: a burst of updates wakes the main thread once per batch rather
// than once per update, and an update that comes alone is handed over at once. A full batch
// is well under a millisecond of telling, so the first answers of a burst are not held long.
constexpr std::size_t kMostAnswersHeld = 256;

// Hands the held answers to the main thread, where the callback gets them one by one, in
// the order they were told.
void deliverHeld(std::vector<std::string>& held, const ListenerCallback& callback) {
  if (held.empty())
    return;
  auto batch = std::make_shared<std::vector<std::string>>(std::move(held));
  held.clear();
  dispatch::mainAsync([batch, callback] {
    for (const std::string& text : *batch)
      callback(text);
  });
}

// Ends when the update sequence does, which a stop brings about by cancelling the task.
asio::awaitable<void> listenForUpdates(ListenerCallback callback) {
  auto updates = storekit::Transaction::updates();
  std::vector<std::string> held;
  while (auto result = co_await updates.next()) {
    try {
      held.push_back(VeltoSK2Native::updateAnswer(*result));
    } catch (...) {
      // An update that cannot be told is skipped; the listener keeps its slot, so it must
      // keep listening.
    }
    if (held.size() >= kMostAnswersHeld || !updates.ready())
      deliverHeld(held, callback);
  }
  // Every update told before the end is delivered.
  deliverHeld(held, callback);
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
