// Answer texts, the failures, the fallback text, the module log and main-thread delivery.

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <thread>

#include "modules/purchase/answer_texts.h"
#include "modules/purchase/store_outcome.h"
#include "modules/purchase/tests/purchase_test_support.h"
#include "modules/purchase/velto_sk2_native.h"
#include "platform/foundation/error.h"
#include "platform/uikit/operating_system.h"

namespace tollbook::test {
namespace {

using storekit::StoreTestSession;
using testing_support::runOnOtherThread;

using AnswersTest = PurchaseModuleTest;

// Ends in 0xC3, a lead byte with no continuation byte, so it is not valid UTF-8 and the writer
// refuses any answer holding it.
const std::string kInvalidUTF8 = "caf\xC3";

// A bare code and text give a two-key object whose message round-trips quotes, backslashes and
// control characters unchanged.
TEST_F(AnswersTest, FailJSONHoldsExactlyTheCodeAndTheMessage) {
  EXPECT_EQ(parseAnswer(VeltoSK2Native::failJSON(-7, "no_active_window_scene")),
            (objc::Dictionary{{"code", -7}, {"message", "no_active_window_scene"}}));
  // The writer escapes what JSON needs escaped; a reader gets the text back unchanged.
  const std::string awkward = "a \"quoted\" back\\slash\nnew line\ttab \x01 é";
  EXPECT_EQ(parseAnswer(VeltoSK2Native::failJSON(-1, awkward)).get("message"),
            objc::Value(awkward));
  // Compact: no whitespace is added.
  EXPECT_EQ(VeltoSK2Native::failJSON(2, "x").find(' '), std::string::npos);
}

// Pins each failure's code, text and log text in one table; most share code -1 and differ only in
// text, and just three have a log line.
TEST_F(AnswersTest, EachFailureHasItsCodeItsTextAndItsLogLine) {
  struct Case {
    Failure failure;
    std::int64_t code;
    std::string_view text;
    std::string_view logText;
  };
  for (const Case& c : {
           Case{failures::kQueryFailed, -1, "query_failed: ", "queryProducts failed: "},
           Case{failures::kPurchaseFailed, -1, "purchase_failed: ", "purchase failed: "},
           Case{failures::kUnknownPurchaseResult, -1, "unknown_purchase_result", ""},
           Case{failures::kRestoreFailed, -1, "restore_failed: ", ""},
           Case{failures::kShowManageFailed, -1, "show_manage_failed: ", ""},
           Case{failures::kInvalidArgument, -1, "invalid_argument: ", ""},
           Case{failures::kCommitmentRequiresNewerSystem, -3,
                "12-month commitment requires iOS 26.4+", ""},
           Case{failures::kProductNotFound, -4, "product_not_found: ", ""},
           Case{failures::kUnverified, -5, "unverified: ", "purchase unverified: "},
           Case{failures::kTransactionNotFound, -6, "transaction_not_found: ", ""},
           Case{failures::kNoActiveWindowScene, -7, "no_active_window_scene", ""},
       }) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.failure.code, c.code);
    EXPECT_EQ(c.failure.text, c.text);
    EXPECT_EQ(c.failure.logText, c.logText);
    // The detail follows the text at once; without one the text is the whole message.
    EXPECT_EQ(parseAnswer(VeltoSK2Native::failJSON(c.failure, "x y")),
              (objc::Dictionary{{"code", c.code}, {"message", std::string(c.text) + "x y"}}));
    EXPECT_EQ(parseAnswer(VeltoSK2Native::failJSON(c.failure)),
              (objc::Dictionary{{"code", c.code}, {"message", c.text}}));
  }
}

// Throws the given exception from inside the coroutine, or yields 0 for a null pointer, so
// awaitStore sees the error as thrown by the awaited call.
asio::awaitable<int> failingWith(std::exception_ptr error) {
  if (error)
    std::rethrow_exception(error);
  co_return 0;
}

TEST_F(AnswersTest, AStoreErrorBecomesTheFailureAnswerAndNothingElseDoes) {
  // The message takes the error's localized description, not its domain or code.
  storekit::StoreKitError offline(
      foundation::NSError::make("SKErrorDomain", 2, "The network is down."));
  StoreOutcome<int> failed = testing_support::runAwaitable(
      awaitStore(failingWith(std::make_exception_ptr(offline)), failures::kQueryFailed));
  ASSERT_TRUE(failed.failed());
  EXPECT_EQ(parseAnswer(std::move(failed).failureAnswer()),
            (objc::Dictionary{{"code", -1}, {"message", "query_failed: The network is down."}}));
  // The log line is kQueryFailed's log text plus the description, with the [VeltoSK2] prefix,
  // written while the answer is made.
  EXPECT_EQ(moduleLog(),
            (std::vector<std::string>{"[VeltoSK2] queryProducts failed: The network is down."}));

  // A failure without a log line writes none.
  clearLog();
  StoreOutcome<int> unlogged = testing_support::runAwaitable(
      awaitStore(failingWith(std::make_exception_ptr(offline)), failures::kRestoreFailed));
  EXPECT_TRUE(unlogged.failed());
  EXPECT_TRUE(moduleLog().empty());

  // Whatever is not the store's error is not the store's failure.
  EXPECT_THROW(
      testing_support::runAwaitable(awaitStore(
          failingWith(std::make_exception_ptr(std::logic_error("bug"))), failures::kQueryFailed)),
      std::logic_error);
  // The logic_error left the log empty, so only a StoreKitError reaches storeFailureAnswer.
  EXPECT_TRUE(moduleLog().empty());
}

