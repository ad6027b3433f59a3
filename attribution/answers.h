#pragma once
// The bridge's answers to the script: result dictionaries handed to a BridgeCallback with
// `repeats`. Stateless; answers may be given on any thread.

#include <memory>
#include <string>

#include "host/bridge_callback.h"
#include "platform/objc/value.h"

namespace attribution {

using Callback = std::shared_ptr<host::BridgeCallback>;

inline objc::Dictionary successResult() {
  return {{"code", 0}, {"msg", "Success"}};
}
inline objc::Dictionary failureResult(std::string message) {
  return {{"code", -1}, {"msg", std::move(message)}};
}

// No callback (the script passed none) means the answer is dropped.
inline void answer(const Callback& callback, objc::Dictionary result, bool repeats) {
  if (callback)
    callback->call(std::move(result), repeats);
}

}  // namespace attribution
