// The store's texts: signed transactions (compact JWS) as a device receives them, and the
// store configuration a bundle carries (store.json). Malformed input is refused with a clear
// error; nothing else may happen to it. A JWS that verifies carries its signature in the one
// canonical base64url text, so no second text passes for a signed one.
//
// Input: 'j' then a compact JWS, or 's' then a store configuration (any other first byte
// picks by its lowest bit). The JWS signer's key is the PEM file next to this target, which
// signed the JWS seeds of the corpus.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/storekit/es256_signer.h"
#include "platform/storekit/jws.h"
#include "platform/storekit/store_configuration.h"

namespace {

namespace jws = storekit::jws;

std::shared_ptr<storekit::Es256Signer> signer;

[[noreturn]] void fail(const char* what, std::string_view text) {
  std::fprintf(stderr, "store texts: %s: %.*s\n", what, static_cast<int>(text.size()), text.data());
  std::abort();
}

void checkSignedText(std::string_view text) {
  (void)jws::payload(text);
  if (!jws::verify(text, *signer))
    return;
  std::string_view signature = text.substr(text.rfind('.') + 1);
  auto bytes = jws::base64urlDecode(signature);
  if (!bytes || jws::base64url(*bytes) != signature)
    fail("a JWS verifies with a signature text that is not canonical", text);
}

void checkConfiguration(std::string_view text) {
  try {
    (void)storekit::StoreConfiguration::parse(text);
  } catch (const std::invalid_argument& refused) {
    if (std::string_view(refused.what()).empty())
      fail("a configuration is refused without saying why", text);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::ifstream file(FUZZ_TARGET_DIR "/signing-key.pem");
  std::stringstream pem;
  pem << file.rdbuf();
  signer = storekit::Es256Signer::fromPrivateKeyPEM(pem.str());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0)
    return 0;
  std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (data[0] & 1)
    checkConfiguration(text);
  else
    checkSignedText(text);
  return 0;
}
