#include "modules/signin/adapters.h"

#include <string>
#include <utility>

#include "modules/signin/sign_in.h"

namespace keyfold {

bool isSupportGMSByJs() {
  return isSupportGMS();
}

bool isLoggedInByJs() {
  return isLoggedIn();
}

std::shared_ptr<UserInfo> getCurrentUserByJs() {
  return getCurrentUser();
}

void getIdTokenByJs(std::shared_ptr<host::ScriptCallback> callback) {
  getIdToken([callback = std::move(callback)](int code, std::string token) {
    if (callback)
      callback->invoke({objc::Value(code), objc::Value(std::move(token))});
  });
}

void signOutByJs() {
  signOut();
}

void signInByJs(std::shared_ptr<SignInParamsJSONObject> options,
                std::shared_ptr<host::ScriptCallback> callback) {
  SignInCallback answer = [callback = std::move(callback)](std::shared_ptr<SignInResult> result) {
    if (callback)
      callback->invoke({objc::Value(std::move(result))});
  };
  std::shared_ptr<SignInParams> params;
  try {
    params = SignInParams::build(options ? options->entries()
                                         : objc::Dictionary{{"serverClientId", nullptr}});
  } catch (const records::RecordError&) {
    std::move(answer)(signInFailure(kServerClientIdRequired));
    return;
  }
  signIn(*params, std::move(answer));
}

}  // namespace keyfold
