// The purchase: the commitment check, the options, each kind of store result, and failures.

#include <gtest/gtest.h>

#include "modules/purchase/tests/purchase_test_support.h"
#include "platform/concurrency/task.h"
#include "platform/foundation/error.h"
#include "platform/storekit/jws.h"
#include "platform/uikit/operating_system.h"

namespace tollbook::test {
namespace {

using storekit::PurchaseOutcome;
using storekit::StoreTestSession;

// A lowercase UUID; requests and records show it upper-cased.
constexpr const char* kToken = "e621e1f8-c36c-495a-93fc-0c247a3e6e5f";

class PurchaseTest : public PurchaseModuleTest {
 protected:
  // Sends a purchase with plan and token texts, both empty unless given, and gives its single
  // answer.
  objc::Dictionary purchase(const char* productId, const char* plan = "", const char* token = "") {
    auto callback = newCallback();
    send("s_sk2PurchaseByJs::::", productId, plan, token, callback);
    return onlyAnswer(*callback);
  }
};

TEST_F(PurchaseTest, MonthlyBelow26Point4IsAnsweredAtOnceWithoutAskingTheStore) {
  // Both versions are below 26.4, 26.3.9 being the highest of them.
  for (const char* version : {"17.0", "26.3.9"}) {
    uikit::OperatingSystem::setSystemVersion(version);
    auto callback = newCallback();
    send("s_sk2PurchaseByJs::::", "pro.month", "monthly", kToken, callback);
    // One call straight after send, with no task running: the refusal is given synchronously.
    ASSERT_EQ(callback->callCount(), 1u) << version;
    EXPECT_EQ(concurrency::runningTasks(), 0u) << version;
    EXPECT_EQ(
        onlyAnswer(*callback),
        (objc::Dictionary{{"code", -3}, {"message", "12-month commitment requires iOS 26.4+"}}));
  }
  // Even after pumping there is no log line, no product lookup and no purchase request, so the
  // store was never asked.
  pumpUntilIdle();
  EXPECT_TRUE(moduleLog().empty());
  EXPECT_EQ(StoreTestSession::productRequestCount(), 0u);
  EXPECT_TRUE(StoreTestSession::purchaseRequests().empty());
}

TEST_F(PurchaseTest, OnlyTheExactPlanAndAUUIDTokenBecomeOptions) {
  struct Case {
    const char* version;
    const char* plan;
    const char* token;
    const char* log;
    bool tokenPassed;
    bool planPassed;
  };
  for (const Case& c : {
           // The plan counts only as exactly "monthly" ("Monthly" and "monthly " do not), and the
           // token only when it parses as a UUID, upper case accepted and braces refused; options
           // counts what is passed, one for the token and one for the plan, so 26.4.1 with both
           // gives 2.
           Case{"17.0", "Monthly", "", "monthly=false, options=0", false, false},
           Case{"17.0", "monthly ", "not-a-uuid", "monthly=false, options=0", false, false},
           Case{"17.0", "upFront", kToken, "monthly=false, options=1", true, false},
           Case{"26.4", "", "E621E1F8-C36C-495A-93FC-0C247A3E6E5F", "monthly=false, options=1",
                true, false},
           Case{"26.4", "monthly", "", "monthly=true, options=1", false, true},
           Case{"26.4.1", "monthly", kToken, "monthly=true, options=2", true, true},
           Case{"26.4", "monthly", "{e621e1f8-c36c-495a-93fc-0c247a3e6e5f}",
                "monthly=true, options=1", false, true},
       }) {
    uikit::OperatingSystem::setSystemVersion(c.version);
    // Clearing per case makes log[0] this case's start line; the second line is the outcome.
    clearLog();
    objc::Dictionary answer = purchase("pro.month", c.plan, c.token);
    EXPECT_EQ(answer.get("code"), objc::Value(0)) << c.log;
    std::vector<std::string> log = moduleLog();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0], std::string("[VeltoSK2] purchase start productId=pro.month, ") + c.log);

