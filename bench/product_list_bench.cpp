// The product query's answer as the module makes it: a record built for each of a hundred
// store products (subscriptions with their pricing terms), gathered in the answer and
// written as JSON, against RapidJSON writing the same data from plain structs.

#include <benchmark/benchmark.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <string>
#include <vector>

#include "bench/support/ratio_report.h"
#include "modules/purchase/velto_sk2_native.h"
#include "platform/uikit/operating_system.h"

namespace {

// Both sides depend on this count, since the plain rows are derived from the store products.
constexpr int kProducts = 100;

// The parse result is dereferenced without a check, so only texts that parse are passed in.
storekit::Decimal decimal(const std::string& text) {
  return *storekit::Decimal::parse(text);
}

// The commitment price follows the index (index 5 gives 112.88), while its display text stays
// fixed. Only the number of offers is read later: two for monthly, none otherwise.
storekit::PricingTerms pricingTerm(bool monthly, int index) {
  storekit::PricingTerms term;
  term.billingPlanType =
      monthly ? storekit::BillingPlanType::monthly : storekit::BillingPlanType::upFront;
  term.billingDisplayPrice = monthly ? "$8.99" : "$99.99";
  term.billingPrice = decimal(monthly ? "8.99" : "99.99");
  term.commitmentInfo = {"$107.88",
                         decimal(std::to_string(107 + index) + ".88"),
                         {storekit::SubscriptionPeriod::Unit::year, 1}};
  term.subscriptionOffers.resize(monthly ? 2 : 0);
  return term;
}

// Built on first use and never freed, so the products outlive every benchmark run.
const std::vector<storekit::Product>& storeProducts() {
  static const auto* made = [] {
    auto* products = new std::vector<storekit::Product>();
    for (int i = 0; i < kProducts; ++i) {
      storekit::ProductDefinition d;
      d.id = "com.lanthor.pro.tier" + std::to_string(i) + ".monthly";
      d.type = storekit::ProductType::autoRenewable;
      d.displayName = "Pro tier " + std::to_string(i);
      d.description = "Offline mode, café themes and \"priority\" support.\nMonthly.";
      // `10 + i % 90` always has two digits: i = 0 gives "9.10", i = 89 gives "9.99", and i = 90
      // wraps back to "9.10".
      d.price = decimal("9." + std::to_string(10 + i % 90));
      d.displayPrice = "$9.99";
      storekit::SubscriptionDefinition subscription;
      subscription.groupID = std::to_string(21430001 + i);
      subscription.period = {storekit::SubscriptionPeriod::Unit::month, 1};
      // Odd products get an upFront term and then a monthly one. Even products get only a monthly
      // term.
      if (i % 2)
        subscription.pricingTerms = {pricingTerm(false, i), pricingTerm(true, i)};
      else
        subscription.pricingTerms = {pricingTerm(true, i)};
      d.subscription = std::move(subscription);
      products->emplace_back(std::move(d));
    }
    return products;
  }();
  return *made;
}

// The baseline's plain structs: the same data, as a program that keeps it ready to write would.
struct TermRow {
  std::string billingPlanType;
  std::string billingDisplayPrice;
  // The prices are held as doubles, converted once from the store's decimals in plainRows, so the
  // baseline writes without converting.
  double billingPrice;
  std::string commitmentDisplayPrice;
  double commitmentPrice;
  std::string commitmentPeriodUnit;
  int commitmentPeriodValue;
  int offerCount;
};

struct ProductRow {
  std::string productId;
  std::string displayName;
  std::string description;
  std::string displayPrice;
  double price;
  std::string currencyCode;
  std::string type;
  std::string subscriptionGroupId;
  std::string subscriptionPeriodUnit;
  int subscriptionPeriodValue;
  std::vector<TermRow> pricingTerms;
  bool hasMonthlyCommitment;
};

// The rows are copied from storeProducts, so both sides carry the same ids, names and prices.
// Currency and the product period are written as literals here, not read from the product.
const std::vector<ProductRow>& plainRows() {
  static const auto* made = [] {
    auto* rows = new std::vector<ProductRow>();
    for (const storekit::Product& product : storeProducts()) {
      // Every store product is given a subscription above, so it is read without a check.
      auto subscription = product.subscription();
      ProductRow row{product.id(),
                     product.displayName(),
                     product.description(),
                     product.displayPrice(),
                     product.price().doubleValue(),
                     "USD",
                     product.type().rawValue,
                     subscription->subscriptionGroupID(),
                     "month",
                     1,
                     {},
                     false};
      for (const auto& term : subscription->pricingTerms()) {
        const auto& commitment = term.commitmentInfo;
        // The offer count is taken from the size of the offers list, which gives 2 or 0.
        row.pricingTerms.push_back({term.billingPlanType.rawValue, term.billingDisplayPrice,
                                    term.billingPrice.doubleValue(), commitment.displayPrice,
                                    commitment.price.doubleValue(), "year", 1,
                                    static_cast<int>(term.subscriptionOffers.size())});
        // The flag starts false and is ORed over the terms. Every product has a monthly term, so
        // every row ends true.
        row.hasMonthlyCommitment |= term.billingPlanType == storekit::BillingPlanType::monthly;
      }
      rows->push_back(std::move(row));
    }
    return rows;
  }();
  return *made;
}

using Writer = rapidjson::Writer<rapidjson::StringBuffer>;

// Passes the length explicitly, so the value's bytes are written without a terminator scan.
void text(Writer& writer, const std::string& value) {
  writer.String(value.data(), static_cast<rapidjson::SizeType>(value.size()));
}

// Keys are string literals, so RapidJSON measures their length itself.
void key(Writer& writer, const char* name) {
  writer.Key(name);
}

// Writes the eight members of a term in a fixed order.
void writeTerm(Writer& writer, const TermRow& term) {
  writer.StartObject();
  key(writer, "billingPlanType");
  text(writer, term.billingPlanType);
  key(writer, "billingDisplayPrice");
  text(writer, term.billingDisplayPrice);
  key(writer, "billingPrice");
  writer.Double(term.billingPrice);
  key(writer, "commitmentDisplayPrice");
  text(writer, term.commitmentDisplayPrice);
  key(writer, "commitmentPrice");
  writer.Double(term.commitmentPrice);
  key(writer, "commitmentPeriodUnit");
  text(writer, term.commitmentPeriodUnit);
  key(writer, "commitmentPeriodValue");
  writer.Int(term.commitmentPeriodValue);
  key(writer, "offerCount");
  writer.Int(term.offerCount);
  writer.EndObject();
}

// Writes the twelve members of a product, with its terms nested as an array of objects.
void writeProduct(Writer& writer, const ProductRow& row) {
  writer.StartObject();
  key(writer, "productId");
  text(writer, row.productId);
  key(writer, "displayName");
  text(writer, row.displayName);
  key(writer, "description");
  text(writer, row.description);
  key(writer, "displayPrice");
  text(writer, row.displayPrice);
  key(writer, "price");
  writer.Double(row.price);
  key(writer, "currencyCode");
  text(writer, row.currencyCode);
  key(writer, "type");
  text(writer, row.type);
  key(writer, "subscriptionGroupId");
  text(writer, row.subscriptionGroupId);
  key(writer, "subscriptionPeriodUnit");
  text(writer, row.subscriptionPeriodUnit);
  key(writer, "subscriptionPeriodValue");
  writer.Int(row.subscriptionPeriodValue);
  key(writer, "pricingTerms");
  writer.StartArray();
  for (const TermRow& term : row.pricingTerms)
    writeTerm(writer, term);
  writer.EndArray();
  key(writer, "hasMonthlyCommitment");
  writer.Bool(row.hasMonthlyCommitment);
  writer.EndObject();
}

std::string rapidProductList(const std::vector<ProductRow>& rows) {
  // Kept between calls at the size it has grown to, as the platform writer keeps its own.
  thread_local rapidjson::StringBuffer buffer;
  // Clearing empties the buffer before each answer.
  buffer.Clear();
  Writer writer(buffer);
  writer.StartObject();
  key(writer, "code");
  writer.Int(0);
  key(writer, "message");
  writer.String("ok");
  key(writer, "products");
  writer.StartArray();
  for (const ProductRow& row : rows)
    writeProduct(writer, row);
  writer.EndArray();
  key(writer, "invalidProductIds");
  writer.StartArray();
  writer.String("com.lanthor.retired");
  writer.EndArray();
  key(writer, "storefrontCountryCode");
  writer.String("USA");
  writer.EndObject();
  // The text is copied out because the buffer is reused by the next call on this thread.
  return std::string(buffer.GetString(), buffer.GetSize());
}

// What the product query does once the store has answered: a record per product, read under
// one system version, then the answer around them written.
std::string moduleProductList(const std::vector<storekit::Product>& products) {
  objc::Array records;
  // Reserving the full count keeps the records array from reallocating while it fills.
  records.reserve(products.size());
  {
    // The braces end the reading before answerText runs, so only record building happens under it.
    uikit::SystemVersionReading reading;
    for (const storekit::Product& product : products)
      records.push_back(tollbook::VeltoSK2Native::productDict(product));
  }
  // The envelope has the same five members as the baseline's, so both answers have the same shape.
  return tollbook::VeltoSK2Native::answerText(objc::Dictionary{
      {"code", 0},
      {"message", "ok"},
      {"products", std::move(records)},
      {"invalidProductIds", objc::Array{"com.lanthor.retired"}},
      {"storefrontCountryCode", "USA"},
  });
}

void ours(benchmark::State& state) {
  const auto& products = storeProducts();
  for (auto _ : state) {
    // Each iteration rebuilds every record and writes the whole answer, counted as one item.
    std::string answer = moduleProductList(products);
    benchmark::DoNotOptimize(answer.data());
  }
  state.SetItemsProcessed(state.iterations());
}

void baseline(benchmark::State& state) {
  // The rows are prepared before timing, so the baseline's loop measures only writing, while
  // `ours` also converts each product.
  const auto& rows = plainRows();
  for (auto _ : state) {
    std::string answer = rapidProductList(rows);
    benchmark::DoNotOptimize(answer.data());
  }
  state.SetItemsProcessed(state.iterations());
}

}  // namespace

// The system version is set before any benchmark runs, since both sides build their data lazily
// inside the runs.
int main(int argc, char** argv) {
  // A system with pricing terms: both sides read them.
  uikit::OperatingSystem::setSystemVersion("26.4");
  lanthor_bench::addRow(
      {"product_list", "product list of 100 built from the store's products and written", 2.0});
  benchmark::RegisterBenchmark("product_list/ours", ours);
  benchmark::RegisterBenchmark("product_list/baseline", baseline);
  return lanthor_bench::runMain(argc, argv);
}
