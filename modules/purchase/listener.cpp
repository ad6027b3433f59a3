// The transaction-updates listener: one detached task for the whole module, kept in the
// listener slot from a start to the next stop. It reads the store's updates from the moment
// it is started, and its stop takes effect at once: cancelling the task stops its updates
// sequence on the stopping thread, so nothing the store sends after the stop has returned
// reaches the stopped listener's callback, even while it is taking a burst of updates.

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

using Updates = concurrency::AsyncSequence<storekit::Transaction::Result>;

// Hands the held answers to the main thread, where the callback gets them one by one, in
// the order they were told. Once the listener is stopped they are dropped, as the updates
// still waiting are: only answers handed over before the stop still arrive.
void deliverHeld(std::vector<std::string>& held, const ListenerCallback& callback,
                 const Updates& updates) {
  if (held.empty() || updates.isStopped())
    return;
  auto batch = std::make_shared<std::vector<std::string>>(std::move(held));
  held.clear();
  dispatch::mainAsync([batch, callback] {
    for (const std::string& text : *batch)
      callback(text);
  });
}

// Ends when the update sequence does, which a stop brings about by cancelling the task.
asio::awaitable<void> listenForUpdates(Updates updates, ListenerCallback callback) {
  std::vector<std::string> held;
  while (auto result = co_await updates.next()) {
    // An update that cannot be told is still heard of, and the listener keeps listening.
    held.push_back(VeltoSK2Native::answerOrFallback("transaction listener update", [&result] {
      return VeltoSK2Native::updateAnswer(*result);
    }));
    if (held.size() >= kMostAnswersHeld || !updates.ready())
      deliverHeld(held, callback, updates);
  }
  // Every update told before the end is delivered, unless the end is a stop.
  deliverHeld(held, callback, updates);
}

}  // namespace

void VeltoSK2Native::startTransactionListener(ListenerCallback callback) {
  bool started = ModuleState::fillListenerSlotIfEmpty([&callback] {
    // Subscribed here rather than on the task's first turn: the listener counts as listening,
    // and hears what the store sends, from the moment the start returns.
    Updates updates = storekit::Transaction::updates();
    auto stopper = updates.stopper();
    return concurrency::detached(listenForUpdates(std::move(updates), callback),
                                 [stopper] { stopper.stop(); });
  });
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
