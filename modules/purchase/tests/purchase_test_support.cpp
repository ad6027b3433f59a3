/*
 * Implements the purchase-module fixture: each test begins from a reset device and store loaded
 * with the catalogue and a fresh log capture, and teardown stops any listener before the async
 * base tears down. Answers are read through a chain: answerTextAt waits for the call and requires
 * a single text value, answerAt parses that into an object and checks its code and message, and
 * onlyAnswer drains the main queue before checking that no second call came. productNotSeenBefore
 * numbers its products across the whole process, so no id is ever reused.
 */
#include "modules/purchase/tests/purchase_test_support.h"

#include "modules/purchase/velto_sk2_native.h"
#include "platform/foundation/json_serialization.h"
#include "platform/uikit/operating_system.h"

namespace tollbook::test {

// Prices are given as text for the store to parse; the monthly term's commitment is 12 × 8.99 =
// 107.88, the monthly term lists two offers, and basic.week has no pricing terms.
const char* const kCatalogue = R"({"products": [
  {"id": "coins", "type": "Consumable", "displayName": "Coins", "description": "A pile of coins",
   "price": "0.99", "displayPrice": "$0.99"},
  {"id": "noads", "type": "Non-Consumable", "displayName": "No ads", "price": "2.99",
   "displayPrice": "$2.99"},
  {"id": "pro.month", "type": "Auto-Renewable", "displayName": "Pro", "price": "9.99",
   "displayPrice": "$9.99",
   "subscription": {"groupId": "21430001", "period": "P1M", "pricingTerms": [
     {"billingPlanType": "upFront", "billingPrice": "99.99", "billingDisplayPrice": "$99.99",
      "billingPeriod": "P1Y",
      "commitment": {"price": "99.99", "displayPrice": "$99.99", "period": "P1Y"}},
     {"billingPlanType": "monthly", "billingPrice": "8.99", "billingDisplayPrice": "$8.99",
      "billingPeriod": "P1M",
      "commitment": {"price": "107.88", "displayPrice": "$107.88", "period": "P1Y"},
      "offers": [{"displayPrice": "Free", "price": "0", "period": "P1W"},
                 {"id": "winback", "type": "winBack", "paymentMode": "payAsYouGo",
                  "displayPrice": "$4.99", "price": "4.99", "period": "P1M", "periodCount": 3}]}]}},
  {"id": "basic.week", "type": "Auto-Renewable", "displayName": "Basic", "price": "1.99",
   "displayPrice": "$1.99", "subscription": {"groupId": "21430002", "period": "P1W"}}]})";

void PurchaseModuleTest::SetUp() {
  AsyncTest::SetUp();
  uikit::OperatingSystem::reset();
  storekit::StoreTestSession::reset();
  storekit::StoreTestSession::loadConfiguration(kCatalogue);
  log_.emplace();
}

// Stopping the listener comes before the async base's teardown; the log capture is released before
// the store and system are reset.
void PurchaseModuleTest::TearDown() {
  // A listener a test left running would keep its task alive.
  VeltoSK2Native::stopTransactionListener();
  AsyncTest::TearDown();
  log_.reset();
  storekit::StoreTestSession::reset();
  uikit::OperatingSystem::reset();
}

std::string PurchaseModuleTest::answerTextAt(const host::RecordingScriptCallback& callback,
                                             std::size_t index) {
  // Waiting for index + 1 calls means index 0 needs one call; on timeout the test fails and empty
  // text is given.
  if (!callback.waitForCalls(index + 1)) {
    ADD_FAILURE() << "answer " << index << " did not come";
    return {};
  }
  const host::ScriptCall call = callback.calls()[index];
  // An answer must be one invoke with a single text argument; anything else fails the test and
  // gives empty text.
  if (call.values.size() != 1 || !call.values[0].isText()) {
    ADD_FAILURE() << "an answer is one invoke with exactly one text";
    return {};
  }
  return call.values[0].asText();
}

objc::Dictionary PurchaseModuleTest::answerAt(const host::RecordingScriptCallback& callback,
                                              std::size_t index) {
  objc::Dictionary answer = parseAnswer(answerTextAt(callback, index));
  EXPECT_TRUE(answer.get("code").isNumber()) << "no code";
  EXPECT_TRUE(answer.get("message").isText()) << "no message";
  return answer;
}

objc::Dictionary PurchaseModuleTest::onlyAnswer(const host::RecordingScriptCallback& callback) {
  objc::Dictionary answer = answerAt(callback);
  // Draining the main queue lets a second answer queued behind the first arrive before the count
  // is checked.
  dispatch::MainQueue::shared().drain();
  EXPECT_EQ(callback.callCount(), 1u) << "a one-shot operation answered more than once";
  return answer;
}

objc::Array PurchaseModuleTest::textArray(std::initializer_list<const char*> texts) {
  objc::Array array;
  for (const char* text : texts)
    array.emplace_back(text);
  return array;
}

std::string PurchaseModuleTest::productNotSeenBefore(const storekit::ProductType& type) {
  // The counter is never reset, so ids run fresh.1, fresh.2, … across every test in the process.
  static int made = 0;
  storekit::ProductDefinition product;
  product.id = "fresh." + std::to_string(++made);
  product.type = type;
  product.displayName = "Fresh";
  product.price = *storekit::Decimal::parse("0.99");
  product.displayPrice = "$0.99";
  storekit::StoreTestSession::addProduct(product);
  return product.id;
}

std::vector<std::string> PurchaseModuleTest::keysOf(const objc::Dictionary& dictionary) {
  std::vector<std::string> keys;
  // Keys come out in the dictionary's own iteration order, which the key-order checks depend on.
  for (const auto& [key, value] : dictionary)
    keys.push_back(key.str());
  return keys;
}

objc::Dictionary parseAnswer(const std::string& text) {
  auto parsed = foundation::JSONSerialization::JSONObjectWithData(text);
  if (!parsed || !parsed->isDictionary()) {
    ADD_FAILURE() << "not a JSON object: " << text;
    return {};
  }
  return parsed->asDictionary();
}

}  // namespace tollbook::test
