// Work that breaks in ways the store's errors do not cover still ends in exactly one answer,
// and an operation goes by one reading of the system version even while the system changes.

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <stdexcept>
#include <thread>

#include "modules/purchase/tests/purchase_test_support.h"
#include "platform/storekit/jws.h"
#include "platform/uikit/operating_system.h"

namespace tollbook::test {
namespace {

using storekit::StoreTestSession;

// The store's signer, with something done first each time the store signs.
class SignerWithAHook : public storekit::JwsSigner {
 public:
  // Wraps the session's current signer: every sign call runs the hook first, so a test can throw
  // or change system state while the store is producing a transaction. algorithm and verify pass
  // straight through, so signatures still check against the inner signer.
  SignerWithAHook(std::shared_ptr<storekit::JwsSigner> inner, std::function<void()> beforeSigning)
      : inner_(std::move(inner)), beforeSigning_(std::move(beforeSigning)) {}
  std::string algorithm() const override { return inner_->algorithm(); }
  std::string sign(std::string_view input) const override {
    beforeSigning_();
    return inner_->sign(input);
  }
  bool verify(std::string_view input, std::string_view signature) const override {
    return inner_->verify(input, signature);
  }

 private:
  std::shared_ptr<storekit::JwsSigner> inner_;
  std::function<void()> beforeSigning_;
};

// Replaces the session's signer with a wrapper around whatever signer it holds now; a second call
// therefore wraps the first wrapper and both hooks run.
void hookSigning(std::function<void()> beforeSigning) {
  StoreTestSession::setSigner(
      std::make_shared<SignerWithAHook>(StoreTestSession::signer(), std::move(beforeSigning)));
}

using OneReadingTest = PurchaseModuleTest;

TEST_F(OneReadingTest, APurchaseWhoseWorkThrowsIsAnsweredWithTheFallbackText) {
  // The throw comes from inside the store's signing, a failure that is no store error.
  hookSigning([] { throw std::runtime_error("the signing service is down"); });
  auto callback = newCallback();
  send("s_sk2PurchaseByJs::::", "coins", "", "", callback);
  // The raw text is compared because the fallback answer is fixed text.
  EXPECT_EQ(answerTextAt(*callback), R"({"code":-1,"message":"json_serialize_failed"})");
  // Pumping until idle and counting again shows that no late second answer follows the fallback.
  pumpUntilIdle();
  EXPECT_EQ(callback->callCount(), 1u);
  EXPECT_TRUE(callback->calls()[0].onMainThread);
}

TEST_F(OneReadingTest, APurchaseGoesByTheVersionItWasAskedOn) {
  uikit::OperatingSystem::setSystemVersion("26.4");
  // The system goes back to 17.0 while the store makes the transaction.
  hookSigning([] { uikit::OperatingSystem::setSystemVersion("17.0"); });
  auto callback = newCallback();
  // On 26.4 a monthly plan is allowed; if the version read mid-transaction (17.0) were used, the
  // record would lose its commitment fields or the purchase would be refused.
  send("s_sk2PurchaseByJs::::", "pro.month", "monthly", "", callback);
  objc::Dictionary answer = onlyAnswer(*callback);
  ASSERT_EQ(answer.get("code"), objc::Value(0)) << answer.get("message").describe();
  const objc::Dictionary& record = answer.get("transaction").asDictionary();
  EXPECT_EQ(record.get("isCommitment"), objc::Value(true));
  EXPECT_EQ(record.get("billingPlanType"), objc::Value("monthly"));
  EXPECT_TRUE(record.contains("commitmentTotalBillingPeriods"));
}

TEST_F(OneReadingTest, UpdatesAndEntitlementsAreEachToldWhileTheSystemChanges) {
  uikit::OperatingSystem::setSystemVersion("26.4");
  // A finished, currently entitled monthly transaction with commitment info, so every record built
  // from it is a commitment record when built for 26.4.
  storekit::TransactionSpec committed{
      .productID = "pro.month",
      .billingPlanType = storekit::BillingPlanType::monthly,
      .commitmentInfo = storekit::TransactionCommitmentInfo{1, 12, nullptr, {}},
      .unfinished = false,
      .currentEntitlement = true};
  committed.commitmentInfo->expirationDate =
      foundation::NSDate::dateWithTimeIntervalSince1970(1800000000.0);
  StoreTestSession::addTransaction(committed);

  auto listener = newCallback();
  send("s_sk2StartTransactionListenerByJs:", listener);
  // Waiting for the store to count the listener ensures no update is delivered before anyone
  // listens.
  pumpUntil([] { return StoreTestSession::transactionUpdateListeners() == 1; });

  std::atomic<bool> changing{true};
  // Flips the version between 17.0 and 26.4 as fast as it can until told to stop, so record
  // building races against the change.
  std::thread system([&] {
    for (int i = 0; changing; ++i)
      uikit::OperatingSystem::setSystemVersion(i % 2 ? "26.4" : "17.0");
  });
  constexpr std::size_t kUpdates = 200;
  std::vector<std::shared_ptr<host::RecordingScriptCallback>> listings;
  // 200 updates, with an entitlements listing sent on every tenth one (i = 0, 10, …, 190), giving
  // 20 listings that also race the flipping.
  for (std::size_t i = 0; i < kUpdates; ++i) {
    StoreTestSession::deliverTransactionUpdate(StoreTestSession::addTransaction(committed));
    if (i % 10 == 0) {
      listings.push_back(newCallback());
      send("s_sk2GetCurrentEntitlementsByJs:", listings.back());
    }
  }
  // The waiter allows 60 seconds; the flipping thread is stopped and joined before the assertion,
  // because a failed ASSERT returns and a still-joinable std::thread would call std::terminate
  // when destroyed.
  bool allTold = listener->waitForCalls(kUpdates, std::chrono::seconds(60));
  changing = false;
  system.join();
  ASSERT_TRUE(allTold) << listener->callCount() << " of " << kUpdates << " updates told";

  // Each record was built by one reading: with every commitment field, or without any.
  auto consistent = [](const objc::Dictionary& record) {
    bool commitment = record.get("isCommitment") == objc::Value(true);
    return commitment == record.contains("commitmentPrice") &&
           commitment == record.contains("billingPlanTypeRaw");
  };
  for (std::size_t i = 0; i < kUpdates; ++i)
    EXPECT_TRUE(consistent(answerAt(*listener, i).get("transaction").asDictionary())) << i;
  for (const auto& listing : listings) {
    objc::Dictionary answer = onlyAnswer(*listing);
    for (const auto& record : answer.get("transactions").asArray())
      EXPECT_TRUE(consistent(record.asDictionary()));
  }
  // The listener still holds its slot and still listens.
  auto second = newCallback();
  // A second start answering already_listening shows that the first listener kept its slot through
  // all 200 updates.
  send("s_sk2StartTransactionListenerByJs:", second);
  EXPECT_EQ(onlyAnswer(*second).get("message"), objc::Value("already_listening"));
}

}  // namespace
}  // namespace tollbook::test
