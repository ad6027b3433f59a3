// The product query: the store's products for the identifiers, the identifiers it does not
// sell, and the storefront; every product found goes into the cache.

#include <set>
#include <utility>

#include "host/host_platform.h"
#include "modules/purchase/answer_texts.h"
#include "modules/purchase/module_state.h"
#include "modules/purchase/store_outcome.h"
#include "modules/purchase/velto_sk2_native.h"
#include "platform/storekit/app_store.h"

namespace tollbook {

asio::awaitable<void> VeltoSK2Native::queryProducts(std::vector<std::string> productIds,
                                                    AnswerClosure answer) {
  // The query's answer text and the closure go together to answerWhenDone, which delivers that
  // text.
  return answerWhenDone(doQueryProducts(std::move(productIds)), std::move(answer));
}

asio::awaitable<std::string> VeltoSK2Native::doQueryProducts(std::vector<std::string> productIds) {
  // The version is read once, before the first await, and the records are built under a reading of
  // that value, so every record of one query goes by the same version.
  const uikit::SystemVersion version = uikit::SystemVersionReading::current();
  StoreOutcome<std::vector<storekit::Product>> asked =
      co_await awaitStore(storekit::Product::products(productIds), failures::kQueryFailed);
  if (asked.failed())
    co_return std::move(asked).failureAnswer();
  const std::vector<storekit::Product>& products = asked.value();

  // Holds the identifiers the store returned. Any requested identifier not in it is listed as
  // invalid, so asking for pro.month, coins and missing when the store knows the first two gives
  // ["missing"].
  std::set<std::string, std::less<>> found;
  objc::Array records;
  records.reserve(products.size());
  {
    uikit::SystemVersionReading reading(version);
    for (const auto& product : products) {
      // Each product goes into the cache under its own id, where resolveProduct looks before
      // asking the store again.
      ModuleState::cacheProduct(product.id(), product);
      found.insert(product.id());
      records.push_back(productDict(product));
    }
  }
  objc::Array requested(productIds.begin(), productIds.end());
  objc::Array invalid = host::filterArray(
      requested, [&](const objc::Value& id) { return !found.contains(id.asText()); });

  // A storefront that cannot be read leaves the country code empty instead of failing the query.
  std::optional<storekit::Storefront> storefront = co_await storekit::Storefront::current();
  std::string countryCode;
  if (storefront)
    countryCode = storefront->countryCode;
  log("queryProducts ok, found=" + std::to_string(found.size()) +
      ", invalid=" + std::to_string(invalid.size()) + ", storefront=" + countryCode);
  co_return answerText(objc::Dictionary{
      {"code", 0},
      {"message", "ok"},
      {"products", std::move(records)},
      {"invalidProductIds", std::move(invalid)},
      {"storefrontCountryCode", countryCode},
  });
}

}  // namespace tollbook
