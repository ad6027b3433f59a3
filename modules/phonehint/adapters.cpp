/*
 * Forwards each script-facing call to its typed function; a request answers a present callback at
 * once with one fixed unsupported record.
 */
#include "modules/phonehint/adapters.h"

#include <utility>

#include "modules/phonehint/phone_hint.h"

namespace dialmark {

bool isPhoneHintSupportedByJs() {
  return isPhoneHintSupported();
}

void requestPhoneHintByJs(std::shared_ptr<host::ScriptCallback> callback) {
  if (!callback)
    return;
  callback->invoke({objc::Value(phoneHintUnsupported())});
}

void markTelephoneFieldByJs() {
  markTelephoneField();
}

}  // namespace dialmark
