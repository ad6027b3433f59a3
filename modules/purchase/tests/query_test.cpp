// The product query and the product cache.

#include <gtest/gtest.h>

#include "modules/purchase/module_state.h"
#include "modules/purchase/tests/purchase_test_support.h"
#include "platform/foundation/error.h"

namespace tollbook::test {
namespace {

using storekit::StoreTestSession;

// Shares the fixture's module state, and the product cache lives in that state, so tests that look
// at the cache use identifiers from productNotSeenBefore.
class QueryTest : public PurchaseModuleTest {
 protected:
  // Each call makes a fresh callback, so an answer left over from an earlier query cannot be read
  // as this one's.
  objc::Dictionary query(objc::Array ids) {
    auto callback = newCallback();
    send("s_sk2QueryProductsByJs::", std::move(ids), callback);
    return onlyAnswer(*callback);
  }

  // Reads "productId" from each product record in answer order, so a comparison checks the order
  // of the products as well as which ones came back.
  static std::vector<std::string> productIds(const objc::Dictionary& answer) {
    std::vector<std::string> ids;
    for (const auto& record : answer.get("products").asArray())
      ids.push_back(record.asDictionary().get("productId").asText());
    return ids;
  }
};

// Found products keep the store's order: for the third case, "basic.week", "noads", "coins" come
// back as coins, noads, basic.week. Duplicates of a found identifier collapse to one product, but
// missing identifiers are listed once per request entry (A, B, B gives invalid=3).
TEST_F(QueryTest, FoundProductsInTheStoresOrderAndMissingIdentifiersInRequestOrder) {
  struct Case {
    objc::Array request;
    std::vector<std::string> found;
    objc::Array invalid;
    const char* log;
  };
  const std::vector<Case> cases = {
      {textArray({"coins", "B", "coins"}),
       {"coins"},
       textArray({"B"}),
       "found=1, invalid=1, storefront=USA"},
      {textArray({"A", "B", "B"}),
       {},
       textArray({"A", "B", "B"}),
       "found=0, invalid=3, storefront=USA"},
      {textArray({"basic.week", "x", "noads", "coins"}),
       {"coins", "noads", "basic.week"},
       textArray({"x"}),
       "found=3, invalid=1, storefront=USA"},
      {objc::Array{}, {}, objc::Array{}, "found=0, invalid=0, storefront=USA"},
  };
  // Clearing the log first leaves exactly one line per query to compare.
  for (const Case& c : cases) {
    clearLog();
    objc::Dictionary answer = query(c.request);
    // The answer's keys are compared in this exact order.
    EXPECT_EQ(keysOf(answer),
              (std::vector<std::string>{"code", "message", "products", "invalidProductIds",
                                        "storefrontCountryCode"}));
    EXPECT_EQ(answer.get("code"), objc::Value(0));
    EXPECT_EQ(answer.get("message"), objc::Value("ok"));
    EXPECT_EQ(productIds(answer), c.found);
    EXPECT_EQ(answer.get("invalidProductIds"), objc::Value(c.invalid));
    EXPECT_EQ(answer.get("storefrontCountryCode"), objc::Value("USA"));
    EXPECT_EQ(moduleLog(),
              (std::vector<std::string>{std::string("[VeltoSK2] queryProducts ok, ") + c.log}));
  }
  // Each query asked the store once, with the list as given.
  auto requests = StoreTestSession::productRequests();
  // The empty list is asked for too, which makes four requests. The first request still holds
  // "coins" twice, so duplicates reach the store unchanged.
  ASSERT_EQ(requests.size(), 4u);
  EXPECT_EQ(requests[0], (std::vector<std::string>{"coins", "B", "coins"}));
}

// With no storefront the code is the empty text, and the log line ends right after "storefront=".
TEST_F(QueryTest, WithoutAStorefrontTheCountryCodeIsEmpty) {
  StoreTestSession::setStorefront(std::nullopt);
  EXPECT_EQ(query(textArray({"coins"})).get("storefrontCountryCode"), objc::Value(""));
  StoreTestSession::setStorefront(storekit::Storefront{"DEU", "143443"});
  EXPECT_EQ(query(textArray({"coins"})).get("storefrontCountryCode"), objc::Value("DEU"));
  EXPECT_EQ(moduleLog(), (std::vector<std::string>{
                             "[VeltoSK2] queryProducts ok, found=1, invalid=0, storefront=",
                             "[VeltoSK2] queryProducts ok, found=1, invalid=0, storefront=DEU"}));
}

// A failed request answers code -1 with "query_failed: " followed by the error's description. It
// logs the description as well.
TEST_F(QueryTest, AFailedRequestAnswersTheDescriptionAndLeavesTheCacheAsItWas) {
  const std::string id = productNotSeenBefore();
  StoreTestSession::failNextProductRequest(
      foundation::NSError::make("SKErrorDomain", 0, "The network is down."));
  EXPECT_EQ(query(textArray({id.c_str()})),
            (objc::Dictionary{{"code", -1}, {"message", "query_failed: The network is down."}}));
  EXPECT_EQ(moduleLog(),
            (std::vector<std::string>{"[VeltoSK2] queryProducts failed: The network is down."}));

  // Nothing was cached: the purchase asks the store itself.
  auto purchase = newCallback();
  // Two product requests in all, the query's and the purchase's, show that the failed query cached
  // nothing.
  send("s_sk2PurchaseByJs::::", id, "", "", purchase);
  EXPECT_EQ(onlyAnswer(*purchase).get("code"), objc::Value(0));
  EXPECT_EQ(StoreTestSession::productRequestCount(), 2u);
}

TEST_F(QueryTest, ALaterQueryReplacesTheCachedProductAndAFailedOneKeepsIt) {
  // A product of its own: the renamed one stays cached when the test is over.
  const std::string id = productNotSeenBefore();
  // "(none)" stands for no cache entry, so it cannot be mistaken for a real display name.
  auto cachedName = [&] {
    auto product = ModuleState::cachedProduct(id);
    return product ? product->displayName() : std::string("(none)");
  };
  EXPECT_EQ(cachedName(), "(none)");
  query(textArray({id.c_str()}));
  EXPECT_EQ(cachedName(), "Fresh");

  storekit::ProductDefinition renamed;
  renamed.id = id;
  renamed.displayName = "Gold coins";
  renamed.price = *storekit::Decimal::parse("0.99");
  // Adding a product under the same identifier changes what the store answers, and the next
  // successful query overwrites the cached entry.
  StoreTestSession::addProduct(renamed);
  query(textArray({id.c_str()}));
  EXPECT_EQ(cachedName(), "Gold coins");

  StoreTestSession::failNextProductRequest(
      foundation::NSError::make("SKErrorDomain", 0, "The network is down."));
  EXPECT_EQ(query(textArray({id.c_str()})).get("code"), objc::Value(-1));
  EXPECT_EQ(cachedName(), "Gold coins");
}

// The query caches the first product. The first purchase of the second product asks the store and
// caches it, so its repeat purchase asks nothing.
TEST_F(QueryTest, QueriedAndPurchasedProductsAreBoughtWithoutAskingTheStoreAgain) {
  const std::string queried = productNotSeenBefore();
  const std::string bought = productNotSeenBefore(storekit::ProductType::nonConsumable);
  query(textArray({queried.c_str()}));
  for (const std::string& id : {queried, bought, bought}) {
    auto purchase = newCallback();
    send("s_sk2PurchaseByJs::::", id, "", "", purchase);
    EXPECT_EQ(onlyAnswer(*purchase).get("code"), objc::Value(0)) << id;
  }
  // The query, then the first purchase of the second; the cache spared the other two.
  EXPECT_EQ(StoreTestSession::productRequests(),
            (std::vector<std::vector<std::string>>{{queried}, {bought}}));
  // Every purchase still reaches the store's purchase call, three in all; the cache spares only
  // the product lookups.
  EXPECT_EQ(StoreTestSession::purchaseRequests().size(), 3u);
}

// A missing product answers -4 "product_not_found: <id>" and is never cached, so both purchases
// ask the store. Neither writes to the module log.
TEST_F(QueryTest, AProductTheStoreDoesNotSellIsAskedForAgainEachTime) {
  for (int i = 0; i < 2; ++i) {
    auto purchase = newCallback();
    send("s_sk2PurchaseByJs::::", "gone", "", "", purchase);
    EXPECT_EQ(onlyAnswer(*purchase),
              (objc::Dictionary{{"code", -4}, {"message", "product_not_found: gone"}}));
  }
  EXPECT_EQ(StoreTestSession::productRequestCount(), 2u);
  EXPECT_TRUE(moduleLog().empty());
}

}  // namespace
}  // namespace tollbook::test
