// The purchase: the at-once -3 answer for a commitment the system cannot give, or a task that
// finds the product (cache, then store), buys it with the account token and the monthly plan,
// and answers what the store said. The transaction is left unfinished.

#include <utility>

#include "modules/purchase/answer_texts.h"
#include "modules/purchase/module_state.h"
#include "modules/purchase/store_outcome.h"
#include "modules/purchase/velto_sk2_native.h"
#include "platform/foundation/uuid.h"
#include "platform/uikit/device.h"

namespace tollbook {

namespace {

// The purchase reads the system version once, when it is asked for, and goes by that.
bool commitmentAvailable(uikit::SystemVersion version) {
  return version >= uikit::SystemVersion{26, 4, 0};
}

std::string transactionAnswer(std::int64_t code, std::string message,
                              const storekit::Transaction::Result& result) {
  return VeltoSK2Native::answerText(objc::Dictionary{
      {"code", code},
      {"message", std::move(message)},
      {"transaction",
       VeltoSK2Native::transactionDict(result.unsafePayloadValue(), result.jwsRepresentation())},
  });
}

std::string resultAnswer(const storekit::PurchaseResult& result) {
  using Kind = storekit::PurchaseResult::Kind;
  switch (result.kind()) {
    case Kind::success: {
      const storekit::Transaction::Result& verification = *result.verification();
      if (verification.isVerified()) {
        VeltoSK2Native::log("purchase verified id=" +
                            std::to_string(verification.unsafePayloadValue().id()));
        return transactionAnswer(0, "success", verification);
      }
      const std::string& description = verification.verificationError()->localizedDescription;
      VeltoSK2Native::log(failures::kUnverified.logLine(description));
      return transactionAnswer(failures::kUnverified.code,
                               failures::kUnverified.message(description), verification);
    }
    case Kind::pending:
      return VeltoSK2Native::answerText(
          objc::Dictionary{{"code", 1}, {"message", "pending"}, {"transaction", objc::Null{}}});
    case Kind::userCancelled:
      return VeltoSK2Native::answerText(objc::Dictionary{
          {"code", 2}, {"message", "userCancelled"}, {"transaction", objc::Null{}}});
    case Kind::unrecognized:
      break;
  }
  return VeltoSK2Native::failJSON(failures::kUnknownPurchaseResult);
}

}  // namespace

void VeltoSK2Native::purchase(std::string productId, std::string billingPlan,
                              std::string accountToken, AnswerClosure answer) {
  bool monthly = billingPlan == "monthly";
  const uikit::SystemVersion version = uikit::SystemVersionReading::current();
  if (monthly && !commitmentAvailable(version)) {
    std::move(answer)(failJSON(failures::kCommitmentRequiresNewerSystem));
    return;
  }
  startAnsweringTask(doPurchase(std::move(productId), monthly, std::move(accountToken), version),
                     std::move(answer));
}

asio::awaitable<std::string> VeltoSK2Native::doPurchase(std::string productId, bool monthly,
                                                        std::string accountToken) {
  return doPurchase(std::move(productId), monthly, std::move(accountToken),
                    uikit::SystemVersionReading::current());
}

asio::awaitable<std::string> VeltoSK2Native::doPurchase(std::string productId, bool monthly,
                                                        std::string accountToken,
                                                        uikit::SystemVersion version) {
  StoreOutcome<std::optional<storekit::Product>> resolved =
      co_await awaitStore(resolveProduct(productId), failures::kPurchaseFailed);
  if (resolved.failed())
    co_return std::move(resolved).failureAnswer();
  const std::optional<storekit::Product>& product = resolved.value();
  if (!product)
    co_return failJSON(failures::kProductNotFound, productId);

  storekit::PurchaseOptionSet options;
  // A token that is no UUID is simply not passed on.
  if (auto token = foundation::UUID::parse(accountToken))
    options.insert(storekit::PurchaseOption::appAccountToken(*token));
  if (monthly && commitmentAvailable(version)) {
    uikit::SystemVersionReading reading(version);  // the option is gated on the same version
    options.insert(storekit::PurchaseOption::billingPlanType(storekit::BillingPlanType::monthly));
  }
  log("purchase start productId=" + productId + ", monthly=" + (monthly ? "true" : "false") +
      ", options=" + std::to_string(options.count()));

  StoreOutcome<storekit::PurchaseResult> bought =
      co_await awaitStore(product->purchase(options), failures::kPurchaseFailed);
  if (bought.failed())
    co_return std::move(bought).failureAnswer();
  std::string text;
  {
    uikit::SystemVersionReading reading(version);  // the record goes by it too
    text = resultAnswer(bought.value());
  }
  co_return text;
}

asio::awaitable<std::optional<storekit::Product>> VeltoSK2Native::resolveProduct(
    std::string productId) {
  std::optional<storekit::Product> cached = ModuleState::cachedProduct(productId);
  if (cached)
    co_return cached;
  std::vector<std::string> identifiers{productId};
  std::vector<storekit::Product> products = co_await storekit::Product::products(identifiers);
  if (products.empty())
    co_return std::nullopt;
  // Kept under the identifier that was asked for, which the next lookup uses.
  ModuleState::cacheProduct(productId, products.front());
  co_return products.front();
}

}  // namespace tollbook
