#pragma once
// The sign-in module's host-facing adapters: each turns the host's objects into the typed
// arguments of the function of the same name (sign_in.h) and runs it. A ScriptCallback
// becomes a one-shot closure that invokes it once; the options object becomes SignInParams.
// The adapters keep no state and run on the caller's thread; answers come as sign_in.h says.

#include <memory>

#include "host/script_callback.h"
#include "modules/signin/sign_in_records.h"

namespace keyfold {

bool isSupportGMSByJs();
bool isLoggedInByJs();
std::shared_ptr<UserInfo> getCurrentUserByJs();
// Invokes the callback with exactly two values: the code (a number), then the token (a text).
void getIdTokenByJs(std::shared_ptr<host::ScriptCallback> callback);
void signOutByJs();
// Invokes the callback with exactly one value, the SignInResult. Options without
// `serverClientId` (or none at all) make no SignInParams: the Google client is not touched
// and the callback gets code -1 and "serverClientId is required" at once.
void signInByJs(std::shared_ptr<SignInParamsJSONObject> options,
                std::shared_ptr<host::ScriptCallback> callback);

}  // namespace keyfold
