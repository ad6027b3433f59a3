#pragma once
// ES256 (ECDSA on P-256 with SHA-256), the algorithm the App Store signs transactions with.
// The store signs with its private key; the device checks with the public key alone. A key
// is drawn for each session, or read from a PEM file a test bundle supplies so that the
// public key stays the same from run to run; no key is built into the code. ECDSA signatures
// are randomised: signing the same input twice gives two different signatures, both valid.
// Immutable once made; safe on any thread.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/storekit/jws.h"

namespace storekit {

class Es256Signer : public JwsSigner {
 public:
  // A new key pair from the system's random source. `beforeDrawing`, when given, runs with
  // the crypto library up, before the key is drawn.
  static std::shared_ptr<Es256Signer> generate(const std::function<void()>& beforeDrawing = {});
  // A P-256 private key in PEM (PKCS #8 or SEC 1). Throws std::invalid_argument for any other
  // text or key.
  static std::shared_ptr<Es256Signer> fromPrivateKeyPEM(std::string_view pem);

  std::string algorithm() const override { return "ES256"; }
  // The 64-byte signature R || S, as JWS writes ECDSA signatures.
  std::string sign(std::string_view signingInput) const override;
  // Checks with the public key; any signature that is not 64 bytes fails.
  bool verify(std::string_view signingInput, std::string_view signature) const override;

  // The public key in PEM (SubjectPublicKeyInfo).
  std::string publicKeyPEM() const;

  struct Key;
  explicit Es256Signer(std::shared_ptr<Key> key) : key_(std::move(key)) {}

 private:
  std::shared_ptr<Key> key_;
};

}  // namespace storekit
