// The product record, as the query answers it, on systems before 16.0, before 26.4 and after.

#include <gtest/gtest.h>

#include "modules/purchase/tests/purchase_test_support.h"
#include "platform/uikit/operating_system.h"

namespace tollbook::test {
namespace {

using storekit::StoreTestSession;

class ProductRecordTest : public PurchaseModuleTest {
 protected:
  // Queries a single product id and gives its record; when the answer holds other than one product
  // it records a failure and returns an empty dictionary so the test can go on.
  objc::Dictionary record(const char* id) {
    auto callback = newCallback();
    send("s_sk2QueryProductsByJs::", textArray({id}), callback);
    objc::Dictionary answer = onlyAnswer(*callback);
    const objc::Array& products = answer.get("products").asArray();
    if (products.size() != 1) {
      ADD_FAILURE() << "no record for " << id;
      return {};
    }
    return products[0].asDictionary();
  }

  static const std::vector<std::string> kBaseKeys;
  static const std::vector<std::string> kSubscriptionKeys;
};

// Nine keys in the order the record holds them; keysOf keeps dictionary order, so these lists
// check order as well as names.
const std::vector<std::string> ProductRecordTest::kBaseKeys = {
    "productId",    "displayName", "description",  "displayPrice",        "price",
    "currencyCode", "type",        "pricingTerms", "hasMonthlyCommitment"};
// The nine base keys with subscriptionGroupId and the period unit and value inserted after type,
// twelve in all.
const std::vector<std::string> ProductRecordTest::kSubscriptionKeys = {"productId",
                                                                       "displayName",
                                                                       "description",
                                                                       "displayPrice",
                                                                       "price",
                                                                       "currencyCode",
                                                                       "type",
                                                                       "subscriptionGroupId",
                                                                       "subscriptionPeriodUnit",
                                                                       "subscriptionPeriodValue",
                                                                       "pricingTerms",
                                                                       "hasMonthlyCommitment"};

TEST_F(ProductRecordTest, AProductThatIsNoSubscriptionHasNineKeys) {
  objc::Dictionary coins = record("coins");
  EXPECT_EQ(keysOf(coins), kBaseKeys);
  // The whole record: texts come from the catalogue, price is the parsed decimal, and a product
  // that is no subscription still has an empty pricingTerms and false hasMonthlyCommitment.
  EXPECT_EQ(coins, (objc::Dictionary{{"productId", "coins"},
                                     {"displayName", "Coins"},
                                     {"description", "A pile of coins"},
                                     {"displayPrice", "$0.99"},
                                     {"price", 0.99},
                                     {"currencyCode", "USD"},
                                     {"type", "Consumable"},
                                     {"pricingTerms", objc::Array{}},
                                     {"hasMonthlyCommitment", false}}));
  // The price is a number, the display price the store's text.
  EXPECT_TRUE(coins.get("price").isNumber());
}

TEST_F(ProductRecordTest, BeforeSystem26Point4ASubscriptionHasTwelveKeysAndNoTerms) {
  // 26.3.9 is just below 26.4, so the catalogue's two pricing terms for pro.month are left out and
  // pricingTerms is empty.
  uikit::OperatingSystem::setSystemVersion("26.3.9");
  objc::Dictionary pro = record("pro.month");
  EXPECT_EQ(keysOf(pro), kSubscriptionKeys);
  EXPECT_EQ(pro.get("type"), objc::Value("Auto-Renewable"));
  // The catalogue's group id stays text, and its period "P1M" becomes unit "month" with value 1.
  EXPECT_EQ(pro.get("subscriptionGroupId"), objc::Value("21430001"));
  EXPECT_EQ(pro.get("subscriptionPeriodUnit"), objc::Value("month"));
  EXPECT_EQ(pro.get("subscriptionPeriodValue"), objc::Value(1));
  EXPECT_EQ(pro.get("pricingTerms"), objc::Value(objc::Array{}));
  EXPECT_EQ(pro.get("hasMonthlyCommitment"), objc::Value(false));
}

TEST_F(ProductRecordTest, FromSystem26Point4TheTermsTellTheBillingPlans) {
  uikit::OperatingSystem::setSystemVersion("26.4");
  objc::Dictionary pro = record("pro.month");
  EXPECT_EQ(keysOf(pro), kSubscriptionKeys);
  // True because one of the two terms has plan type monthly.
  EXPECT_EQ(pro.get("hasMonthlyCommitment"), objc::Value(true));
  const objc::Array& terms = pro.get("pricingTerms").asArray();
  ASSERT_EQ(terms.size(), 2u);
  // The up-front term has no offers in the catalogue, so its offerCount is 0; the monthly term
  // lists two offers, giving 2.
  EXPECT_EQ(terms[0].asDictionary().get("billingPlanType"), objc::Value("upFront"));
  EXPECT_EQ(terms[0].asDictionary().get("offerCount"), objc::Value(0));
  // The monthly term: 8.99 billed each month against a 107.88 commitment (12 × 8.99), the
  // catalogue period "P1Y" becoming unit year and value 1.
  EXPECT_EQ(terms[1], objc::Value(objc::Dictionary{{"billingPlanType", "monthly"},
                                                   {"billingDisplayPrice", "$8.99"},
                                                   {"billingPrice", 8.99},
                                                   {"commitmentDisplayPrice", "$107.88"},
                                                   {"commitmentPrice", 107.88},
                                                   {"commitmentPeriodUnit", "year"},
                                                   {"commitmentPeriodValue", 1},
                                                   {"offerCount", 2}}));
  // Key order of a term is checked separately because the dictionary comparison above may not
  // check order.
  EXPECT_EQ(keysOf(terms[1].asDictionary()),
            (std::vector<std::string>{
                "billingPlanType", "billingDisplayPrice", "billingPrice", "commitmentDisplayPrice",
                "commitmentPrice", "commitmentPeriodUnit", "commitmentPeriodValue", "offerCount"}));

  // A subscription without terms, and a product that is no subscription, have none.
  objc::Dictionary basic = record("basic.week");
  // basic.week has no terms in the catalogue, so even on 26.4 its pricingTerms is empty and its
  // commitment flag false.
  EXPECT_EQ(basic.get("subscriptionPeriodUnit"), objc::Value("week"));
  EXPECT_EQ(basic.get("pricingTerms"), objc::Value(objc::Array{}));
  EXPECT_EQ(basic.get("hasMonthlyCommitment"), objc::Value(false));
  // On 26.4 a product that is no subscription still gets only the nine base keys.
  EXPECT_EQ(keysOf(record("coins")), kBaseKeys);
}

TEST_F(ProductRecordTest, UnitsAndPlansTheModuleDoesNotNameAreUnknown) {
  using Unit = storekit::SubscriptionPeriod::Unit;
  uikit::OperatingSystem::setSystemVersion("26.4");
  storekit::ProductDefinition odd;
  odd.id = "odd";
  odd.type = storekit::ProductType::autoRenewable;
  odd.price = *storekit::Decimal::parse("3");
  storekit::PricingTerms term;
  term.billingPlanType = storekit::BillingPlanType{"quarterly"};
  // The casts make unit values outside those the module names, and "quarterly" is a plan it does
  // not name either.
  term.commitmentInfo.period = {static_cast<Unit>(9), 4};
  odd.subscription = storekit::SubscriptionDefinition{"g", {static_cast<Unit>(7), 2}, {term}};
  StoreTestSession::addProduct(odd);

  objc::Dictionary record = this->record("odd");
  // An unnamed unit becomes "unknown" while its count still passes through unchanged (2 here, 4
  // for the term).
  EXPECT_EQ(record.get("subscriptionPeriodUnit"), objc::Value("unknown"));
  EXPECT_EQ(record.get("subscriptionPeriodValue"), objc::Value(2));
  // False because the only term's plan is quarterly, not monthly.
  EXPECT_EQ(record.get("hasMonthlyCommitment"), objc::Value(false));
  const objc::Dictionary& oddTerm = record.get("pricingTerms").asArray()[0].asDictionary();
  EXPECT_EQ(oddTerm.get("billingPlanType"), objc::Value("unknown"));
  EXPECT_EQ(oddTerm.get("commitmentPeriodUnit"), objc::Value("unknown"));
  EXPECT_EQ(oddTerm.get("commitmentPeriodValue"), objc::Value(4));
}

TEST_F(ProductRecordTest, TheCurrencyComesFromThePriceStyleFrom16AndFromThePriceLocaleBefore) {
  storekit::ProductDefinition euro;
  euro.id = "euro";
  euro.price = *storekit::Decimal::parse("1.5");
  euro.currencyCode = "EUR";
  // The locale's currency DEM differs from the product's EUR, so the answer shows which source was
  // read.
  euro.priceLocale = {"de_DE", "DEM"};
  storekit::ProductDefinition none = euro;
  none.id = "none";
  // A copy of euro whose price locale carries no currency at all.
  none.priceLocale = {"und", std::nullopt};
  StoreTestSession::addProduct(euro);
  StoreTestSession::addProduct(none);

  struct Case {
    const char* version;
    const char* product;
    const char* currency;
  };
  // From 16.0 both products answer EUR; on 15.7 euro answers the locale's DEM and none, whose
  // locale has no currency, answers empty text.
  for (const Case& c : {Case{"16.0", "euro", "EUR"}, Case{"16.0", "none", "EUR"},
                        Case{"15.7", "euro", "DEM"}, Case{"15.7", "none", ""}}) {
    uikit::OperatingSystem::setSystemVersion(c.version);
    EXPECT_EQ(record(c.product).get("currencyCode"), objc::Value(c.currency))
        << c.version << " " << c.product;
  }
}

}  // namespace
}  // namespace tollbook::test
