// The transaction record and its date conversion, on systems before 16.0, before 26.4 and
// after.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "modules/purchase/tests/purchase_test_support.h"
#include "modules/purchase/velto_sk2_native.h"
#include "platform/uikit/operating_system.h"

namespace tollbook::test {
namespace {

using storekit::StoreTestSession;
using storekit::TransactionSpec;

// recordOf adds a transaction to the test store and builds its record with the signed form. It
// checks that "jws" is carried through verbatim, then writes the record as answer text and parses
// it back, so each test sees what the script reads.
class TransactionRecordTest : public PurchaseModuleTest {
 protected:
  // The record as the script reads it: built, written and read back.
  static objc::Dictionary recordOf(TransactionSpec spec) {
    auto result = StoreTestSession::addTransaction(std::move(spec));
    objc::Dictionary record =
        VeltoSK2Native::transactionDict(result.unsafePayloadValue(), result.jwsRepresentation());
    EXPECT_EQ(record.get("jws"), objc::Value(result.jwsRepresentation()));
    return parseAnswer(VeltoSK2Native::answerText(record));
  }

  // Period 3 of 12, with an expiry of 1767225600 s (1767225600000 ms in the record) and a price of
  // 107.88.
  static storekit::TransactionCommitmentInfo commitment() {
    return {3, 12, foundation::NSDate::dateWithTimeIntervalSince1970(1767225600.0),
            *storekit::Decimal::parse("107.88")};
  }

