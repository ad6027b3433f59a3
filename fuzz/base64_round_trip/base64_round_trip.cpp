// Base64 as the platform reads it, and the store's base64url for signed texts: whatever
// decodes must encode back to the same bytes, and any bytes must decode back from their own
// encoding. The store's layer must be canonical: only the one text it writes for some bytes
// decodes, so that no second text reads as the same signature.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>

#include "platform/foundation/base64.h"
#include "platform/storekit/jws.h"

namespace {

[[noreturn]] void fail(const char* what, std::string_view text) {
  std::fprintf(stderr, "base64 round trip: %s: %.*s\n", what, static_cast<int>(text.size()),
               text.data());
  std::abort();
}

// The platform's decoding takes texts whose last character carries spare bits that are not
// zero; such a text differs from the written one in that character only.
bool sameButSpareBits(std::string_view given, std::string_view written) {
  if (given.size() != written.size())
    return false;
  std::size_t last = written.find_last_not_of('=');
  return last != std::string_view::npos && given.substr(0, last) == written.substr(0, last) &&
         given.substr(last + 1) == written.substr(last + 1);
}

void checkPlatformBase64(std::string_view text) {
  auto bytes = foundation::dataWithBase64EncodedString(text);
  if (bytes) {
    std::string written = foundation::base64EncodedString(*bytes);
    if (written != text && !sameButSpareBits(text, written))
      fail("decoded bytes encode to another text", text);
    if (foundation::dataWithBase64EncodedString(written) != bytes)
      fail("the written text decodes to other bytes", text);
  }
  std::span<const std::uint8_t> raw(reinterpret_cast<const std::uint8_t*>(text.data()),
                                    text.size());
  auto again = foundation::dataWithBase64EncodedString(foundation::base64EncodedString(raw));
  if (!again || !std::equal(again->begin(), again->end(), raw.begin(), raw.end()))
    fail("bytes do not come back from their encoding", text);
}

void checkStoreBase64url(std::string_view text) {
  namespace jws = storekit::jws;
  if (auto bytes = jws::base64urlDecode(text); bytes && jws::base64url(*bytes) != text)
    fail("a text that is not the canonical encoding decodes", text);
  auto again = jws::base64urlDecode(jws::base64url(text));
  if (!again || *again != text)
    fail("bytes do not come back from their base64url encoding", text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  checkPlatformBase64(text);
  checkStoreBase64url(text);
  return 0;
}
