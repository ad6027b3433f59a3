#include "modules/phonehint/entry_class.h"

#include <string>
#include <utility>

#include "modules/phonehint/adapters.h"
#include "platform/objc/runtime.h"

namespace dialmark {

namespace {

// The callback argument: none for nil, objc::TypeError for anything but a ScriptCallback.
std::shared_ptr<host::ScriptCallback> callbackArg(objc::Args args, std::size_t index) {
  const objc::Value& value = objc::arg(args, index);
  if (value.isNil())
    return nullptr;
  auto callback = value.as<host::ScriptCallback>();
  if (!callback) {
    throw objc::TypeError(std::string(TsqSDKModulesVeltoPhoneHintIndexTarvik::kClassName) +
                          ": argument " + std::to_string(index + 1) + " must be a " +
                          std::string(host::ScriptCallback::kClassName) + ", got " +
                          value.describe());
  }
  return callback;
}

}  // namespace

bool TsqSDKModulesVeltoPhoneHintIndexTarvik::s_isPhoneHintSupportedByJs() {
  return isPhoneHintSupportedByJs();
}

void TsqSDKModulesVeltoPhoneHintIndexTarvik::s_requestPhoneHintByJs(
    std::shared_ptr<host::ScriptCallback> callback) {
  requestPhoneHintByJs(std::move(callback));
}

void TsqSDKModulesVeltoPhoneHintIndexTarvik::s_markTelephoneFieldByJs() {
  markTelephoneFieldByJs();
}

void TsqSDKModulesVeltoPhoneHintIndexTarvik::registerClass() {
  using Self = TsqSDKModulesVeltoPhoneHintIndexTarvik;
  objc::Runtime::shared().registerClass({
      .name = std::string(kClassName),
      .factory = [] { return std::make_shared<Self>(); },
      .classMethods =
          {
              {"s_isPhoneHintSupportedByJs",
               [](objc::Args) { return objc::Value(s_isPhoneHintSupportedByJs()); }},
              {"s_requestPhoneHintByJs:",
               [](objc::Args args) {
                 s_requestPhoneHintByJs(callbackArg(args, 0));
                 return objc::Value();
               }},
              {"s_markTelephoneFieldByJs",
               [](objc::Args) {
                 s_markTelephoneFieldByJs();
                 return objc::Value();
               }},
          },
  });
}

}  // namespace dialmark
