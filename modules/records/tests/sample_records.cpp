#include "modules/records/tests/sample_records.h"

namespace records::testing {
namespace {
// As a module does: the classes are in the object runtime once the binary is loaded.
[[maybe_unused]] const bool registered = [] {
  registerRecordClass<Inner>();
  registerRecordClass<Sample>();
  registerOptionsClass<SampleJSONObject>();
  return true;
}();
}  // namespace
}  // namespace records::testing
