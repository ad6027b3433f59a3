// Decimal prices and the store configuration: what is accepted, and what is refused with a
// message naming the place.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "platform/storekit/decimal.h"
#include "platform/storekit/store_configuration.h"

namespace storekit {
namespace {

TEST(DecimalTest, KeepsTheExactTextAndGivesTheNearestDouble) {
  struct Case {
    const char* text;
    const char* canonical;
    double value;
  };
  for (const Case& c :
       {Case{"0.99", "0.99", 0.99}, Case{"100.50", "100.5", 100.5}, Case{"007", "7", 7.0},
        Case{"-0.0", "0", 0.0}, Case{"119.88", "119.88", 119.88},
        Case{"12345678901234567890.123456789012345678", "12345678901234567890.123456789012345678",
             12345678901234567890.123456789012345678}}) {
    auto parsed = Decimal::parse(c.text);
    ASSERT_TRUE(parsed) << c.text;
    EXPECT_EQ(parsed->description(), c.canonical);
    EXPECT_EQ(parsed->doubleValue(), c.value) << c.text;
  }
  for (const char* bad : {"", "-", ".5", "1.", "+1", "1e3", " 1", "1,5", "0x10",
                          "123456789012345678901234567890123456789"}) {
    EXPECT_FALSE(Decimal::parse(bad)) << bad;
  }
}

TEST(StoreConfigurationTest, ReadsProductsSubscriptionsAndPricingTerms) {
  auto configuration = StoreConfiguration::parse(R"({
    "storefront": {"countryCode": "FRA", "id": "143442"},
    "products": [
      {"id": "coins", "type": "Consumable", "displayName": "Coins", "price": "0.99",
       "displayPrice": "0,99 €", "currencyCode": "EUR",
       "priceLocale": {"identifier": "fr_FR", "currencyCode": null}},
      {"id": "pro", "type": "Auto-Renewable", "displayName": "Pro", "description": "All",
       "price": 120, "displayPrice": "120 €",
       "subscription": {"groupId": "g1", "period": "P1Y", "pricingTerms": [
         {"billingPlanType": "monthly", "billingPrice": "10", "billingDisplayPrice": "10 €",
          "billingPeriod": "P1M",
          "commitment": {"price": "120", "displayPrice": "120 €", "period": "P1Y"},
          "offers": [{"displayPrice": "Free", "price": "0", "period": "P1W"}]}]}}]})");

  ASSERT_TRUE(configuration.storefront);
  EXPECT_EQ(configuration.storefront->countryCode, "FRA");
  ASSERT_EQ(configuration.products.size(), 2u);
  const auto& coins = configuration.products[0];
  EXPECT_EQ(coins.type, ProductType::consumable);
  EXPECT_EQ(coins.currencyCode, "EUR");
  EXPECT_EQ(coins.priceLocale.identifier, "fr_FR");
  EXPECT_FALSE(coins.priceLocale.currencyCode);
  EXPECT_FALSE(coins.subscription);

