// sim.store: the App Store and the user at the payment sheet, for the StoreKit stand-in. The
// bundle's store.json (the store configuration: products, storefront, clock, signing key) is
// read at launch when the bundle has one.
//
//   sim.store.loadProducts(configuration)   the catalogue (and storefront, clock) from an object
//                                           or JSON text in the form of store.json
//   sim.store.addProduct(product)           one product, in the form of a store.json product
//   sim.store.nextPurchase(outcome, detail?)
//                                           how the next purchase ends: "success", "unverified"
//                                           (detail: a description or {reason, message}),
//                                           "pending", "cancelled", "failure" (detail: the
//                                           error), "unknown"; queued in order
//   sim.store.failNextPurchase(error), failNextProductRequest(error), failNextSync(error),
//     failNextManageSubscriptions(error)    error: "message" or {domain, code, message}
//   sim.store.addTransaction(transaction)   a transaction the store holds (in place of a held
//                                           one with its id), answers {transactionId,
//                                           originalTransactionId, productId, verified}
//   sim.store.deliverUpdate(transaction)    the same, also sent to the transaction-updates
//                                           listeners; adds {listeners}: how many took it
//   sim.store.renew(productId, {unverified}?)
//                                           the store renews the subscription the user holds
//                                           and sends the renewal as an update; as deliverUpdate
//   sim.store.whenListening(fn)             fn(listeners) once a transaction-updates listener
//                                           reads (a wait: see sim_waits.h); the first one read
//                                           begins with the unfinished transactions held then,
//                                           but the app's own purchases, once
//   sim.store.listeners()                   the transaction-updates listeners now; one
//                                           stopped no longer counts, nor for whenListening
//   sim.store.holdKeyGeneration(fn)         the store's session key, when a task draws it (a
//                                           task is the store's first user), is held half
//                                           drawn until the process stops the task pool as it
//                                           ends; fn() once it holds (a wait)
//   sim.store.setStorefront({countryCode, id} | null), setEnvironment("Sandbox"),
//     setClock("2026-05-01T09:00:00Z" | milliseconds | null): a time in the years 0 to 9999
//   sim.store.requests()                    what the app asked: {productRequests, purchases,
//                                           syncs, manageSubscriptions}
//   sim.store.transactions()                {unfinished, finished, entitlements}: the ids, the
//                                           entitlements current by the store's clock (neither
//                                           revoked nor expired by then)
//   sim.store.verify(jws), payload(jws), publicKey()
//                                           whether a signed text checks out with the store's
//                                           public key, its payload, and that key in PEM
//
// A transaction: {productId, transactionId?, originalTransactionId?, purchaseDate?,
// originalPurchaseDate?, expirationDate?, revocationDate? (milliseconds since 1970), upgraded?,
// appAccountToken?, environment?, billingPlanType?, unverified? (true, a description or
// {reason, message}), unfinished? (true unless false), entitlement? (false unless true)}.
// Identifiers are texts of decimal digits, as the purchase module writes them.

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

#include "platform/foundation/json_serialization.h"
#include "platform/foundation/quoted.h"
#include "platform/script/sim_fields.h"
#include "platform/script/sim_registry.h"
#include "platform/script/sim_waits.h"
#include "platform/storekit/es256_signer.h"
#include "platform/storekit/store_configuration.h"
#include "platform/storekit/test_session.h"

