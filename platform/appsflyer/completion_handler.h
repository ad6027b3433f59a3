#pragma once
// CompletionHandler: the client's name for the move-only, run-once callable that carries an
// answer that comes later (an event was logged, an invite link was made). Calling it needs an
// rvalue and empties it, so a second call is visibly a no-op rather than a second answer.

#include "platform/dispatch/once_callback.h"

namespace appsflyer {

template <class... Args>
using CompletionHandler = dispatch::OnceCallback<Args...>;

}  // namespace appsflyer
