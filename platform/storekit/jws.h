#pragma once
// Compact JWS texts (header.payload.signature, each part base64url without padding), as the
// store signs what it sends, and the signer that makes and checks the signature. The store's
// signer can be swapped (StoreTestSession::setSigner); the session's own signs with ES256
// under a key drawn at random for each session (es256_signer.h). Signers are used from any
// thread and must be thread-safe.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/objc/value.h"

namespace storekit {

class JwsSigner {
 public:
  virtual ~JwsSigner() = default;
  // The JWS "alg" name, such as "ES256".
  virtual std::string algorithm() const = 0;
  // The raw signature bytes of the signing input ("header.payload").
  virtual std::string sign(std::string_view signingInput) const = 0;
  virtual bool verify(std::string_view signingInput, std::string_view signature) const = 0;
};

// A signer with a new ES256 key.
std::shared_ptr<JwsSigner> makeSessionSigner();

namespace jws {

std::string base64url(std::string_view bytes);
std::optional<std::string> base64urlDecode(std::string_view text);

// The compact JWS of the payload. With `validSignature` false the signature is spoilt, as a
// tampered or wrongly signed value's would be: verify() then fails.
std::string compact(const objc::Dictionary& payload, const JwsSigner& signer,
                    bool validSignature = true);
// Whether the text is a compact JWS whose signature the signer accepts.
bool verify(std::string_view compactJws, const JwsSigner& signer);
// The decoded payload object, or none for a text that is no compact JWS of a JSON object.
std::optional<objc::Dictionary> payload(std::string_view compactJws);

}  // namespace jws

}  // namespace storekit