    // The latest request is the one this case made.
    storekit::PurchaseRequest request = StoreTestSession::purchaseRequests().back();
    EXPECT_EQ(request.appAccountToken.has_value(), c.tokenPassed) << c.log;
    if (c.tokenPassed)
      EXPECT_EQ(request.appAccountToken->uuidString(), "E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    EXPECT_EQ(request.billingPlanType == storekit::BillingPlanType::monthly, c.planPassed) << c.log;
  }
}

TEST_F(PurchaseTest, AVerifiedPurchaseAnswersItsRecordAndStaysUnfinished) {
  objc::Dictionary answer = purchase("coins", "", kToken);
  // A success answer holds exactly these three keys, in this order.
  EXPECT_EQ(keysOf(answer), (std::vector<std::string>{"code", "message", "transaction"}));
  EXPECT_EQ(answer.get("code"), objc::Value(0));
  EXPECT_EQ(answer.get("message"), objc::Value("success"));
  const objc::Dictionary& record = answer.get("transaction").asDictionary();
  std::string id = record.get("transactionId").asText();
  EXPECT_EQ(record.get("productId"), objc::Value("coins"));
  EXPECT_EQ(record.get("appAccountToken"), objc::Value("E621E1F8-C36C-495A-93FC-0C247A3E6E5F"));

  // The record's JWS is the store's signed result for this very transaction.
  const std::string jws = record.get("jws").asText();
  // The JWS checks against the session's signer, and its payload carries the same transaction id
  // as the record.
  EXPECT_TRUE(storekit::jws::verify(jws, *StoreTestSession::signer())) << jws;
  EXPECT_EQ(storekit::jws::payload(jws)->get("transactionId"), objc::Value(id));

  // The transaction id text, read as a number, is the store's only unfinished transaction: the
  // purchase did not finish it.
  EXPECT_EQ(StoreTestSession::unfinishedTransactionIDs(),
            (std::vector<std::uint64_t>{std::stoull(id)}));
  EXPECT_EQ(moduleLog().back(), "[VeltoSK2] purchase verified id=" + id);
}

TEST_F(PurchaseTest, AnUnverifiedPurchaseStillCarriesItsRecord) {
  // The store reports invalidSignature; the answer has code -5 and the description after
  // "unverified: ".
  StoreTestSession::enqueuePurchaseOutcome(PurchaseOutcome::unverified(
      {storekit::VerificationError::Case::invalidSignature, "The signature is not valid."}));
  objc::Dictionary answer = purchase("noads");
  EXPECT_EQ(answer.get("code"), objc::Value(-5));
  EXPECT_EQ(answer.get("message"), objc::Value("unverified: The signature is not valid."));
  const objc::Dictionary& record = answer.get("transaction").asDictionary();
  EXPECT_EQ(record.get("productId"), objc::Value("noads"));
  // The record still carries a JWS, one that fails verification.
  EXPECT_FALSE(storekit::jws::verify(record.get("jws").asText(), *StoreTestSession::signer()));
  EXPECT_EQ(moduleLog().back(), "[VeltoSK2] purchase unverified: The signature is not valid.");
}

TEST_F(PurchaseTest, ResultsWithoutATransaction) {
  // Queued outcomes are used in order, one for each of the next three purchases.
  StoreTestSession::enqueuePurchaseOutcome(PurchaseOutcome::pending());
  StoreTestSession::enqueuePurchaseOutcome(PurchaseOutcome::userCancelled());
  StoreTestSession::enqueuePurchaseOutcome(PurchaseOutcome::unrecognized());
  // pending answers code 1 and userCancelled code 2, both with a null transaction; an unrecognized
  // result answers -1 with no transaction key.
  EXPECT_EQ(purchase("coins"),
            (objc::Dictionary{{"code", 1}, {"message", "pending"}, {"transaction", objc::Null{}}}));
  EXPECT_EQ(
      purchase("coins"),
      (objc::Dictionary{{"code", 2}, {"message", "userCancelled"}, {"transaction", objc::Null{}}}));
  EXPECT_EQ(purchase("coins"),
            (objc::Dictionary{{"code", -1}, {"message", "unknown_purchase_result"}}));
  // Only the three start lines: these results are not logged.
  EXPECT_EQ(moduleLog().size(), 3u);
  // None of these results leaves an unfinished transaction behind.
  EXPECT_TRUE(StoreTestSession::unfinishedTransactionIDs().empty());
}

TEST_F(PurchaseTest, AFailedLookupOrPurchaseAnswersTheDescription) {
  const std::string id = productNotSeenBefore();  // so that the purchase looks it up
  // The first purchase of a fresh id asks the store for the product; the lookup fails, and the log
  // holds only the failed line, with no start line before it.
  StoreTestSession::failNextProductRequest(
      foundation::NSError::make("SKErrorDomain", 0, "Cannot connect to the store."));
  EXPECT_EQ(purchase(id.c_str()),
            (objc::Dictionary{{"code", -1},
                              {"message", "purchase_failed: Cannot connect to the store."}}));
  EXPECT_EQ(moduleLog(),
            (std::vector<std::string>{"[VeltoSK2] purchase failed: Cannot connect to the store."}));

  // This time the purchase itself fails, so the start line is logged before the failed one.
  clearLog();
  // An error made without a description: the message carries the default text built from its
  // domain and code.
  StoreTestSession::failNextPurchase(foundation::NSError::make("SKErrorDomain", 2));
  objc::Dictionary answer = purchase(id.c_str());
  const std::string description = "The operation couldn’t be completed. (SKErrorDomain error 2.)";
  EXPECT_EQ(answer,
            (objc::Dictionary{{"code", -1}, {"message", "purchase_failed: " + description}}));
  EXPECT_EQ(moduleLog(), (std::vector<std::string>{"[VeltoSK2] purchase start productId=" + id +
                                                       ", monthly=false, options=0",
                                                   "[VeltoSK2] purchase failed: " + description}));
}

}  // namespace
}  // namespace tollbook::test
