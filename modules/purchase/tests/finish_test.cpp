// Finishing one unfinished transaction, or all of them.

#include <gtest/gtest.h>

#include "modules/purchase/tests/purchase_test_support.h"

namespace tollbook::test {
namespace {

using storekit::StoreTestSession;

class FinishTest : public PurchaseModuleTest {
 protected:
  void SetUp() override {
    PurchaseModuleTest::SetUp();
    for (std::uint64_t id : {1001, 1002, 1003})
      StoreTestSession::addTransaction({.productID = "coins", .id = id});
  }

  objc::Dictionary finish(const std::string& id) {
    auto callback = newCallback();
    send("s_sk2FinishTransactionByJs::", id, callback);
    return onlyAnswer(*callback);
  }

  static objc::Dictionary finished(std::initializer_list<const char*> ids) {
    return {{"code", 0}, {"message", "ok"}, {"finishedTransactionIds", textArray(ids)}};
  }
};

TEST_F(FinishTest, AnIdentifierFinishesThatTransactionAlone) {
  EXPECT_EQ(finish("1002"), finished({"1002"}));
  EXPECT_EQ(StoreTestSession::unfinishedTransactionIDs(), (std::vector<std::uint64_t>{1001, 1003}));
  EXPECT_EQ(moduleLog(), (std::vector<std::string>{"[VeltoSK2] finishTransaction ok: 1002"}));

  // Finished is no longer unfinished.
  EXPECT_EQ(finish("1002"),
            (objc::Dictionary{{"code", -6}, {"message", "transaction_not_found: 1002"}}));
}

TEST_F(FinishTest, TheEmptyIdentifierFinishesEveryTransactionInTheStoresOrder) {
  EXPECT_EQ(finish(""), finished({"1001", "1002", "1003"}));
  EXPECT_TRUE(StoreTestSession::unfinishedTransactionIDs().empty());
  EXPECT_EQ(StoreTestSession::finishedTransactionIDs(),
            (std::vector<std::uint64_t>{1001, 1002, 1003}));
  EXPECT_EQ(moduleLog(),
            (std::vector<std::string>{"[VeltoSK2] finishTransaction ok: 1001,1002,1003"}));

  // Nothing left to finish.
  clearLog();
  EXPECT_EQ(finish(""), (objc::Dictionary{{"code", -6}, {"message", "transaction_not_found: "}}));
  EXPECT_TRUE(moduleLog().empty());
}

TEST_F(FinishTest, IdentifiersAreComparedAsTextExactlyAsReceived) {
  for (const char* id : {"01002", " 1002", "1002 ", "+1002", "1002.0", "9999"}) {
    EXPECT_EQ(
        finish(id),
        (objc::Dictionary{{"code", -6}, {"message", std::string("transaction_not_found: ") + id}}))
        << id;
  }
  EXPECT_EQ(StoreTestSession::unfinishedTransactionIDs().size(), 3u);
  EXPECT_TRUE(moduleLog().empty());
}

TEST_F(FinishTest, AnUnverifiedTransactionIsFinishedLikeAVerifiedOne) {
  StoreTestSession::addTransaction(
      {.productID = "coins", .id = 1004, .verificationError = storekit::VerificationError{}});
  EXPECT_EQ(finish("1004"), finished({"1004"}));
  EXPECT_EQ(StoreTestSession::finishedTransactionIDs(), (std::vector<std::uint64_t>{1004}));
}

}  // namespace
}  // namespace tollbook::test