namespace script {

namespace {

using storekit::StoreTestSession;

constexpr const char* kConfigurationFile = "store.json";
constexpr const char* kStoreErrorDomain = "StoreKit.StoreKitError";

// The folder of the bundle that launched, where loadProducts reads a signing key file it
// names. Main thread only, as launches and sim functions are.
std::filesystem::path& launchedBundle() {
  static auto* folder = new std::filesystem::path();
  return *folder;
}

constexpr std::array<std::pair<std::string_view, storekit::VerificationError::Case>, 6> kReasons = {
    {
        {"revokedCertificate", storekit::VerificationError::Case::revokedCertificate},
        {"invalidCertificateChain", storekit::VerificationError::Case::invalidCertificateChain},
        {"invalidDeviceVerification", storekit::VerificationError::Case::invalidDeviceVerification},
        {"invalidEncoding", storekit::VerificationError::Case::invalidEncoding},
        {"invalidSignature", storekit::VerificationError::Case::invalidSignature},
        {"missingRequiredProperties", storekit::VerificationError::Case::missingRequiredProperties},
    }};

std::string idText(std::uint64_t id) {
  return std::to_string(id);
}

// The transaction id in field `key`.
std::uint64_t idFrom(const SimFields& fields, std::string_view key) {
  const objc::Value& value = fields.at(key);
  std::uint64_t id = 0;
  if (value.isNumber())
    id = simNumber<std::uint64_t>(fields.field(key), 0, fields.name(key));
  if (value.isText()) {
    const std::string& text = value.asText();
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), id);
    if (error != std::errc() || end != text.data() + text.size())
      id = 0;
  }
  if (id > 0)
    return id;
  fields.field(key).refuse(0, fields.name(key), "a transaction id (decimal digits)");
}

// Milliseconds since 1970 in field `key`, as seconds.
std::optional<double> secondsFrom(const SimFields& fields, std::string_view key) {
  auto milliseconds = optionalSimNumber<double>(fields.field(key), 0, fields.name(key));
  if (!milliseconds)
    return std::nullopt;
  return *milliseconds / 1000.0;
}

// A verification error at `index` of `in`: true, a description, or {reason, message}.
storekit::VerificationError verificationErrorFrom(const objc::ArgumentReader& in, std::size_t index,
                                                  const std::string& what) {
  const objc::Value& value = in.raw(index);
  storekit::VerificationError error;
  if (value.isText()) {
    error.localizedDescription = value.asText();
    return error;
  }
  if (value.isBool() && value.asBool())
    return error;
  if (!value.isDictionary())
    in.refuse(index, what, "true, a description or {reason, message}");
  auto fields = SimFields::required(in, index, what, {"reason", "message"});
  if (auto reason = fields.optionalText("reason")) {
    auto known = std::find_if(kReasons.begin(), kReasons.end(),
                              [&](const auto& entry) { return entry.first == *reason; });
    if (known == kReasons.end())
      throw std::invalid_argument(what + "'s reason '" + *reason + "' is not a known one");
    error.reason = known->second;
  }
  if (auto message = fields.optionalText("message"))
    error.localizedDescription = *message;
  return error;
}

std::string jsonText(const objc::Value& value, const std::string& what) {
  if (value.isText())
    return value.asText();
  auto written = foundation::JSONSerialization::dataWithJSONObject(value);
  if (!written)
    throw std::invalid_argument(what + " cannot be written as JSON");
  return *written;
}

objc::Value describe(const storekit::Transaction::Result& result) {
  const storekit::Transaction& transaction = result.unsafePayloadValue();
  return objc::Dictionary{{"transactionId", idText(transaction.id())},
                          {"originalTransactionId", idText(transaction.originalID())},
                          {"productId", transaction.productID()},
                          {"verified", result.isVerified()}};
}

objc::Value delivered(const StoreTestSession::DeliveredUpdate& delivery) {
  objc::Dictionary answer = describe(delivery.update).asDictionary();
  answer.set("listeners", static_cast<std::int64_t>(delivery.listeners));
  return answer;
}

objc::Value loadProducts(const objc::ArgumentReader& in) {
  StoreTestSession::loadConfiguration(jsonText(in.raw(0), "the configuration"), launchedBundle());
  return {};
}

objc::Value addProduct(const objc::ArgumentReader& in) {
  objc::Value product = in.requiredDictionary(0, "the product");
  auto parsed = storekit::StoreConfiguration::parse(
      jsonText(objc::Dictionary{{"products", objc::Array{product}}}, "the product"));
  StoreTestSession::addProduct(std::move(parsed.products.at(0)));
  return {};
}

