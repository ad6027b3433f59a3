// Registers the module's classes with the object runtime when the library loads, so that the
// host finds the entry class and the record by name.

#include "modules/phonehint/entry_class.h"
#include "modules/phonehint/phone_hint_result.h"
#include "modules/records/records.h"

namespace dialmark {
namespace {

[[maybe_unused]] const bool registered = [] {
  records::registerRecordClass<PhoneHintResult>();
  TsqSDKModulesVeltoPhoneHintIndexTarvik::registerClass();
  return true;
}();

}  // namespace
}  // namespace dialmark
