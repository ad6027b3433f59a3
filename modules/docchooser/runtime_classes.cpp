// Registers the module's classes with the object runtime when the library loads, so that the
// host finds the entry class, the records, the options object and the picker side by name.

#include "modules/docchooser/chooser_records.h"
#include "modules/docchooser/entry_class.h"
#include "modules/docchooser/file_picker_delegate.h"
#include "modules/docchooser/native_code.h"
#include "modules/records/records.h"

namespace sieveport {
namespace {

[[maybe_unused]] const bool registered = [] {
  records::registerRecordClass<ChooseFileOptions>();
  records::registerRecordClass<ChooseFileResult>();
  records::registerOptionsClass<ChooseFileOptionsJSONObject>();
  TsqSDKModulesJxFileChooseIndexTarvik::registerClass();
  NativeCode::registerClass();
  FilePickerDelegate::registerClass();
  return true;
}();

}  // namespace
}  // namespace sieveport
