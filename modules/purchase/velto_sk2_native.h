#pragma once
// VeltoSK2Native: the purchase module's logic, as static operations over StoreKit 2. Every
// answer is one JSON text with "code" and "message" (answerText, failJSON); asynchronous
// operations run as tasks on the shared pool and hand their answer to the script on the main
// thread (deliverOnMain). The few answers decided before any work starts (-3, -7,
// "already_listening") come at once on the caller's thread.
//
// Threading: every operation may be called from any thread. The module's only state, the
// product cache and the listener slot, is in ModuleState under one lock.

#include <asio/awaitable.hpp>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "modules/purchase/answer_closure.h"
#include "modules/purchase/answer_texts.h"
#include "platform/objc/value.h"
#include "platform/storekit/product.h"
#include "platform/storekit/transaction.h"
#include "platform/uikit/device.h"

namespace uikit {
class UIWindowScene;
}  // namespace uikit

namespace tollbook {

class VeltoSK2Native {
 public:
  VeltoSK2Native() = delete;

  // Answers and the log (answers.cpp).
  // The JSON text of the answer, or the fallback text when the writer refuses it.
  static std::string answerText(objc::Dictionary answer);
  static std::string failJSON(std::int64_t code, std::string_view message);
  // failJSON of the failure's code and its message, the detail after its text.
  static std::string failJSON(const Failure& failure, std::string_view detail = {});
  static std::string supportInfo();
  // One "[VeltoSK2] <message>" line in the system log.
  static void log(std::string_view message);
  // What `tell` answers; should it throw, the failure is logged ("<what> failed: <reason>")
  // and the fallback text stands in.
  static std::string answerOrFallback(std::string_view what,
                                      const std::function<std::string()>& tell);
  // Calls the closure with the text on the main thread: at once when already there,
  // otherwise from a block queued on the main queue.
  static void deliverOnMain(std::string text, AnswerClosure answer);
  // The body of every answering task: awaits the work and delivers its text on the main
  // thread, exactly once whatever the work throws (the fallback text when it throws).
  static asio::awaitable<void> answerWhenDone(asio::awaitable<std::string> work,
                                              AnswerClosure answer);
  // Starts a task of the module's kind (shared pool, handle dropped) running answerWhenDone.
  static void startAnsweringTask(asio::awaitable<std::string> work, AnswerClosure answer);

  // Product query (product_query.cpp); the task body and its work.
  static asio::awaitable<void> queryProducts(std::vector<std::string> productIds,
                                             AnswerClosure answer);
  static asio::awaitable<std::string> doQueryProducts(std::vector<std::string> productIds);

  // Product record (product_record.cpp); reads the system version once, as the transaction
  // record does.
  static objc::Dictionary productDict(const storekit::Product& product);

  // Purchase (purchase.cpp).
  static void purchase(std::string productId, std::string billingPlan, std::string accountToken,
                       AnswerClosure answer);
  static asio::awaitable<std::string> doPurchase(std::string productId, bool monthly,
                                                 std::string accountToken);
  // The same with the system version the purchase read when it was asked for: the whole
  // purchase goes by that one reading.
  static asio::awaitable<std::string> doPurchase(std::string productId, bool monthly,
                                                 std::string accountToken,
                                                 uikit::SystemVersion version);
  // The cached product, else the store's first for the identifier (then cached under it);
  // none when the store has none. Throws storekit::StoreKitError when the request fails.
  static asio::awaitable<std::optional<storekit::Product>> resolveProduct(std::string productId);

  // Transaction record (transaction_record.cpp). Both records read the system version once
  // (or go by the caller's SystemVersionReading).
  static objc::Dictionary transactionDict(const storekit::Transaction& transaction,
                                          const std::string& jws);
  // Milliseconds since 1970 rounded half away from zero, as a double; null for no date.
  static objc::Value dateToMs(const storekit::Date& date);

  // Finishing transactions (finish.cpp); the task body and its work.
  static asio::awaitable<void> finishTransaction(std::string transactionId, AnswerClosure answer);
  static asio::awaitable<std::string> doFinishTransaction(std::string transactionId);

  // Current entitlements and restore (entitlements.cpp).
  static void currentEntitlements(AnswerClosure answer);
  static void restorePurchases(AnswerClosure answer);
  static asio::awaitable<std::string> doCurrentEntitlements();

  // Transaction-updates listener (listener.cpp).
  // The answer the listener gives for one update.
  static std::string updateAnswer(const storekit::Transaction::Result& result);
  static void startTransactionListener(ListenerCallback callback);
  static void stopTransactionListener();

  // Manage-subscriptions sheet (manage_subscriptions.cpp).
  static void showManageSubscriptions(AnswerClosure answer);
  // The first foreground-active window scene; else the first scene when it is a window scene.
  static std::shared_ptr<uikit::UIWindowScene> currentScene();
};

}  // namespace tollbook
