#include "modules/signin/entry_class.h"

#include <string>
#include <utility>

#include "modules/signin/adapters.h"
#include "platform/objc/runtime.h"

namespace keyfold {

namespace {

// An object argument of type T; none for nil, objc::TypeError for anything else.
template <class T>
std::shared_ptr<T> objectArg(objc::Args args, std::size_t index, std::string_view expected) {
  const objc::Value& value = objc::arg(args, index);
  if (value.isNil())
    return nullptr;
  auto object = value.as<T>();
  if (!object) {
    throw objc::TypeError(std::string(TsqSDKModulesZjSigninGoogleIndexTarvik::kClassName) +
                          ": argument " + std::to_string(index + 1) + " must be a " +
                          std::string(expected) + ", got " + value.describe());
  }
  return object;
}

std::shared_ptr<host::ScriptCallback> callbackArg(objc::Args args, std::size_t index) {
  return objectArg<host::ScriptCallback>(args, index, host::ScriptCallback::kClassName);
}

}  // namespace

bool TsqSDKModulesZjSigninGoogleIndexTarvik::s_isSupportGMSByJs() {
  return isSupportGMSByJs();
}

bool TsqSDKModulesZjSigninGoogleIndexTarvik::s_isLoggedInByJs() {
  return isLoggedInByJs();
}

std::shared_ptr<UserInfo> TsqSDKModulesZjSigninGoogleIndexTarvik::s_getCurrentUserByJs() {
  return getCurrentUserByJs();
}

void TsqSDKModulesZjSigninGoogleIndexTarvik::s_getIdTokenByJs(
    std::shared_ptr<host::ScriptCallback> callback) {
  getIdTokenByJs(std::move(callback));
}

void TsqSDKModulesZjSigninGoogleIndexTarvik::s_signOutByJs() {
  signOutByJs();
}

void TsqSDKModulesZjSigninGoogleIndexTarvik::s_signInByJs(
    std::shared_ptr<SignInParamsJSONObject> options,
    std::shared_ptr<host::ScriptCallback> callback) {
  signInByJs(std::move(options), std::move(callback));
}

void TsqSDKModulesZjSigninGoogleIndexTarvik::registerClass() {
  using Self = TsqSDKModulesZjSigninGoogleIndexTarvik;
  objc::Runtime::shared().registerClass({
      .name = std::string(kClassName),
      .factory = [] { return std::make_shared<Self>(); },
      .classMethods =
          {
              {"s_isSupportGMSByJs", [](objc::Args) { return objc::Value(s_isSupportGMSByJs()); }},
              {"s_isLoggedInByJs", [](objc::Args) { return objc::Value(s_isLoggedInByJs()); }},
              {"s_getCurrentUserByJs",
               [](objc::Args) { return objc::Value(s_getCurrentUserByJs()); }},
              {"s_getIdTokenByJs:",
               [](objc::Args args) {
                 s_getIdTokenByJs(callbackArg(args, 0));
                 return objc::Value();
               }},
              {"s_signOutByJs",
               [](objc::Args) {
                 s_signOutByJs();
                 return objc::Value();
               }},
              {"s_signInByJs::",
               [](objc::Args args) {
                 s_signInByJs(
                     objectArg<SignInParamsJSONObject>(args, 0, SignInParamsJSONObject::kClassName),
                     callbackArg(args, 1));
                 return objc::Value();
               }},
          },
  });
}

}  // namespace keyfold
