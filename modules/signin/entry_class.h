#pragma once
// The module entry class, as the host reaches it by name: one class method per script
// function, each forwarding to its adapter (adapters.h). No state; the host may call it on
// any thread, and answers come as sign_in.h says.

#include <memory>
#include <string_view>

#include "host/script_callback.h"
#include "modules/signin/sign_in_records.h"
#include "platform/objc/object.h"

namespace keyfold {

class TsqSDKModulesZjSigninGoogleIndexTarvik : public objc::Object {
 public:
  static constexpr std::string_view kClassName = "TsqSDKModulesZjSigninGoogleIndexTarvik";
  std::string_view className() const override { return kClassName; }

  // `s_isSupportGMSByJs`
  static bool s_isSupportGMSByJs();
  // `s_isLoggedInByJs`
  static bool s_isLoggedInByJs();
  // `s_getCurrentUserByJs`
  static std::shared_ptr<UserInfo> s_getCurrentUserByJs();
  // `s_getIdTokenByJs:`
  static void s_getIdTokenByJs(std::shared_ptr<host::ScriptCallback> callback);
  // `s_signOutByJs`
  static void s_signOutByJs();
  // `s_signInByJs::`
  static void s_signInByJs(std::shared_ptr<SignInParamsJSONObject> options,
                           std::shared_ptr<host::ScriptCallback> callback);

  // Registers the class and its selectors with the object runtime (once, at load).
  static void registerClass();
};

}  // namespace keyfold