  const auto& pro = configuration.products[1];
  EXPECT_EQ(pro.price.description(), "120");
  EXPECT_EQ(pro.priceLocale.currencyCode, "USD");
  ASSERT_TRUE(pro.subscription);
  EXPECT_EQ(pro.subscription->period, (SubscriptionPeriod{SubscriptionPeriod::Unit::year, 1}));
  ASSERT_EQ(pro.subscription->pricingTerms.size(), 1u);
  const auto& term = pro.subscription->pricingTerms[0];
  EXPECT_EQ(term.billingPlanType, BillingPlanType::monthly);
  EXPECT_EQ(term.commitmentInfo.price.description(), "120");
  ASSERT_EQ(term.subscriptionOffers.size(), 1u);
  EXPECT_EQ(term.subscriptionOffers[0].period.unit, SubscriptionPeriod::Unit::week);
}

TEST(StoreConfigurationTest, RefusesBadConfigurationsNamingThePlace) {
  const std::string product =
      R"("id": "a", "type": "Consumable", "displayName": "A", "displayPrice": "$1")";
  struct Case {
    std::string json;
    const char* mentions;
  };
  for (const Case& c : {
           Case{"not json", "not JSON"},
           Case{"[]", "top level"},
           Case{R"({"products": {}})", "products is not a list"},
           Case{R"({"products": [{)" + product + R"(}]})", "products[0] has no \"price\""},
           Case{R"({"products": [{)" + product + R"(, "price": 0.99}]})", "products[0].price"},
           Case{R"({"products": [{)" + product + R"(, "price": "1"}, {)" + product +
                    R"(, "price": "1"}]})",
                "products[1].id repeats"},
           Case{R"({"products": [{"id": "a", "type": "Gift", "displayName": "A",
                  "displayPrice": "$1", "price": "1"}]})",
                "products[0].type"},
           Case{R"({"products": [{"id": "s", "type": "Auto-Renewable", "displayName": "S",
                  "displayPrice": "$1", "price": "1",
                  "subscription": {"groupId": "g", "period": "P0M"}}]})",
                "products[0].subscription.period"},
           // Periods too long for the store's date arithmetic.
           Case{R"({"products": [{"id": "s", "type": "Auto-Renewable", "displayName": "S",
                  "displayPrice": "$1", "price": "1",
                  "subscription": {"groupId": "g", "period": "P200000000Y"}}]})",
                "products[0].subscription.period is not a period such as \"P1M\" (1 to 1000"},
           Case{R"({"products": [{"id": "s", "type": "Auto-Renewable", "displayName": "S",
                  "displayPrice": "$1", "price": "1"}]})",
                "\"subscription\" exactly when"},
           Case{R"({"clock": "2026-02-30T00:00:00Z"})", "clock is not a time"},
           Case{R"({"clock": true})", "clock is not a time"},
           Case{R"({"clock": 1e300})", "clock is not a time"},
           Case{R"({"clock": -62167219200001})", "clock is not a time"},
           Case{R"({"signingKeyFile": ""})", "signingKeyFile is empty"},
           Case{R"({"prodcts": []})", "unknown entry \"prodcts\""},
       }) {
    try {
      StoreConfiguration::parse(c.json);
      ADD_FAILURE() << "accepted: " << c.json;
    } catch (const std::invalid_argument& error) {
      EXPECT_NE(std::string(error.what()).find(c.mentions), std::string::npos)
          << error.what() << " should mention " << c.mentions;
    }
  }
}

TEST(StoreConfigurationTest, ReadsTheClockAndTheSigningKeyFile) {
  auto configuration = StoreConfiguration::parse(
      R"({"clock": "2026-05-01T09:30:00Z", "signingKeyFile": "keys/store.pem"})");
  EXPECT_EQ(configuration.clock, 1777627800.0);
  EXPECT_EQ(configuration.signingKeyFile, "keys/store.pem");
  EXPECT_TRUE(configuration.products.empty());
  EXPECT_EQ(StoreConfiguration::parse(R"({"clock": 1777627800250})").clock, 1777627800.25);
}

TEST(StoreConfigurationTest, ParsesISODatesInUTC) {
  EXPECT_EQ(parseISODate("1970-01-01T00:00:00Z"), 0.0);
  EXPECT_EQ(parseISODate("2024-02-29T23:59:59.5Z"), 1709251199.5);
  for (const char* bad : {"", "2024-02-29", "2024-02-29T23:59:59", "2024-02-29T23:59:59+01:00",
                          "2023-02-29T00:00:00Z", "2024-13-01T00:00:00Z", "2024-01-01T24:00:00Z",
                          "2024-01-01T00:00:00.Z", "+024-01-01T00:00:00Z"}) {
    EXPECT_FALSE(parseISODate(bad)) << bad;
  }
}

TEST(StoreConfigurationTest, ParsesISOPeriods) {
  using Unit = SubscriptionPeriod::Unit;
  EXPECT_EQ(parseISOPeriod("P3D"), (SubscriptionPeriod{Unit::day, 3}));
  EXPECT_EQ(parseISOPeriod("P12M"), (SubscriptionPeriod{Unit::month, 12}));
  EXPECT_EQ(parseISOPeriod("P1000Y"), (SubscriptionPeriod{Unit::year, 1000}));
  for (const char* bad :
       {"", "P", "PM", "P1", "1M", "P-1M", "P0D", "P1H", "P1M2", "P1001D", "P200000000Y"})
    EXPECT_FALSE(parseISOPeriod(bad)) << bad;
}

}  // namespace
}  // namespace storekit
