// Answer texts, the support information, the module log and main-thread delivery.

#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "modules/purchase/answer_texts.h"
#include "modules/purchase/velto_sk2_native.h"
#include "platform/concurrency/task.h"
#include "platform/dispatch/main_queue.h"
#include "platform/foundation/json_serialization.h"
#include "platform/foundation/log.h"
#include "platform/uikit/device.h"

namespace tollbook {

std::string VeltoSK2Native::answerText(objc::Dictionary answer) {
  auto written =
      foundation::JSONSerialization::dataWithJSONObject(objc::Value(std::move(answer)), 0);
  // The writer refuses text that is not UTF-8, so what it wrote always decodes.
  if (!written)
    return std::string(texts::kFallback);
  return std::move(*written.value);
}

std::string VeltoSK2Native::failJSON(std::int64_t code, std::string_view message) {
  return answerText(objc::Dictionary{{"code", code}, {"message", message}});
}

namespace {
// The support information is told by the system version alone: the answer last written is
// kept with the version it was written for, and written again only when the version differs.
struct SupportInfoAnswer {
  std::mutex mutex;
  std::string version;  // guarded by mutex
  std::string text;     // guarded by mutex; empty until first written
};

// The support information for a system version.
std::string supportInfoFor(const std::string& version) {
  bool commitmentSupported = uikit::parseSystemVersion(version).value_or(uikit::SystemVersion{}) >=
                             uikit::SystemVersion{26, 4, 0};
  std::string_view reason = commitmentSupported ? "ok" : texts::kCommitmentRequiresNewerSystem;
  return VeltoSK2Native::answerText(objc::Dictionary{
      {"code", 0},
      {"message", "ok"},
      {"platform", "ios"},
      {"systemVersion", version},
      {"storeKit2Supported", true},
      {"commitmentSupported", commitmentSupported},
      {"minCommitmentOS", texts::kMinCommitmentOS},
      {"reason", reason},
  });
}

SupportInfoAnswer& lastSupportInfo() {
  static auto* last = new SupportInfoAnswer();  // never destroyed: calls may come at exit
  return *last;
}
}  // namespace

std::string VeltoSK2Native::supportInfo() {
  // One reading: the version text and the answer agree even while the system changes.
  std::string version = uikit::UIDevice::currentDevice()->systemVersion();
  SupportInfoAnswer& last = lastSupportInfo();
  {
    std::lock_guard lock(last.mutex);
    if (!last.text.empty() && last.version == version)
      return last.text;
  }
  std::string text = supportInfoFor(version);
  std::lock_guard lock(last.mutex);
  last.version = std::move(version);
  last.text = text;
  return text;
}

void VeltoSK2Native::log(std::string_view message) {
  foundation::NSLog("[VeltoSK2] %@", {objc::Value(message)});
}

void VeltoSK2Native::deliverOnMain(std::string text, AnswerClosure answer) {
  dispatch::runOnMain([text = std::move(text), answer = std::move(answer)]() mutable {
    std::move(answer)(std::move(text));
  });
}

asio::awaitable<void> VeltoSK2Native::answerWhenDone(asio::awaitable<std::string> work,
                                                     AnswerClosure answer) {
  std::string text;
  try {
    text = co_await std::move(work);
  } catch (...) {
    // The work failed in a way it has no answer for: the script still gets its one answer.
    text = std::string(texts::kFallback);
  }
  deliverOnMain(std::move(text), std::move(answer));
}

void VeltoSK2Native::startAnsweringTask(asio::awaitable<std::string> work, AnswerClosure answer) {
  concurrency::spawn(answerWhenDone(std::move(work), std::move(answer)));
}

}  // namespace tollbook
