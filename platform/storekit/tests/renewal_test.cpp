// The store's clock and key from a configuration file, and the App Store renewing the
// subscriptions the user holds.

#include <gtest/gtest.h>
#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/concurrency/testing/run_awaitable.h"
#include "platform/storekit/es256_signer.h"
#include "platform/storekit/product.h"
#include "platform/storekit/store_configuration.h"
#include "platform/storekit/test_session.h"
#include "platform/uikit/operating_system.h"

namespace storekit {
namespace {

using testing_support::runAwaitable;

constexpr double kMay1st2026 = 1777626000.0;  // 2026-05-01T09:00:00Z
constexpr double kDay = 86400.0;

constexpr const char* kProducts = R"("products": [
  {"id": "coins", "type": "Consumable", "displayName": "Coins", "price": "0.99",
   "displayPrice": "$0.99"},
  {"id": "pro.year", "type": "Auto-Renewable", "displayName": "Pro", "price": "119.88",
   "displayPrice": "$119.88",
   "subscription": {"groupId": "pro", "period": "P1Y", "pricingTerms": [
     {"billingPlanType": "monthly", "billingPrice": "9.99", "billingDisplayPrice": "$9.99",
      "billingPeriod": "P1M",
      "commitment": {"price": "119.88", "displayPrice": "$119.88", "period": "P1Y"}}]}}])";

std::string newKeyPEM() {
  EVP_PKEY* key = EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256");
  std::unique_ptr<BIO, decltype(&BIO_free_all)> out(BIO_new(BIO_s_mem()), BIO_free_all);
  PEM_write_bio_PrivateKey(out.get(), key, nullptr, nullptr, 0, nullptr, nullptr);
  EVP_PKEY_free(key);
  char* data = nullptr;
  long length = BIO_get_mem_data(out.get(), &data);
  return std::string(data, static_cast<std::size_t>(length));
}

void write(const std::filesystem::path& file, const std::string& text) {
  std::ofstream(file, std::ios::binary) << text;
}