  static const std::vector<std::string> kKeys;
};

// The thirteen keys every record has, in this order; from 26.4 billingPlanTypeRaw and the
// commitment keys follow them.
const std::vector<std::string> TransactionRecordTest::kKeys = {"transactionId",
                                                               "originalTransactionId",
                                                               "productId",
                                                               "purchaseDate",
                                                               "originalPurchaseDate",
                                                               "expirationDate",
                                                               "revocationDate",
                                                               "isUpgraded",
                                                               "appAccountToken",
                                                               "jws",
                                                               "isCommitment",
                                                               "billingPlanType",
                                                               "environment"};

// Traced cases: 0.0025 s is 2.5 ms, which becomes 3. -0.0005 s is -0.5 ms, which becomes -1.
// 0.0015 s is 1.5 ms, which becomes 2. -86400.4 s becomes -86400400.
TEST_F(TransactionRecordTest, DatesBecomeWholeMillisecondsRoundedHalfAwayFromZero) {
  struct Case {
    double seconds;
    double milliseconds;
  };
  for (const Case& c :
       {Case{0.1234, 123}, Case{0.0025, 3}, Case{-0.0005, -1}, Case{-0.0025, -3}, Case{0.0015, 2},
        Case{1700000000.123, 1700000000123.0}, Case{-86400.4, -86400400}}) {
    objc::Value ms =
        VeltoSK2Native::dateToMs(foundation::NSDate::dateWithTimeIntervalSince1970(c.seconds));
    // Checking for a number first keeps a null result from passing as zero.
    ASSERT_TRUE(ms.isNumber());
    EXPECT_EQ(ms.asDouble(), c.milliseconds) << c.seconds;
  }
  // Just before 1970 rounds to zero, not to minus zero.
  EXPECT_FALSE(std::signbit(
      VeltoSK2Native::dateToMs(foundation::NSDate::dateWithTimeIntervalSince1970(-0.0001))
          .asDouble()));
  // A missing date is null, not zero.
  EXPECT_TRUE(VeltoSK2Native::dateToMs(nullptr).isNull());
}

// The largest 64-bit identifier comes out as all twenty decimal digits in text.
TEST_F(TransactionRecordTest, BelowSystem26Point4TheRecordHasThirteenKeys) {
  const auto token = foundation::UUID::parse("e621e1f8-c36c-495a-93fc-0c247a3e6e5f");
  // The spec carries a monthly plan and a commitment, yet below 26.4 the record keeps its
  // defaults: isCommitment false and "upFront". The .5 s purchase date gives 1700000000500 ms, and
  // the .25 s revocation date gives 1700000100250 ms.
  TransactionSpec spec{.productID = "pro.month",
                       .id = std::numeric_limits<std::uint64_t>::max(),
                       .originalID = 7,
                       .purchaseDate = 1700000000.5,
                       .originalPurchaseDate = 1600000000.0,
                       .revocationDate = 1700000100.25,
                       .isUpgraded = true,
                       .appAccountToken = token,
                       .environment = storekit::AppStoreEnvironment::sandbox,
                       .billingPlanType = storekit::BillingPlanType::monthly,
                       .commitmentInfo = commitment()};
  // The version must be set before recordOf, because the record reads it while it is being built.
  uikit::OperatingSystem::setSystemVersion("26.3");
  objc::Dictionary record = recordOf(spec);
  EXPECT_EQ(keysOf(record), kKeys);
  // expirationDate is null because the spec sets none. The token comes out in upper case, and the
  // sandbox environment as "Sandbox".
  objc::Dictionary expected{
      {"transactionId", "18446744073709551615"},
      {"originalTransactionId", "7"},
      {"productId", "pro.month"},
      {"purchaseDate", 1700000000500.0},
      {"originalPurchaseDate", 1600000000000.0},
      {"expirationDate", objc::Null{}},
      {"revocationDate", 1700000100250.0},
      {"isUpgraded", true},
      {"appAccountToken", "E621E1F8-C36C-495A-93FC-0C247A3E6E5F"},
      {"jws", record.get("jws")},
      {"isCommitment", false},
      {"billingPlanType", "upFront"},
      {"environment", "Sandbox"},
  };
  EXPECT_EQ(record, expected);

  // Below 16.0 the environment is not known.
  uikit::OperatingSystem::setSystemVersion("15.8");
  spec.id = 8;
  objc::Dictionary old = recordOf(spec);
  // The environment key stays below 16.0 and holds the empty text.
  EXPECT_EQ(keysOf(old), kKeys);
  EXPECT_EQ(old.get("environment"), objc::Value(""));

  // No token is the empty text.
  objc::Dictionary plain = recordOf({.productID = "coins"});
  // A missing token gives the empty text, not null, and isUpgraded defaults to false.
  EXPECT_EQ(plain.get("appAccountToken"), objc::Value(""));
  EXPECT_EQ(plain.get("isUpgraded"), objc::Value(false));
}

TEST_F(TransactionRecordTest, From26Point4TheBillingPlanAndTheCommitmentAreAdded) {
  uikit::OperatingSystem::setSystemVersion("26.4");
  std::vector<std::string> withRaw = kKeys;
  // The raw key is added after the thirteen base keys.
  withRaw.push_back("billingPlanTypeRaw");

  objc::Dictionary none = recordOf({.productID = "pro.month"});
  EXPECT_EQ(keysOf(none), withRaw);
  // With no plan the raw value is the text "nil", and the type stays "upFront".
  EXPECT_EQ(none.get("billingPlanTypeRaw"), objc::Value("nil"));
  EXPECT_EQ(none.get("billingPlanType"), objc::Value("upFront"));

  // A monthly plan without a commitment: "monthly", but no commitment.
  objc::Dictionary monthly =
      recordOf({.productID = "pro.month", .billingPlanType = storekit::BillingPlanType::monthly});
  EXPECT_EQ(keysOf(monthly), withRaw);
  // The raw description contains "monthly", so the type becomes "monthly", but no commitment keys
  // appear.
  EXPECT_EQ(monthly.get("billingPlanType"), objc::Value("monthly"));
  EXPECT_EQ(monthly.get("isCommitment"), objc::Value(false));

  // A commitment makes it monthly whatever the plan says, and adds four rows.
  objc::Dictionary committed = recordOf({.productID = "pro.month",
                                         .billingPlanType = storekit::BillingPlanType::upFront,
                                         .commitmentInfo = commitment()});
  std::vector<std::string> withCommitment = withRaw;
  for (const char* key : {"commitmentBillingPeriodNumber", "commitmentTotalBillingPeriods",
                          "commitmentExpirationDate", "commitmentPrice"})
    withCommitment.push_back(key);
  EXPECT_EQ(keysOf(committed), withCommitment);
  // The raw key reports the real plan, while the commitment forces the type to "monthly".
  EXPECT_EQ(committed.get("billingPlanTypeRaw"), objc::Value("upFront"));
  EXPECT_EQ(committed.get("billingPlanType"), objc::Value("monthly"));
  EXPECT_EQ(committed.get("isCommitment"), objc::Value(true));
  EXPECT_EQ(committed.get("commitmentBillingPeriodNumber"), objc::Value(3));
  EXPECT_EQ(committed.get("commitmentTotalBillingPeriods"), objc::Value(12));
  EXPECT_EQ(committed.get("commitmentExpirationDate"), objc::Value(1767225600000.0));
  EXPECT_EQ(committed.get("commitmentPrice"), objc::Value(107.88));
}

TEST_F(TransactionRecordTest, AMonthlyPurchaseAnswersItsCommitment) {
  uikit::OperatingSystem::setSystemVersion("26.4");
  auto callback = newCallback();
  // A full purchase with the plan "monthly" on 26.4. Its record sits under "transaction" with the
  // test store's period 1 of 12 at 107.88 and a numeric expiry.
  send("s_sk2PurchaseByJs::::", "pro.month", "monthly", "", callback);
  objc::Dictionary record = onlyAnswer(*callback).get("transaction").asDictionary();
  EXPECT_EQ(record.get("isCommitment"), objc::Value(true));
  EXPECT_EQ(record.get("billingPlanType"), objc::Value("monthly"));
  EXPECT_EQ(record.get("billingPlanTypeRaw"), objc::Value("monthly"));
  EXPECT_EQ(record.get("commitmentBillingPeriodNumber"), objc::Value(1));
  EXPECT_EQ(record.get("commitmentTotalBillingPeriods"), objc::Value(12));
  EXPECT_EQ(record.get("commitmentPrice"), objc::Value(107.88));
  EXPECT_TRUE(record.get("expirationDate").isNumber());
}

}  // namespace
}  // namespace tollbook::test
