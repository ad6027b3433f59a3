#include "modules/phonehint/phone_hint.h"

#include <cstdint>
#include <utility>

namespace dialmark {

bool isPhoneHintSupported() {
  return false;
}

std::shared_ptr<PhoneHintResult> phoneHintUnsupported() {
  objc::Dictionary pairs;
  pairs.set("code", objc::Value(std::int64_t{kPhoneHintUnsupportedCode}));
  pairs.set("phoneNumber", objc::Value(""));
  pairs.set("message", objc::Value(kPhoneHintUnsupportedMessage));
  // The pairs have the kinds the record requires, so building it cannot fail.
  return PhoneHintResult::build(std::move(pairs));
}

void requestPhoneHint(PhoneHintCallback callback) {
  std::move(callback)(phoneHintUnsupported());
}

}  // namespace dialmark
