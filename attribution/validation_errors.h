#pragma once
// The bridge's validation failures, made as platform errors without a description of their
// own: the domain is the failure text, so the localized description is the platform's
// composed sentence naming it and the code. Any thread.

#include "platform/foundation/error.h"

namespace attribution {

inline foundation::Error devKeyError() {
  return foundation::NSError::make("No 'devKey' found or its empty", 0);
}
inline foundation::Error appIdError() {
  return foundation::NSError::make("No 'appId' found or its empty", 1);
}
inline foundation::Error eventNameError() {
  return foundation::NSError::make("No 'eventName' found or its empty", 2);
}

}  // namespace attribution