// The error at `index`; none gives the store's error with the platform's generic description.
foundation::Error errorAt(const objc::ArgumentReader& in, std::size_t index) {
  if (in.isAbsent(index))
    return foundation::NSError::make(kStoreErrorDomain, 0);
  return simError(in, index, "the error", kStoreErrorDomain, 0);
}

objc::Value nextPurchase(const objc::ArgumentReader& in) {
  using Outcome = storekit::PurchaseOutcome;
  std::string outcome = in.requiredText(0, "the outcome");
  if (outcome == "success") {
    StoreTestSession::enqueuePurchaseOutcome(Outcome::verified());
  } else if (outcome == "unverified") {
    StoreTestSession::enqueuePurchaseOutcome(
        Outcome::unverified(!in.isAbsent(1) ? verificationErrorFrom(in, 1, "the verification error")
                                            : storekit::VerificationError{}));
  } else if (outcome == "pending") {
    StoreTestSession::enqueuePurchaseOutcome(Outcome::pending());
  } else if (outcome == "cancelled") {
    StoreTestSession::enqueuePurchaseOutcome(Outcome::userCancelled());
  } else if (outcome == "unknown") {
    StoreTestSession::enqueuePurchaseOutcome(Outcome::unrecognized());
  } else if (outcome == "failure") {
    StoreTestSession::failNextPurchase(errorAt(in, 1));
  } else {
    throw std::invalid_argument("unknown outcome '" + outcome +
                                "' (known: success, unverified, pending, cancelled, failure, "
                                "unknown)");
  }
  return {};
}

// A failure queued for the next request of one kind.
SimFunction failNext(void (*queue)(foundation::Error)) {
  return [queue](const objc::ArgumentReader& in) {
    queue(errorAt(in, 0));
    return objc::Value();
  };
}

storekit::TransactionSpec transactionFrom(const objc::ArgumentReader& in) {
  const std::string what = "the transaction";
  auto fields = SimFields::required(
      in, 0, what,
      {"productId", "transactionId", "originalTransactionId", "purchaseDate",
       "originalPurchaseDate", "expirationDate", "revocationDate", "upgraded", "appAccountToken",
       "environment", "billingPlanType", "unverified", "unfinished", "entitlement"});
  storekit::TransactionSpec spec{.productID = fields.text("productId")};
  if (fields.has("transactionId"))
    spec.id = idFrom(fields, "transactionId");
  if (fields.has("originalTransactionId"))
    spec.originalID = idFrom(fields, "originalTransactionId");
  spec.purchaseDate = secondsFrom(fields, "purchaseDate");
  spec.originalPurchaseDate = secondsFrom(fields, "originalPurchaseDate");
  spec.expirationDate = secondsFrom(fields, "expirationDate");
  spec.revocationDate = secondsFrom(fields, "revocationDate");
  spec.isUpgraded = fields.flag("upgraded");
  if (auto token = fields.optionalText("appAccountToken")) {
    spec.appAccountToken = foundation::UUID::parse(*token);
    if (!spec.appAccountToken)
      throw std::invalid_argument(what + "'s appAccountToken '" + *token + "' is not a UUID");
  }
  if (auto environment = fields.optionalText("environment"))
    spec.environment = storekit::AppStoreEnvironment{*environment};  // any the store may send
  if (auto plan = fields.optionalText("billingPlanType"))
    spec.billingPlanType = storekit::BillingPlanType{*plan};
  if (fields.has("unverified") && !(fields.at("unverified").isBool() && !fields.flag("unverified")))
    spec.verificationError =
        verificationErrorFrom(fields.field("unverified"), 0, fields.name("unverified"));
  spec.unfinished = !fields.has("unfinished") || fields.flag("unfinished");
  spec.currentEntitlement = fields.flag("entitlement");
  return spec;
}

