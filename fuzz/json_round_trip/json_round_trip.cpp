// Any text the JSON reader takes must survive the writer and come back from the reader as
// the same value, and the writer must write that value the same way again: what a bundle
// file or a script hands the system can be answered back without loss.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "platform/foundation/json_serialization.h"

namespace {

using foundation::JSONSerialization;
using foundation::NSJSONReadingFragmentsAllowed;
using foundation::NSJSONWritingFragmentsAllowed;

[[noreturn]] void fail(const char* what, std::string_view text) {
  std::fprintf(stderr, "json round trip: %s: %.*s\n", what, static_cast<int>(text.size()),
               text.data());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto read = JSONSerialization::JSONObjectWithData(text, NSJSONReadingFragmentsAllowed);
  if (!read)
    return 0;
  auto written = JSONSerialization::dataWithJSONObject(*read, NSJSONWritingFragmentsAllowed);
  if (!written)
    fail(("the writer refuses what the reader gave: " + written.error->localizedDescription())
             .c_str(),
         text);
  auto reread = JSONSerialization::JSONObjectWithData(*written, NSJSONReadingFragmentsAllowed);
  if (!reread)
    fail("the reader refuses what the writer wrote", *written);
  if (!(*reread == *read))
    fail("the value changed on the way", *written);
  auto rewritten = JSONSerialization::dataWithJSONObject(*reread, NSJSONWritingFragmentsAllowed);
  if (!rewritten || *rewritten != *written)
    fail("the value is written differently the second time", *written);
  return 0;
}
