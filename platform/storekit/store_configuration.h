#pragma once
// The store configuration: what the store sells, written as JSON (prices as decimal texts so
// they stay exact; periods in ISO 8601 form, "P1D", "P1W", "P1M", "P1Y"):
//
//   {
//     "storefront": { "countryCode": "USA", "id": "143441" },          optional
//     "clock": "2026-05-01T09:00:00Z",         optional: the store's time (or milliseconds
//                                               since 1970); it dates purchases and renewals
//     "signingKeyFile": "store-key.pem",       optional: the P-256 private key in PEM the
//                                               store signs with, next to this file
//     "products": [
//       { "id": "coins.100", "type": "Consumable",                       or "Non-Consumable",
//         "displayName": "100 Coins", "description": "A pile of coins",   "Non-Renewable",
//         "price": "0.99", "displayPrice": "$0.99",                       "Auto-Renewable"
//         "currencyCode": "USD",                                         optional, "USD"
//         "priceLocale": { "identifier": "en_US", "currencyCode": "USD" },  optional; a null
//                                           currency code is a locale without a currency
//         "subscription": {                                              optional
//           "groupId": "21430001", "period": "P1M",
//           "pricingTerms": [                                            optional
//             { "billingPlanType": "monthly", "billingPrice": "9.99",
//               "billingDisplayPrice": "$9.99", "billingPeriod": "P1M",
//               "commitment": { "price": "119.88", "displayPrice": "$119.88",
//                               "period": "P1Y" },
//               "offers": [ { "id": "trial", "type": "introductory",       optional
//                             "paymentMode": "freeTrial", "price": "0",
//                             "displayPrice": "Free", "period": "P1W", "periodCount": 1 } ] } ]
//         } } ]
//   }
//
// Pure functions of their input; safe on any thread.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/storekit/app_store.h"
#include "platform/storekit/product_types.h"

namespace storekit {

struct StoreConfiguration {
  std::optional<Storefront> storefront;
  std::optional<double> clock;  // seconds since 1970
  std::optional<std::string> signingKeyFile;
  std::vector<ProductDefinition> products;

  // Throws std::invalid_argument naming the first thing that is wrong.
  static StoreConfiguration parse(std::string_view json);
};

// The most units a period may have: the store's date arithmetic stays well inside its range.
inline constexpr int kMaxPeriodValue = 1000;
// "P1M" → month 1; nullopt for anything but P<n>D, P<n>W, P<n>M or P<n>Y with n from 1 to
// kMaxPeriodValue.
std::optional<SubscriptionPeriod> parseISOPeriod(std::string_view text);
// Whether a time (seconds since 1970) lies in the years 0 to 9999, the years an ISO 8601
// date names: the store's clock and the dates it keeps stay there.
bool isStoreTime(double secondsSince1970);
// "2026-05-01T09:00:00Z" (optionally with a fraction of a second, always UTC) → seconds since
// 1970; nullopt for any other text or a day the calendar does not have.
std::optional<double> parseISODate(std::string_view text);

}  // namespace storekit
