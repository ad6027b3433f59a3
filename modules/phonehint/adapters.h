#pragma once
// The host-facing adapters: each turns the host's objects into the typed arguments of the
// function of the same name (phone_hint.h) and runs it, on the caller's thread. No state.

#include <memory>

#include "host/script_callback.h"

namespace dialmark {

bool isPhoneHintSupportedByJs();
// Invokes the callback once, before returning, with exactly one value: the PhoneHintResult.
// Without a callback there is no one to answer, and nothing happens.
void requestPhoneHintByJs(std::shared_ptr<host::ScriptCallback> callback);
void markTelephoneFieldByJs();

}  // namespace dialmark