// The answer is compared as whole text, so key order and number formatting must match answerText's
// output for the same dictionary.
TEST_F(AnswersTest, SupportInfoIsTheWholeAnswerWrittenByteForByte) {
  // Each version in turn, back and forth across the commitment boundary: the text is what the
  // writer makes of the whole answer.
  struct Case {
    const char* version;
    bool commitment;
  };
  // 26.3.9 sits just below 26.4 and 26.4.1 just above, so commitmentSupported and the reason must
  // follow a comparison by version components.
  for (const auto& [version, commitment] :
       {Case{"26.4", true}, Case{"17.0", false}, Case{"26.3.9", false}, Case{"26.4.1", true},
        Case{"27", true}, Case{"15", false}}) {
    // Each case sets its own version before supportInfo reads it.
    uikit::OperatingSystem::setSystemVersion(version);
    objc::Dictionary whole{
        {"code", 0},
        {"message", "ok"},
        {"platform", "ios"},
        {"systemVersion", version},
        {"storeKit2Supported", true},
        {"commitmentSupported", commitment},
        {"minCommitmentOS", "26.4"},
        {"reason", commitment ? "ok" : "12-month commitment requires iOS 26.4+"},
    };
    EXPECT_EQ(VeltoSK2Native::supportInfo(), VeltoSK2Native::answerText(whole)) << version;
  }
}

TEST_F(AnswersTest, WhatTheWriterRefusesBecomesTheFallbackText) {
  EXPECT_EQ(texts::kFallback.size(), 45u);
  EXPECT_EQ(parseAnswer(std::string(texts::kFallback)),
            (objc::Dictionary{{"code", -1}, {"message", "json_serialize_failed"}}));
  // Four refused kinds: invalid UTF-8, a NaN number, raw bytes even nested in an array, and an
  // opaque object. Each makes the whole answer the fallback, never a partial text.
  for (const objc::Dictionary& refused : {
           objc::Dictionary{{"code", -1}, {"message", kInvalidUTF8}},
           objc::Dictionary{{"code", 0}, {"price", std::numeric_limits<double>::quiet_NaN()}},
           objc::Dictionary{{"code", 0}, {"nested", objc::Array{objc::Bytes{1, 2}}}},
           objc::Dictionary{{"code", 0}, {"object", std::make_shared<objc::Object>()}},
       }) {
    EXPECT_EQ(VeltoSK2Native::answerText(refused), texts::kFallback);
  }
}

TEST_F(AnswersTest, TheScriptReceivesTheFallbackTextForAnAnswerThatCannotBeWritten) {
  // A product identifier that is no UTF-8 cannot be written into the -4 message.
  auto purchase = newCallback();
  // With an empty plan no -3 answer applies, so the purchase reaches the -4 answer, whose message
  // holds the identifier that cannot be written.
  send("s_sk2PurchaseByJs::::", kInvalidUTF8, "", "", purchase);
  EXPECT_EQ(answerTextAt(*purchase), texts::kFallback);

  // A product whose name is no UTF-8 spoils a whole query answer; the success line stands.
  storekit::ProductDefinition broken;
  broken.id = "broken";
  broken.displayName = kInvalidUTF8;
  broken.price = *storekit::Decimal::parse("1");
  StoreTestSession::addProduct(broken);
  auto query = newCallback();
  // Both products are found and logged before the answer is written, so the log shows success
  // while the script gets the fallback.
  send("s_sk2QueryProductsByJs::", textArray({"broken", "coins"}), query);
  EXPECT_EQ(answerTextAt(*query), texts::kFallback);
  EXPECT_EQ(moduleLog(), (std::vector<std::string>{
                             "[VeltoSK2] queryProducts ok, found=2, invalid=0, storefront=USA"}));
}

TEST_F(AnswersTest, LogLinesCarryThePrefixAndTheMessageVerbatim) {
  // The text holds printf-style sequences, and the line must keep them exactly as given.
  VeltoSK2Native::log("50%@ off, 100%% sure");
  EXPECT_EQ(moduleLog(), (std::vector<std::string>{"[VeltoSK2] 50%@ off, 100%% sure"}));
}

TEST_F(AnswersTest, DeliverOnMainAnswersAtOnceOnTheMainThreadAndLaterFromElsewhere) {
  std::atomic<int> answers{0};
  std::atomic<bool> onMain{false};
  auto closure = [&] {
    return AnswerClosure([&](std::string text) {
      EXPECT_EQ(text, "t");
      onMain = dispatch::isMainThread();
      ++answers;
    });
  };
  // Called from the main thread, the closure has run before deliverOnMain returns.
  VeltoSK2Native::deliverOnMain("t", closure());
  EXPECT_EQ(answers, 1);

  int answersWhenReturned = -1;
  std::thread other([&] {
    // From another thread deliverOnMain returns before answering, so the count read here is still
    // 1.
    VeltoSK2Native::deliverOnMain("t", closure());
    answersWhenReturned = answers;
  });
  other.join();
  EXPECT_EQ(answersWhenReturned, 1);
  // Pumping the main thread lets the queued answer run; onMain then shows it ran on the main
  // thread.
  pumpUntil([&] { return answers == 2; });
  EXPECT_TRUE(onMain);
}

}  // namespace
}  // namespace tollbook::test