class RenewalTest : public testing_support::AsyncTest {
 protected:
  void SetUp() override {
    AsyncTest::SetUp();
    uikit::OperatingSystem::reset();
    StoreTestSession::reset();
    folder_ = std::filesystem::temp_directory_path() /
              ("storekit-renewal-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override {
    std::filesystem::remove_all(folder_);
    StoreTestSession::reset();
    uikit::OperatingSystem::reset();
    AsyncTest::TearDown();
  }

  // Buys the product; the result's transaction.
  static Transaction buy(const std::string& id, PurchaseOptionSet options = {}) {
    auto products = runAwaitable(Product::products({id}));
    return runAwaitable(products.at(0).purchase(std::move(options)))
        .verification()
        ->unsafePayloadValue();
  }

  static double seconds(const Date& date) { return date->timeIntervalSince1970(); }

  std::filesystem::path folder_;
};

TEST_F(RenewalTest, AConfigurationFileSetsTheClockAndTheKeyBesideIt) {
  std::string pem = newKeyPEM();
  write(folder_ / "store-key.pem", pem);
  write(folder_ / "store.json", std::string(R"({"clock": "2026-05-01T09:00:00Z",
      "signingKeyFile": "store-key.pem", )") +
                                    kProducts + "}");
  StoreTestSession::loadConfigurationFile(folder_ / "store.json");

  auto products = runAwaitable(Product::products({"coins"}));
  auto result = *runAwaitable(products.at(0).purchase()).verification();
  EXPECT_TRUE(result.isVerified());
  EXPECT_EQ(seconds(result.unsafePayloadValue().purchaseDate()), kMay1st2026);
  EXPECT_TRUE(jws::verify(result.jwsRepresentation(), *Es256Signer::fromPrivateKeyPEM(pem)));
  EXPECT_EQ(jws::payload(result.jwsRepresentation())->get("signedDate"),
            objc::Value(std::int64_t{1777626000000}));
  EXPECT_EQ(seconds(StoreTestSession::addTransaction({.productID = "coins"})
                        .unsafePayloadValue()
                        .purchaseDate()),
            kMay1st2026);

  // A key that cannot be used leaves the store as it was.
  auto signer = StoreTestSession::signer();
  write(folder_ / "bad.json", R"({"signingKeyFile": "store.json", "products": []})");
  EXPECT_THROW(StoreTestSession::loadConfigurationFile(folder_ / "bad.json"),
               std::invalid_argument);
  write(folder_ / "missing.json", R"({"signingKeyFile": "nothing.pem", "products": []})");
  EXPECT_THROW(StoreTestSession::loadConfigurationFile(folder_ / "missing.json"),
               std::invalid_argument);
  EXPECT_EQ(StoreTestSession::signer(), signer);
  EXPECT_EQ(runAwaitable(Product::products({"coins"})).size(), 1u);
}

TEST_F(RenewalTest, ARenewalContinuesTheChainForTheNextPeriod) {
  StoreTestSession::loadConfiguration(std::string("{") + kProducts + "}");
  StoreTestSession::setClock(kMay1st2026);
  auto token = foundation::UUID::parse("e621e1f8-c36c-495a-93fc-0c247a3e6e5f");
  PurchaseOptionSet options;
  options.insert(PurchaseOption::appAccountToken(*token));
  Transaction first = buy("pro.year", options);

  auto renewed = StoreTestSession::renewSubscription("pro.year");
  ASSERT_TRUE(renewed.isVerified());
  const Transaction& second = renewed.unsafePayloadValue();
  EXPECT_EQ(second.id(), first.id() + 1);
  EXPECT_EQ(second.originalID(), first.id());
  EXPECT_EQ(second.appAccountToken(), token);
  EXPECT_EQ(seconds(second.purchaseDate()), seconds(first.expirationDate()));
  EXPECT_EQ(seconds(second.originalPurchaseDate()), kMay1st2026);
  EXPECT_EQ(seconds(second.expirationDate()), kMay1st2026 + (365 + 366) * kDay);
  EXPECT_EQ(StoreTestSession::unfinishedTransactionIDs(),
            (std::vector<std::uint64_t>{first.id(), second.id()}));
  EXPECT_EQ(StoreTestSession::currentEntitlementIDs(), (std::vector<std::uint64_t>{second.id()}));

  auto unverified = StoreTestSession::renewSubscription("pro.year", VerificationError{});
  EXPECT_FALSE(unverified.isVerified());
  EXPECT_FALSE(jws::verify(unverified.jwsRepresentation(), *StoreTestSession::signer()));

  EXPECT_THROW(StoreTestSession::renewSubscription("coins"), std::invalid_argument);
  EXPECT_THROW(StoreTestSession::renewSubscription("gold"), std::invalid_argument);
  StoreTestSession::reset();
  StoreTestSession::loadConfiguration(std::string("{") + kProducts + "}");
  EXPECT_THROW(StoreTestSession::renewSubscription("pro.year"), std::invalid_argument);
}

TEST_F(RenewalTest, ACommittedPlanRenewsMonthByMonthAndThenCommitsAgain) {
  uikit::OperatingSystem::setSystemVersion("26.4");
  StoreTestSession::loadConfiguration(std::string("{") + kProducts + "}");
  StoreTestSession::setClock(kMay1st2026);
  PurchaseOptionSet monthly;
  monthly.insert(PurchaseOption::billingPlanType(BillingPlanType::monthly));
  Transaction bought = buy("pro.year", monthly);
  double commitmentEnds = seconds(bought.commitmentInfo()->expirationDate);

  std::vector<std::uint64_t> periods;
  Transaction last = bought;
  for (int i = 0; i < 12; ++i) {
    last = StoreTestSession::renewSubscription("pro.year").unsafePayloadValue();
    periods.push_back(last.commitmentInfo()->billingPeriodNumber);
  }
  EXPECT_EQ(periods, (std::vector<std::uint64_t>{2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 1}));
  EXPECT_EQ(last.billingPlanType(), BillingPlanType::monthly);
  EXPECT_EQ(seconds(last.purchaseDate()), commitmentEnds);  // 2027-05-01, twelve months on
  EXPECT_EQ(seconds(last.commitmentInfo()->expirationDate), commitmentEnds + 366 * kDay);
  EXPECT_EQ(last.commitmentInfo()->totalBillingPeriods, 12u);
}

TEST_F(RenewalTest, TheClockAndTheDatesStayInTheYearsTheCalendarNames) {
  StoreTestSession::loadConfiguration(R"({"products": [{"id": "age", "type": "Auto-Renewable",
      "displayName": "Age", "price": "1", "displayPrice": "$1",
      "subscription": {"groupId": "g", "period": "P1000Y"}}]})");
  StoreTestSession::setClock(kMay1st2026);
  for (double bad : {std::nan(""), HUGE_VAL, -HUGE_VAL, 1e300, 253402300800.0}) {
    EXPECT_THROW(StoreTestSession::setClock(bad), std::invalid_argument) << bad;
    EXPECT_THROW(StoreTestSession::addTransaction({.productID = "age", .expirationDate = bad}),
                 std::invalid_argument)
        << bad;
  }
  EXPECT_TRUE(StoreTestSession::unfinishedTransactionIDs().empty());

  // The clock was kept; the longest period is bought and renewed by the calendar, until a
  // renewal would end past the year 9999.
  Transaction bought = buy("age");
  EXPECT_EQ(seconds(bought.purchaseDate()), kMay1st2026);
  EXPECT_EQ(seconds(bought.expirationDate()), parseISODate("3026-05-01T09:00:00Z"));
  EXPECT_EQ(
      seconds(StoreTestSession::renewSubscription("age").unsafePayloadValue().expirationDate()),
      parseISODate("4026-05-01T09:00:00Z"));
  for (int i = 0; i < 5; ++i)
    StoreTestSession::renewSubscription("age");  // up to 9026
  auto held = StoreTestSession::currentEntitlementIDs();
  EXPECT_THROW(StoreTestSession::renewSubscription("age"), std::invalid_argument);
  EXPECT_EQ(StoreTestSession::currentEntitlementIDs(), held);
}

}  // namespace
}  // namespace storekit
