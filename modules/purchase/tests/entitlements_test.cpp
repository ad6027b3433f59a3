// Current entitlements and restore.

#include <gtest/gtest.h>

#include "modules/purchase/tests/purchase_test_support.h"
#include "platform/foundation/error.h"

namespace tollbook::test {
namespace {

using storekit::StoreTestSession;

class EntitlementsTest : public PurchaseModuleTest {
 protected:
  objc::Dictionary call(const char* selector) {
    auto callback = newCallback();
    send(selector, callback);
    objc::Dictionary answer = onlyAnswer(*callback);
    EXPECT_TRUE(callback->calls()[0].onMainThread);
    return answer;
  }
  objc::Dictionary entitlements() { return call("s_sk2GetCurrentEntitlementsByJs:"); }
  objc::Dictionary restore() { return call("s_sk2RestorePurchasesByJs:"); }
};

TEST_F(EntitlementsTest, NoEntitlementsIsAnEmptyList) {
  EXPECT_EQ(entitlements(),
            (objc::Dictionary{{"code", 0}, {"message", "ok"}, {"transactions", objc::Array{}}}));
}

TEST_F(EntitlementsTest, OnlyVerifiedEntitlementsThatAreNeitherRevokedNorUpgradedAreListed) {
  auto entitled = [](storekit::TransactionSpec spec) {
    spec.currentEntitlement = true;
    spec.unfinished = false;
    return StoreTestSession::addTransaction(std::move(spec));
  };
  StoreTestSession::setClock(1800000000.0);  // 2027-01-15: before 15 expires, after 13 is revoked
  auto first = entitled({.productID = "noads", .id = 11});
  entitled(
      {.productID = "pro.month", .id = 12, .verificationError = storekit::VerificationError{}});
  entitled({.productID = "pro.month", .id = 13, .revocationDate = 1700000000.0});
  entitled({.productID = "pro.month", .id = 14, .isUpgraded = true});
  auto second = entitled({.productID = "basic.week", .id = 15, .expirationDate = 1900000000.0});

  objc::Dictionary answer = entitlements();
  EXPECT_EQ(keysOf(answer), (std::vector<std::string>{"code", "message", "transactions"}));
  const objc::Array& listed = answer.get("transactions").asArray();
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_EQ(listed[0].asDictionary().get("transactionId"), objc::Value("11"));
  EXPECT_EQ(listed[0].asDictionary().get("jws"), objc::Value(first.jwsRepresentation()));
  EXPECT_EQ(listed[1].asDictionary().get("transactionId"), objc::Value("15"));
  EXPECT_EQ(listed[1].asDictionary().get("jws"), objc::Value(second.jwsRepresentation()));

  // Restore answers the same listing after a sync; neither writes to the log.
  EXPECT_EQ(restore(), answer);
  EXPECT_EQ(StoreTestSession::syncCount(), 1u);
  EXPECT_TRUE(moduleLog().empty());
  // Listing finishes nothing.
  EXPECT_TRUE(StoreTestSession::finishedTransactionIDs().empty());
}

// The store counts a refund from its date on, so a revocation the clock has not reached yet
// leaves the transaction among the store's current entitlements; the module leaves out every
// transaction that carries a revocation date, whatever the date.
TEST_F(EntitlementsTest, ARevocationLaterThanTheStoresClockIsLeftOutThoughTheStoreCountsIt) {
  auto entitled = [](storekit::TransactionSpec spec) {
    spec.currentEntitlement = true;
    spec.unfinished = false;
    return StoreTestSession::addTransaction(std::move(spec));
  };
  StoreTestSession::setClock(1800000000.0);
  entitled({.productID = "noads", .id = 21, .revocationDate = 1900000000.0});
  entitled({.productID = "pro.month", .id = 22});
  EXPECT_EQ(StoreTestSession::currentEntitlementIDs(), (std::vector<std::uint64_t>{21, 22}));

  objc::Dictionary answer = entitlements();
  const objc::Array& listed = answer.get("transactions").asArray();
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0].asDictionary().get("transactionId"), objc::Value("22"));
}

TEST_F(EntitlementsTest, AFailedSyncAnswersTheDescriptionWithoutAListing) {
  StoreTestSession::addTransaction({.productID = "noads", .currentEntitlement = true});
  StoreTestSession::failNextSync(
      foundation::NSError::make("SKErrorDomain", 0, "You are not signed in."));
  EXPECT_EQ(restore(), (objc::Dictionary{{"code", -1},
                                         {"message", "restore_failed: You are not signed in."}}));
  EXPECT_TRUE(moduleLog().empty());
}

}  // namespace
}  // namespace tollbook::test
