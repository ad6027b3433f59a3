#pragma once
// The callables through which the module answers the script. An AnswerClosure carries one
// answer: it is move-only and runs once, as an rvalue (`std::move(answer)(text)`), and lets
// go of what it holds (the host's ScriptCallback) as soon as it has run. Only the
// transaction listener keeps a repeating callable, a ListenerCallback.
// Either may be called on any thread; what it captures sets its own threading rules.

#include <functional>
#include <string>

#include "platform/dispatch/once_callback.h"

namespace tollbook {

using AnswerClosure = dispatch::OnceCallback<std::string>;

using ListenerCallback = std::function<void(const std::string& text)>;

}  // namespace tollbook
