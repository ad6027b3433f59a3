/*
 * Binds the module's three script functions to class methods of the entry class and registers that
 * class with the object runtime. A method table maps each selector to a lambda that reads the
 * arguments and calls the static method. Each static method passes straight through to its
 * adapter.
 */
#include "modules/phonehint/entry_class.h"

#include <string>
#include <utility>

#include "modules/phonehint/adapters.h"
#include "platform/objc/method_table.h"

namespace dialmark {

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
  using objc::ArgumentReader;
  auto methods =
      objc::ClassMethods()
          .on("s_isPhoneHintSupportedByJs",
              [](ArgumentReader&) { return s_isPhoneHintSupportedByJs(); })
          .on("s_requestPhoneHintByJs:",
              [](ArgumentReader& in) {
                s_requestPhoneHintByJs(in.callback<host::ScriptCallback>(0, "callback"));
              })
          .on("s_markTelephoneFieldByJs", [](ArgumentReader&) { s_markTelephoneFieldByJs(); });
  // The runtime creates instances of the class by name through the factory, and knows the class by
  // the selectors gathered above.
  objc::Runtime::shared().registerClass({
      .name = std::string(kClassName),
      .factory = [] { return std::make_shared<Self>(); },
      .classMethods = methods.selectors(),
  });
}

}  // namespace dialmark