objc::Value addTransaction(const objc::ArgumentReader& in) {
  return describe(StoreTestSession::addTransaction(transactionFrom(in)));
}

objc::Value deliverUpdate(const objc::ArgumentReader& in) {
  return delivered(StoreTestSession::deliverNewTransaction(transactionFrom(in)));
}

objc::Value renew(const objc::ArgumentReader& in) {
  std::string productID = in.requiredText(0, "the product id");
  auto options = SimFields::optional(in, 1, "the options", {"unverified"});
  std::optional<storekit::VerificationError> error;
  if (options.has("unverified") &&
      !(options.at("unverified").isBool() && !options.flag("unverified"))) {
    error = verificationErrorFrom(options.field("unverified"), 0, "the options' unverified");
  }
  return delivered(StoreTestSession::deliverRenewal(productID, error));
}

std::optional<objc::Value> listening() {
  auto listeners = StoreTestSession::transactionUpdateListeners();
  if (listeners == 0)
    return std::nullopt;
  return objc::Value(static_cast<std::int64_t>(listeners));
}

objc::Value holdKeyGeneration(const objc::ArgumentReader& in) {
  auto handler = in.callback<host::ScriptCallback>(0, "the function to call when it holds");
  auto held = std::make_shared<std::atomic<bool>>(false);
  StoreTestSession::holdNextKeyGeneration([held] { held->store(true); });
  startSimWait({.what = "a session key held as it is drawn",
                .check = [held]() -> std::optional<objc::Value> {
                  if (!held->load())
                    return std::nullopt;
                  return objc::Value();
                },
                .handler = std::move(handler)});
  return {};
}

objc::Value listeners(const objc::ArgumentReader&) {
  return static_cast<std::int64_t>(StoreTestSession::transactionUpdateListeners());
}

objc::Value setStorefront(const objc::ArgumentReader& in) {
  if (in.isAbsent(0)) {
    StoreTestSession::setStorefront(std::nullopt);
    return {};
  }
  auto fields = SimFields::required(in, 0, "the storefront", {"countryCode", "id"});
  StoreTestSession::setStorefront(
      storekit::Storefront{fields.text("countryCode"), fields.text("id")});
  return {};
}

objc::Value setEnvironment(const objc::ArgumentReader& in) {
  std::string name = in.requiredText(0, "the environment");
  for (const auto* known :
       {&storekit::AppStoreEnvironment::production, &storekit::AppStoreEnvironment::sandbox,
        &storekit::AppStoreEnvironment::xcode}) {
    if (known->rawValue == name) {
      StoreTestSession::setEnvironment(*known);
      return {};
    }
  }
  throw std::invalid_argument("unknown environment '" + name +
                              "' (known: Production, Sandbox, Xcode)");
}

objc::Value setClock(const objc::ArgumentReader& in) {
  const objc::Value& time = in.raw(0);
  if (in.isAbsent(0)) {
    StoreTestSession::setClock(std::nullopt);
  } else if (time.isText()) {
    auto seconds = storekit::parseISODate(time.asText());
    if (!seconds)
      throw std::invalid_argument(foundation::inQuotes(time.asText()) +
                                  " is not a time such as \"2026-05-01T09:00:00Z\"");
    StoreTestSession::setClock(*seconds);
  } else if (time.isNumber() && !time.isBool()) {
    StoreTestSession::setClock(in.number<double>(0, "the time") / 1000.0);
  } else {
    in.refuse(0, "the time", "a text, milliseconds since 1970 or null");
  }
  return {};
}

