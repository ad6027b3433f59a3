// Answer texts, the support information, the module log and main-thread delivery.

#include <exception>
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

std::string VeltoSK2Native::failJSON(const Failure& failure, std::string_view detail) {
  return failJSON(failure.code, failure.message(detail));
}

namespace {
// The support information is told by the system version alone: the answer last written is
// kept with the version it was written for, and written again only when the version differs.
struct SupportInfoAnswer {
  std::mutex mutex;
  std::string version;  // guarded by mutex
  std::string text;     // guarded by mutex; empty until first written
};

objc::Dictionary supportInfoRecord(std::string_view version, bool commitmentSupported) {
  std::string_view reason =
      commitmentSupported ? "ok" : failures::kCommitmentRequiresNewerSystem.text;
  return objc::Dictionary{
      {"code", 0},
      {"message", "ok"},
      {"platform", "ios"},
      {"systemVersion", version},
      {"storeKit2Supported", true},
      {"commitmentSupported", commitmentSupported},
      {"minCommitmentOS", texts::kMinCommitmentOS},
      {"reason", reason},
  };
}

// The support information's text before and after the version's: the whole answer written
// once with an empty version, cut around it. Empty when that text is not found.
struct SupportInfoFrame {
  std::string before;
  std::string after;
};

SupportInfoFrame frameFor(bool commitmentSupported) {
  std::string whole = VeltoSK2Native::answerText(supportInfoRecord("", commitmentSupported));
  constexpr std::string_view kEmptyVersion = R"("systemVersion":"")";
  std::size_t at = whole.find(kEmptyVersion);
  if (at == std::string::npos)
    return {};
  at += kEmptyVersion.size() - 2;  // at the empty text's quotes
  return {whole.substr(0, at), whole.substr(at + 2)};
}

// The support information for a system version. The version changes seldom, but the first
// answer of a run pays for it: only the version's own text is written each time, between
// the rest written once.
std::string supportInfoFor(const std::string& version) {
  bool commitmentSupported = uikit::parseSystemVersion(version).value_or(uikit::SystemVersion{}) >=
                             uikit::SystemVersion{26, 4, 0};
  static const SupportInfoFrame frames[] = {frameFor(false), frameFor(true)};
  const SupportInfoFrame& frame = frames[commitmentSupported ? 1 : 0];
  auto versionText = foundation::JSONSerialization::dataWithJSONObject(
      objc::Value(version), foundation::NSJSONWritingFragmentsAllowed);
  if (frame.before.empty() || !versionText)
    return VeltoSK2Native::answerText(supportInfoRecord(version, commitmentSupported));
  std::string text;
  text.reserve(frame.before.size() + versionText.value->size() + frame.after.size());
  text += frame.before;
  text += *versionText.value;
  text += frame.after;
  return text;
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

std::string VeltoSK2Native::answerOrFallback(std::string_view what,
                                             const std::function<std::string()>& tell) {
  std::string reason;
  try {
    return tell();
  } catch (const std::exception& error) {
    reason = error.what();
  } catch (...) {
    reason = "an unknown error";
  }
  log(std::string(what) + " failed: " + reason);
  return std::string(texts::kFallback);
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
