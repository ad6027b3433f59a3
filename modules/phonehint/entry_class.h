#pragma once
// The module entry class, as the host reaches it by name: one class method per script
// function, each forwarding to its adapter (adapters.h). No state; called on whichever
// thread the host chooses.

#include <memory>
#include <string_view>

#include "host/script_callback.h"
#include "platform/objc/object.h"

namespace dialmark {

class TsqSDKModulesVeltoPhoneHintIndexTarvik : public objc::Object {
 public:
  static constexpr std::string_view kClassName = "TsqSDKModulesVeltoPhoneHintIndexTarvik";
  std::string_view className() const override { return kClassName; }

  // `s_isPhoneHintSupportedByJs`
  static bool s_isPhoneHintSupportedByJs();
  // `s_requestPhoneHintByJs:`
  static void s_requestPhoneHintByJs(std::shared_ptr<host::ScriptCallback> callback);
  // `s_markTelephoneFieldByJs`
  static void s_markTelephoneFieldByJs();

  // Registers the class and its selectors with the object runtime (once, at load). A callback
  // argument that is not a ScriptCallback, absent included, is refused with
  // objc::ArgumentError ("requestPhoneHint: argument 1 (callback) must be a function, ...").
  static void registerClass();
};

}  // namespace dialmark