objc::Value requests(const objc::ArgumentReader&) {
  objc::Array productRequests;
  for (const auto& identifiers : StoreTestSession::productRequests())
    productRequests.emplace_back(objc::Array(identifiers.begin(), identifiers.end()));
  objc::Array purchases;
  for (const auto& purchase : StoreTestSession::purchaseRequests()) {
    std::optional<std::string> token, plan;
    if (purchase.appAccountToken)
      token = purchase.appAccountToken->uuidString();
    if (purchase.billingPlanType)
      plan = purchase.billingPlanType->rawValue;
    purchases.emplace_back(objc::Dictionary{
        {"productId", purchase.productID},
        {"options", static_cast<std::int64_t>(purchase.optionCount)},
        {"appAccountToken", textOrNull(token)},
        {"billingPlanType", textOrNull(plan)},
    });
  }
  return objc::Dictionary{
      {"productRequests", productRequests},
      {"purchases", purchases},
      {"syncs", static_cast<std::int64_t>(StoreTestSession::syncCount())},
      {"manageSubscriptions",
       static_cast<std::int64_t>(StoreTestSession::manageSubscriptionsScenes().size())},
  };
}

objc::Value idTexts(const std::vector<std::uint64_t>& ids) {
  objc::Array texts;
  for (auto id : ids)
    texts.emplace_back(idText(id));
  return texts;
}

objc::Value transactions(const objc::ArgumentReader&) {
  return objc::Dictionary{
      {"unfinished", idTexts(StoreTestSession::unfinishedTransactionIDs())},
      {"finished", idTexts(StoreTestSession::finishedTransactionIDs())},
      {"entitlements", idTexts(StoreTestSession::currentEntitlementIDs())},
  };
}

objc::Value verify(const objc::ArgumentReader& in) {
  return storekit::jws::verify(in.requiredText(0, "the signed text"), *StoreTestSession::signer());
}

objc::Value payload(const objc::ArgumentReader& in) {
  auto decoded = storekit::jws::payload(in.requiredText(0, "the signed text"));
  return decoded ? objc::Value(*decoded) : objc::Value(objc::Null{});
}

objc::Value publicKey(const objc::ArgumentReader&) {
  auto signer = std::dynamic_pointer_cast<storekit::Es256Signer>(StoreTestSession::signer());
  return signer ? objc::Value(signer->publicKeyPEM()) : objc::Value(objc::Null{});
}

void loadBundleConfiguration(const std::filesystem::path& bundle) {
  launchedBundle() = bundle;
  std::filesystem::path file = bundle / kConfigurationFile;
  std::error_code ec;
  if (!std::filesystem::exists(file, ec))
    return;
  try {
    StoreTestSession::loadConfigurationFile(file);
  } catch (const std::invalid_argument& e) {
    std::string_view what = e.what();
    constexpr std::string_view kPrefix = "store configuration: ";
    if (what.starts_with(kPrefix))
      what.remove_prefix(kPrefix.size());
    throw std::invalid_argument(file.string() + ": " + std::string(what));
  }
}

[[maybe_unused]] const bool registered = [] {
  registerSimSection(
      SimSection{.name = "store"}
          .add("loadProducts", loadProducts)
          .add("addProduct", addProduct)
          .add("nextPurchase", nextPurchase)
          .add("failNextPurchase", failNext(StoreTestSession::failNextPurchase))
          .add("failNextProductRequest", failNext(StoreTestSession::failNextProductRequest))
          .add("failNextSync", failNext(StoreTestSession::failNextSync))
          .add("failNextManageSubscriptions",
               failNext(StoreTestSession::failNextManageSubscriptions))
          .add("addTransaction", addTransaction)
          .add("deliverUpdate", deliverUpdate)
          .add("renew", renew)
          .add("whenListening", simWaitFunction("a transaction-updates listener", listening))
          .add("listeners", listeners)
          .add("holdKeyGeneration", holdKeyGeneration)
          .add("setStorefront", setStorefront)
          .add("setEnvironment", setEnvironment)
          .add("setClock", setClock)
          .add("requests", requests)
          .add("transactions", transactions)
          .add("verify", verify)
          .add("payload", payload)
          .add("publicKey", publicKey)
          .onLaunch(loadBundleConfiguration));
  return true;
}();

}  // namespace

}  // namespace script
