#include "platform/storekit/store_configuration.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>
#include <string>

namespace storekit {

namespace {

using nlohmann::json;

[[noreturn]] void fail(const std::string& where, const std::string& what) {
  throw std::invalid_argument("store configuration: " + where + " " + what);
}

const json& member(const json& object, const char* key, const std::string& where) {
  auto found = object.find(key);
  if (found == object.end())
    fail(where, std::string("has no \"") + key + "\"");
  return *found;
}

const json* optionalMember(const json& object, const char* key) {
  auto found = object.find(key);
  return found == object.end() ? nullptr : &*found;
}

std::string text(const json& object, const char* key, const std::string& where) {
  const json& value = member(object, key, where);
  if (!value.is_string())
    fail(where + "." + key, "is not a text");
  return value.get<std::string>();
}

std::string textOr(const json& object, const char* key, const std::string& where,
                   std::string fallback) {
  if (!optionalMember(object, key))
    return fallback;
  return text(object, key, where);
}

Decimal decimal(const json& object, const char* key, const std::string& where) {
  const json& value = member(object, key, where);
  std::optional<Decimal> parsed;
  if (value.is_string())
    parsed = Decimal::parse(value.get<std::string>());
  else if (value.is_number_integer())
    parsed = Decimal::parse(value.dump());
  if (!parsed)
    fail(where + "." + key, "is not a decimal text such as \"0.99\"");
  return *parsed;
}

SubscriptionPeriod period(const json& object, const char* key, const std::string& where) {
  auto parsed = parseISOPeriod(text(object, key, where));
  if (!parsed)
    fail(where + "." + key, "is not a period such as \"P1M\" (1 to " +
                                std::to_string(kMaxPeriodValue) + " days, weeks, months or years)");
  return *parsed;
}

const json& objectAt(const json& value, const std::string& where) {
  if (!value.is_object())
    fail(where, "is not an object");
  return value;
}

const json& arrayAt(const json& value, const std::string& where) {
  if (!value.is_array())
    fail(where, "is not a list");
  return value;
}

SubscriptionOffer offer(const json& value, const std::string& where) {
  objectAt(value, where);
  SubscriptionOffer offer;
  if (const json* id = optionalMember(value, "id"); id && !id->is_null())
    offer.id = text(value, "id", where);
  offer.type = textOr(value, "type", where, offer.type);
  offer.paymentMode = textOr(value, "paymentMode", where, offer.paymentMode);
  offer.displayPrice = text(value, "displayPrice", where);
  offer.price = decimal(value, "price", where);
  offer.period = period(value, "period", where);
  if (const json* count = optionalMember(value, "periodCount")) {
    if (!count->is_number_integer() || count->get<long long>() < 1 ||
        count->get<long long>() > 1000)
      fail(where + ".periodCount", "is not a whole number from 1 to 1000");
    offer.periodCount = count->get<int>();
  }
  return offer;
}

PricingTerms pricingTerm(const json& value, const std::string& where) {
  objectAt(value, where);
  PricingTerms term;
  term.billingPlanType = BillingPlanType{text(value, "billingPlanType", where)};
  term.billingDisplayPrice = text(value, "billingDisplayPrice", where);
  term.billingPrice = decimal(value, "billingPrice", where);
  term.billingPeriod = period(value, "billingPeriod", where);
  std::string commitmentWhere = where + ".commitment";
  const json& commitment = objectAt(member(value, "commitment", where), commitmentWhere);
  term.commitmentInfo.displayPrice = text(commitment, "displayPrice", commitmentWhere);
  term.commitmentInfo.price = decimal(commitment, "price", commitmentWhere);
  term.commitmentInfo.period = period(commitment, "period", commitmentWhere);
  if (const json* offers = optionalMember(value, "offers")) {
    arrayAt(*offers, where + ".offers");
    for (std::size_t i = 0; i < offers->size(); ++i)
      term.subscriptionOffers.push_back(
          offer((*offers)[i], where + ".offers[" + std::to_string(i) + "]"));
  }
  return term;
}

SubscriptionDefinition subscription(const json& value, const std::string& where) {
  objectAt(value, where);
  SubscriptionDefinition definition;
  definition.groupID = text(value, "groupId", where);
  definition.period = period(value, "period", where);
  if (const json* terms = optionalMember(value, "pricingTerms")) {
    arrayAt(*terms, where + ".pricingTerms");
    for (std::size_t i = 0; i < terms->size(); ++i) {
      definition.pricingTerms.push_back(
          pricingTerm((*terms)[i], where + ".pricingTerms[" + std::to_string(i) + "]"));
    }
  }
  return definition;
}

ProductType productType(const std::string& raw, const std::string& where) {
  for (const ProductType* known : {&ProductType::consumable, &ProductType::nonConsumable,
                                   &ProductType::nonRenewable, &ProductType::autoRenewable}) {
    if (known->rawValue == raw)
      return *known;
  }
  fail(where,
       "is not a product type (\"Consumable\", \"Non-Consumable\", \"Non-Renewable\" or "
       "\"Auto-Renewable\")");
}

ProductDefinition product(const json& value, const std::string& where) {
  objectAt(value, where);
  ProductDefinition product;
  product.id = text(value, "id", where);
  if (product.id.empty())
    fail(where + ".id", "is empty");
  product.type = productType(text(value, "type", where), where + ".type");
  product.displayName = text(value, "displayName", where);
  product.description = textOr(value, "description", where, "");
  product.price = decimal(value, "price", where);
  product.displayPrice = text(value, "displayPrice", where);
  product.currencyCode = textOr(value, "currencyCode", where, product.currencyCode);
  product.priceLocale = Locale{"en_US", product.currencyCode};
  if (const json* locale = optionalMember(value, "priceLocale")) {
    std::string localeWhere = where + ".priceLocale";
    objectAt(*locale, localeWhere);
    product.priceLocale.identifier = textOr(*locale, "identifier", localeWhere, "en_US");
    const json* currency = optionalMember(*locale, "currencyCode");
    if (currency && currency->is_null())
      product.priceLocale.currencyCode.reset();
    else if (currency)
      product.priceLocale.currencyCode = text(*locale, "currencyCode", localeWhere);
  }
  if (const json* info = optionalMember(value, "subscription"))
    product.subscription = subscription(*info, where + ".subscription");
  bool isSubscription = product.type == ProductType::autoRenewable;
  if (isSubscription != product.subscription.has_value())
    fail(where, "must have \"subscription\" exactly when it is \"Auto-Renewable\"");
  return product;
}

}  // namespace

std::optional<SubscriptionPeriod> parseISOPeriod(std::string_view text) {
  if (text.size() < 3 || text.front() != 'P')
    return std::nullopt;
  std::string_view number = text.substr(1, text.size() - 2);
  int value = 0;
  auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
  if (error != std::errc() || end != number.data() + number.size() || value < 1 ||
      value > kMaxPeriodValue)
    return std::nullopt;
  using Unit = SubscriptionPeriod::Unit;
  switch (text.back()) {
    case 'D':
      return SubscriptionPeriod{Unit::day, value};
    case 'W':
      return SubscriptionPeriod{Unit::week, value};
    case 'M':
      return SubscriptionPeriod{Unit::month, value};
    case 'Y':
      return SubscriptionPeriod{Unit::year, value};
    default:
      return std::nullopt;
  }
}

bool isStoreTime(double secondsSince1970) {
  constexpr double kYear0 = -62167219200.0;      // 0000-01-01T00:00:00Z
  constexpr double kYear10000 = 253402300800.0;  // 10000-01-01T00:00:00Z
  // NaN fails both comparisons.
  return secondsSince1970 >= kYear0 && secondsSince1970 < kYear10000;
}

std::optional<double> parseISODate(std::string_view text) {
  // YYYY-MM-DDTHH:MM:SS[.f...]Z
  if (text.size() < 20 || text.back() != 'Z' || text[4] != '-' || text[7] != '-' ||
      text[10] != 'T' || text[13] != ':' || text[16] != ':') {
    return std::nullopt;
  }
  auto number = [&](std::size_t at, std::size_t length) -> std::optional<int> {
    int value = 0;
    const char* begin = text.data() + at;
    auto [end, error] = std::from_chars(begin, begin + length, value);
    if (error != std::errc() || end != begin + length || *begin == '-' || *begin == '+')
      return std::nullopt;
    return value;
  };
  auto year = number(0, 4), month = number(5, 2), day = number(8, 2);
  auto hour = number(11, 2), minute = number(14, 2), second = number(17, 2);
  if (!year || !month || !day || !hour || !minute || !second || *hour > 23 || *minute > 59 ||
      *second > 59) {
    return std::nullopt;
  }
  double fraction = 0;
  std::string_view rest = text.substr(19, text.size() - 20);
  if (!rest.empty()) {
    if (rest.size() < 2 || rest.front() != '.')
      return std::nullopt;
    double scale = 0.1;
    for (char c : rest.substr(1)) {
      if (c < '0' || c > '9')
        return std::nullopt;
      fraction += (c - '0') * scale;
      scale /= 10;
    }
  }
  std::chrono::year_month_day date{std::chrono::year{*year},
                                   std::chrono::month{static_cast<unsigned>(*month)},
                                   std::chrono::day{static_cast<unsigned>(*day)}};
  if (!date.ok())
    return std::nullopt;
  double days = static_cast<double>(std::chrono::sys_days{date}.time_since_epoch().count());
  return days * 86400.0 + *hour * 3600.0 + *minute * 60.0 + *second + fraction;
}

StoreConfiguration StoreConfiguration::parse(std::string_view text) {
  json document = json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (document.is_discarded())
    fail("text", "is not JSON");
  objectAt(document, "top level");
  for (const auto& [key, value] : document.items()) {
    if (key != "storefront" && key != "clock" && key != "signingKeyFile" && key != "products")
      fail("top level", "has an unknown entry \"" + key + "\"");
  }
  StoreConfiguration configuration;
  if (const json* storefront = optionalMember(document, "storefront")) {
    objectAt(*storefront, "storefront");
    configuration.storefront =
        Storefront{::storekit::text(*storefront, "countryCode", "storefront"),
                   ::storekit::text(*storefront, "id", "storefront")};
  }
  if (const json* clock = optionalMember(document, "clock")) {
    std::optional<double> seconds;
    if (clock->is_string())
      seconds = parseISODate(clock->get<std::string>());
    else if (clock->is_number() && isStoreTime(clock->get<double>() / 1000.0))
      seconds = clock->get<double>() / 1000.0;
    if (!seconds)
      fail("clock", "is not a time such as \"2026-05-01T09:00:00Z\" or milliseconds since 1970");
    configuration.clock = seconds;
  }
  if (optionalMember(document, "signingKeyFile")) {
    configuration.signingKeyFile = ::storekit::text(document, "signingKeyFile", "top level");
    if (configuration.signingKeyFile->empty())
      fail("signingKeyFile", "is empty");
  }
  if (const json* products = optionalMember(document, "products")) {
    arrayAt(*products, "products");
    std::set<std::string> seen;
    for (std::size_t i = 0; i < products->size(); ++i) {
      std::string where = "products[" + std::to_string(i) + "]";
      ProductDefinition definition = product((*products)[i], where);
      if (!seen.insert(definition.id).second)
        fail(where + ".id", "repeats \"" + definition.id + "\"");
      configuration.products.push_back(std::move(definition));
    }
  }
  return configuration;
}

}  // namespace storekit
