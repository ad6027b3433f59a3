#pragma once
// PhoneHintResult: the module's one typed record, the answer of requestPhoneHint. All three
// fields are required; construction, key access and iteration come from records::Record.
//
// Records have no lock: one is built on one thread, handed over, and used by one thread at a
// time.

#include <string_view>
#include <tuple>

#include "modules/records/records.h"

namespace dialmark {

class PhoneHintResult final : public records::Record<PhoneHintResult> {
 public:
  static constexpr std::string_view kClassName = "TsqSDKModulesVeltoPhoneHintPhoneHintResult";
  // The outcome; the module always answers -2 (hint not supported).
  static constexpr records::NumberField code{"code", records::Required};
  // The hinted number; the module always answers the empty text.
  static constexpr records::TextField phoneNumber{"phoneNumber", records::Required};
  // Why there is no hint, and what to use instead.
  static constexpr records::TextField message{"message", records::Required};
  static constexpr auto kFields = std::tuple{code, phoneNumber, message};  // declaration order
};

}  // namespace dialmark
