// Writing the purchase module's answers: the platform JSON writer against RapidJSON's Writer
// on the same values. The answers are shaped as the module builds them: a product list of a
// hundred subscriptions with their pricing terms, and one transaction with its signed form.

#include <benchmark/benchmark.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdint>
#include <string>

#include "bench/support/ratio_report.h"
#include "platform/foundation/json_serialization.h"
#include "platform/objc/value.h"

namespace {

// Builds one pricing term. `monthly` chooses between the monthly values and the upFront values.
// `index` changes only commitmentPrice, so each product's terms differ: index 3 gives about
// 110.88.
objc::Dictionary pricingTerm(bool monthly, int index) {
  return objc::Dictionary{
      {"billingPlanType", monthly ? "monthly" : "upFront"},
      {"billingDisplayPrice", monthly ? "$8.99" : "$99.99"},
      {"billingPrice", monthly ? 8.99 : 99.99},
      {"commitmentDisplayPrice", "$107.88"},
      {"commitmentPrice", 107.88 + index},
      {"commitmentPeriodUnit", "year"},
      {"commitmentPeriodValue", 1},
      {"offerCount", monthly ? 2 : 0},
  };
}

// Odd indices get two terms (upFront, then monthly) and even indices get one monthly term, so the
// hundred products carry 150 terms. The price grows by a hundredth per index: index 42 gives
// 10.41. The description holds a quote, a newline and a non-ASCII letter, so both writers must
// escape text.
objc::Dictionary product(int index) {
  std::string id = "com.lanthor.pro.tier" + std::to_string(index) + ".monthly";
  return objc::Dictionary{
      {"productId", id},
      {"displayName", "Pro tier " + std::to_string(index)},
      {"description", "Offline mode, café themes and \"priority\" support.\nMonthly."},
      {"displayPrice", "$9.99"},
      {"price", 9.99 + index / 100.0},
      {"currencyCode", "USD"},
      {"type", "autoRenewable"},
      {"subscriptionGroupId", std::to_string(21430001 + index)},
      {"subscriptionPeriodUnit", "month"},
      {"subscriptionPeriodValue", 1},
      {"pricingTerms", index % 2 ? objc::Array{pricingTerm(false, index), pricingTerm(true, index)}
                                 : objc::Array{pricingTerm(true, index)}},
      {"hasMonthlyCommitment", true},
  };
}

// Wraps the hundred product records in the answer's five-member envelope. Each product is built
// anew on each call.
objc::Value productList() {
  objc::Array products;
  for (int i = 0; i < 100; ++i)
    products.emplace_back(product(i));
  return objc::Dictionary{
      {"code", 0},
      {"message", "ok"},
      {"products", std::move(products)},
      {"invalidProductIds", objc::Array{"com.lanthor.retired"}},
      {"storefrontCountryCode", "USA"},
  };
}

// A compact JWS of 680 characters: three base64url parts.
std::string jws() {
  // Writes 680 characters with dots at 36 and 594, which gives parts of 36, 557 and 85 characters.
  // The step of 7 is coprime with 64, so every 64 positions pass through the whole alphabet:
  // position 0 takes alphabet[3], 'D'.
  std::string text;
  const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
  for (int i = 0; i < 680; ++i)
    text += (i == 36 || i == 594) ? '.' : alphabet[(i * 7 + 3) % 64];
  return text;
}

// The record mixes text, floating, integer, boolean and null values with one nested object, and
// holds no array. The long jws text makes string writing dominate.
objc::Value transaction() {
  objc::Dictionary record{
      {"transactionId", "2000000912345678"},
      {"originalTransactionId", "2000000912340000"},
      {"productId", "com.lanthor.pro.monthly"},
      {"purchaseDate", 1777626000000.0},
      {"originalPurchaseDate", 1775034000000.0},
      {"expirationDate", 1780304400000.0},
      {"revocationDate", objc::Null{}},
      {"isUpgraded", false},
      {"appAccountToken", "5C4E8F2A-9B1D-4E3F-8A7C-6D2B1E0F9A8B"},
      {"jws", jws()},
      {"isCommitment", true},
      {"billingPlanType", "monthly"},
      {"environment", "Sandbox"},
      {"billingPlanTypeRaw", "BillingPlanType.monthly"},
      {"commitmentBillingPeriodNumber", 3},
      {"commitmentTotalBillingPeriods", 12},
      {"commitmentExpirationDate", 1806238800000.0},
      {"commitmentPrice", 107.88},
  };
  return objc::Dictionary{{"code", 0}, {"message", "success"}, {"transaction", std::move(record)}};
}

// The baseline: the same values handed to RapidJSON's writer.
void writeRapid(rapidjson::Writer<rapidjson::StringBuffer>& writer, const objc::Value& value) {
  // Walks the value recursively, turning each kind into the matching writer call. Dictionary keys
  // are written in the order asDictionary iterates them.
  switch (value.kind()) {
    case objc::Kind::Null:
      writer.Null();
      return;
    case objc::Kind::Bool:
      writer.Bool(value.asBool());
      return;
    case objc::Kind::Signed:
      writer.Int64(value.asSigned());
      return;
    case objc::Kind::Unsigned:
      writer.Uint64(value.asUnsigned());
      return;
    case objc::Kind::Double:
      writer.Double(value.asDouble());
      return;
    case objc::Kind::Text: {
      const std::string& text = value.asText();
      // The length is passed explicitly, so RapidJSON copies exactly the string's bytes without
      // scanning for a terminator.
      writer.String(text.data(), static_cast<rapidjson::SizeType>(text.size()));
      return;
    }
    case objc::Kind::Array:
      writer.StartArray();
      for (const auto& element : value.asArray())
        writeRapid(writer, element);
      writer.EndArray();
      return;
    case objc::Kind::Dictionary:
      writer.StartObject();
      for (const auto& [key, element] : value.asDictionary()) {
        // Keys take the same explicit-length form as text values.
        writer.Key(key.view().data(), static_cast<rapidjson::SizeType>(key.size()));
        writeRapid(writer, element);
      }
      writer.EndObject();
      return;
    default:
      return;
  }
}

std::string rapidText(const objc::Value& value) {
  // Kept between calls at the size it has grown to, as the platform writer keeps its own: a
  // new buffer per call would pay for growing (and at times page faults) ours never pays.
  thread_local rapidjson::StringBuffer buffer;
  // Clear empties the buffer left by the previous call before anything is written.
  buffer.Clear();
  rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
  writeRapid(writer, value);
  // The text is copied out because the next call on this thread reuses and clears the same buffer.
  return std::string(buffer.GetString(), buffer.GetSize());
}

void ours(benchmark::State& state, objc::Value (*make)()) {
  // The answer is built once, outside the timed loop, so only writing is measured.
  objc::Value answer = make();
  std::size_t bytes = 0;
  for (auto _ : state) {
    auto text = foundation::JSONSerialization::dataWithJSONObject(answer);
    if (!text) {
      state.SkipWithError("the writer refused the answer");
      return;
    }
    // Only the last iteration's size is kept. Every iteration writes the same value, so that size
    // stands for all of them.
    bytes = text.value->size();
    // DoNotOptimize keeps the written text from being discarded as unused.
    benchmark::DoNotOptimize(text.value->data());
  }
  state.counters["answer_bytes"] = static_cast<double>(bytes);
  state.SetItemsProcessed(state.iterations());
}

// Mirrors `ours` except that it skips the failure check and the size counter, since RapidJSON's
// writer here always yields text.
void baseline(benchmark::State& state, objc::Value (*make)()) {
  objc::Value answer = make();
  for (auto _ : state) {
    std::string text = rapidText(answer);
    benchmark::DoNotOptimize(text.data());
  }
  state.SetItemsProcessed(state.iterations());
}

}  // namespace

int main(int argc, char** argv) {
  using benchmark::RegisterBenchmark;
  lanthor_bench::addRow({"json/product_list", "JSON answer, product list of 100 products", 1.5});
  lanthor_bench::addRow({"json/transaction", "JSON answer, one transaction", 1.5});
  // Google Benchmark passes the trailing `make` argument to the function on each run, so each pair
  // writes the same shape of answer.
  RegisterBenchmark("json/product_list/ours", ours, productList);
  RegisterBenchmark("json/product_list/baseline", baseline, productList);
  RegisterBenchmark("json/transaction/ours", ours, transaction);
  RegisterBenchmark("json/transaction/baseline", baseline, transaction);
  return lanthor_bench::runMain(argc, argv);
}
