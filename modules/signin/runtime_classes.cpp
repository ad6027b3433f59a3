// Registers the module's classes with the object runtime when the library loads, so that the
// host finds the entry class, the hook classes, the records and the options object by name.

#include "modules/records/records.h"
#include "modules/signin/entry_class.h"
#include "modules/signin/hook_class.h"
#include "modules/signin/sign_in_records.h"

namespace keyfold {
namespace {

[[maybe_unused]] const bool registered = [] {
  records::registerRecordClass<SignInParams>();
  records::registerRecordClass<UserInfo>();
  records::registerRecordClass<SignInResult>();
  records::registerOptionsClass<SignInParamsJSONObject>();
  TsqSDKModulesZjSigninGoogleIndexTarvik::registerClass();
  ZjSignInGooglePluginClass::registerClass();
  ZjSignInGooglePluginClassByJs::registerClass();
  return true;
}();

}  // namespace
}  // namespace keyfold
