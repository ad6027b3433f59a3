/*
 * Builds and checks compact JWS texts. compact serialises a header naming the signer's algorithm,
 * plus the payload, to JSON, base64url-encodes both, signs "header.payload" and appends the
 * encoded signature. verify and payload both split the text into exactly three dot-separated parts
 * and decode with base64urlDecode, which takes only the canonical unpadded encoding.
 * makeSessionSigner passes the key-generation hold hook to a new ES256 key.
 */
#include "platform/storekit/jws.h"

#include <stdexcept>

#include "platform/foundation/base64.h"
#include "platform/foundation/json_serialization.h"
#include "platform/storekit/es256_signer.h"
#include "platform/storekit/key_generation_hold.h"

namespace storekit {

namespace {

std::span<const std::uint8_t> bytesOf(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

std::string encodeJSON(const objc::Dictionary& object) {
  auto written = foundation::JSONSerialization::dataWithJSONObject(objc::Value(object));
  if (!written)
    throw std::invalid_argument("JWS part is not JSON: " + written.error->localizedDescription());
  return *written;
}

struct Parts {
  std::string_view header, payload, signature;
};

// Needs exactly two dots: "a.b.c" gives three parts, while "a.b" and "a.b.c.d" give none. Any part
// may be empty.
std::optional<Parts> split(std::string_view text) {
  auto first = text.find('.');
  if (first == std::string_view::npos)
    return std::nullopt;
  auto second = text.find('.', first + 1);
  if (second == std::string_view::npos || text.find('.', second + 1) != std::string_view::npos)
    return std::nullopt;
  return Parts{text.substr(0, first), text.substr(first + 1, second - first - 1),
               text.substr(second + 1)};
}

}  // namespace

std::shared_ptr<JwsSigner> makeSessionSigner() {
  return Es256Signer::generate(detail::holdKeyGenerationIfAsked);
}

namespace jws {

std::string base64url(std::string_view bytes) {
  std::string text = foundation::base64EncodedString(bytesOf(bytes));
  // Padding is dropped; for example, one byte encodes to four characters and keeps two once "=="
  // is removed.
  while (!text.empty() && text.back() == '=')
    text.pop_back();
  for (char& c : text) {
    if (c == '+')
      c = '-';
    else if (c == '/')
      c = '_';
  }
  return text;
}

std::optional<std::string> base64urlDecode(std::string_view text) {
  std::string standard(text);
  for (char& c : standard) {
    if (c == '-')
      c = '+';
    else if (c == '_')
      c = '/';
    else if (c == '+' || c == '/' || c == '=')
      return std::nullopt;
  }
  // Padding is restored to a multiple of four: a 2-character remainder gets "==", a 3-character
  // one gets "=". A 1-character remainder can never be valid and fails to decode.
  while (standard.size() % 4 != 0)
    standard += '=';
  auto bytes = foundation::dataWithBase64EncodedString(standard);
  if (!bytes)
    return std::nullopt;
  std::string decoded(bytes->begin(), bytes->end());
  // Only the canonical text (RFC 4648 section 3.5: the last character's spare bits are zero)
  // is taken, so that no second text reads as the same signature.
  if (base64url(decoded) != text)
    return std::nullopt;
  return decoded;
}

std::string compact(const objc::Dictionary& payload, const JwsSigner& signer, bool validSignature) {
  objc::Dictionary header{{"alg", signer.algorithm()}, {"typ", "JWT"}};
  std::string signingInput = base64url(encodeJSON(header)) + "." + base64url(encodeJSON(payload));
  std::string signature = signer.sign(signingInput);
  if (!validSignature) {
    // An empty signature gets one zero byte, so there is always a byte to alter.
    if (signature.empty())
      signature.push_back('\0');
    // Flipping bits of the first byte changes the signature but keeps its length, so it still
    // decodes and only the signer's check rejects it.
    signature.front() = static_cast<char>(signature.front() ^ 0x5A);
  }
  return signingInput + "." + base64url(signature);
}

bool verify(std::string_view compactJws, const JwsSigner& signer) {
  auto parts = split(compactJws);
  if (!parts)
    return false;
  auto signature = base64urlDecode(parts->signature);
  if (!signature)
    return false;
  // The signing input is cut from the original text rather than re-encoded, so it is byte for byte
  // what was signed.
  auto signingInput = compactJws.substr(0, parts->header.size() + 1 + parts->payload.size());
  return signer.verify(signingInput, *signature);
}

std::optional<objc::Dictionary> payload(std::string_view compactJws) {
  auto parts = split(compactJws);
  if (!parts)
    return std::nullopt;
  auto json = base64urlDecode(parts->payload);
  if (!json)
    return std::nullopt;
  auto value = foundation::JSONSerialization::JSONObjectWithData(*json);
  // A JSON array or scalar payload is refused; only an object is returned.
  if (!value || !value->isDictionary())
    return std::nullopt;
  return value->asDictionary();
}

}  // namespace jws

}  // namespace storekit
