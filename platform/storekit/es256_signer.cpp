/*
 * Wraps an OpenSSL key holding a P-256 key pair, made by generate or read by fromPrivateKeyPEM, in
 * a shared Key, so copies of a signer share one key. sign hashes with SHA-256, gets OpenSSL's DER
 * signature and repacks R and S as two fixed 32-byte big-endian numbers. verify does the reverse:
 * it rebuilds DER from the 64 bytes before OpenSSL checks it. Every failure path either throws
 * with openSSLError's text or clears the error queue, so no stale error reaches a later call.
 */
#include "platform/storekit/es256_signer.h"

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/crypto.h>
#include <openssl/ec.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <array>
#include <climits>
#include <stdexcept>
#include <vector>

namespace storekit {

namespace {

constexpr std::size_t kCoordinateSize = 32;  // bytes of R and of S on P-256

// Lets unique_ptr free each OpenSSL object with its matching free function.
template <class T, void (*Free)(T*)>
struct Deleter {
  void operator()(T* p) const { Free(p); }
};
using PKeyPtr = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY, EVP_PKEY_free>>;
using MdCtxPtr = std::unique_ptr<EVP_MD_CTX, Deleter<EVP_MD_CTX, EVP_MD_CTX_free>>;
using BioPtr = std::unique_ptr<BIO, Deleter<BIO, BIO_free_all>>;
using SigPtr = std::unique_ptr<ECDSA_SIG, Deleter<ECDSA_SIG, ECDSA_SIG_free>>;
using BnPtr = std::unique_ptr<BIGNUM, Deleter<BIGNUM, BN_free>>;

// The reason OpenSSL gives for its last failure, and its error queue emptied.
std::string openSSLError() {
  // Only the earliest queued error is reported; the rest are cleared with it.
  unsigned long code = ERR_get_error();
  ERR_clear_error();
  if (code == 0)
    return "unknown error";
  std::array<char, 256> text{};
  ERR_error_string_n(code, text.data(), text.size());
  return text.data();
}

// Accepts only EC keys whose group OpenSSL names prime256v1, its name for P-256.
bool isP256(EVP_PKEY* key) {
  if (!EVP_PKEY_is_a(key, "EC"))
    return false;
  std::array<char, 64> group{};
  std::size_t length = 0;
  if (EVP_PKEY_get_group_name(key, group.data(), group.size(), &length) != 1)
    return false;
  return std::string_view(group.data(), length) == "prime256v1";
}

const unsigned char* bytes(std::string_view text) {
  return reinterpret_cast<const unsigned char*>(text.data());
}

}  // namespace

struct Es256Signer::Key {
  PKeyPtr pkey;
};

std::shared_ptr<Es256Signer> Es256Signer::generate(const std::function<void()>& beforeDrawing) {
  // The library is brought up first (the draw would do it by itself), so that what runs
  // before the draw runs with it up.
  if (OPENSSL_init_crypto(OPENSSL_INIT_LOAD_CONFIG, nullptr) != 1)
    throw std::runtime_error("cannot make the store's signing key: " + openSSLError());
  if (beforeDrawing)
    beforeDrawing();
  PKeyPtr key(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"));
  if (!key)
    throw std::runtime_error("cannot make the store's signing key: " + openSSLError());
  return std::make_shared<Es256Signer>(std::make_shared<Key>(Key{std::move(key)}));
}

std::shared_ptr<Es256Signer> Es256Signer::fromPrivateKeyPEM(std::string_view pem) {
  // BIO_new_mem_buf takes an int length, so larger text is refused before the cast.
  if (pem.size() > INT_MAX)
    throw std::invalid_argument("the signing key is not a PEM private key");
  BioPtr in(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
  if (!in)
    throw std::runtime_error("cannot read the signing key: " + openSSLError());
  // No passphrase: an encrypted key is refused rather than prompted for.
  PKeyPtr key(PEM_read_bio_PrivateKey(in.get(), nullptr, nullptr, const_cast<char*>("")));
  if (!key) {
    // The parse errors are dropped, so the invalid_argument carries no OpenSSL text and the queue
    // stays empty.
    ERR_clear_error();
    throw std::invalid_argument("the signing key is not a PEM private key");
  }
  // Well-formed PEM holding an RSA key or a key on another curve is still refused here.
  if (!isP256(key.get()))
    throw std::invalid_argument("the signing key is not a P-256 (ES256) key");
  return std::make_shared<Es256Signer>(std::make_shared<Key>(Key{std::move(key)}));
}

std::string Es256Signer::sign(std::string_view signingInput) const {
  MdCtxPtr context(EVP_MD_CTX_new());
  std::size_t length = 0;
  // The first EVP_DigestSign call, with a null buffer, only reports the largest DER length; that
  // length sizes the buffer.
  if (!context ||
      EVP_DigestSignInit(context.get(), nullptr, EVP_sha256(), nullptr, key_->pkey.get()) != 1 ||
      EVP_DigestSign(context.get(), nullptr, &length, bytes(signingInput), signingInput.size()) !=
          1) {
    throw std::runtime_error("cannot sign: " + openSSLError());
  }
  std::vector<unsigned char> der(length);
  // This call writes the DER and sets length to the size actually written, which can be below the
  // first estimate, since DER drops leading zero bytes.
  if (EVP_DigestSign(context.get(), der.data(), &length, bytes(signingInput),
                     signingInput.size()) != 1) {
    throw std::runtime_error("cannot sign: " + openSSLError());
  }
  // OpenSSL writes DER; JWS wants the two numbers side by side, each padded to 32 bytes.
  const unsigned char* cursor = der.data();
  // Only the bytes actually written are parsed; d2i advances cursor past them.
  SigPtr signature(d2i_ECDSA_SIG(nullptr, &cursor, static_cast<long>(length)));
  if (!signature)
    throw std::runtime_error("cannot sign: " + openSSLError());
  const BIGNUM* r = nullptr;
  const BIGNUM* s = nullptr;
  ECDSA_SIG_get0(signature.get(), &r, &s);
  std::string raw(2 * kCoordinateSize, '\0');
  auto* out = reinterpret_cast<unsigned char*>(raw.data());
  // Each number is left-padded with zeros to 32 bytes. A 31-byte R is written as one zero byte and
  // then its 31 bytes, so S always starts at offset 32.
  if (BN_bn2binpad(r, out, kCoordinateSize) < 0 ||
      BN_bn2binpad(s, out + kCoordinateSize, kCoordinateSize) < 0) {
    throw std::runtime_error("cannot sign: " + openSSLError());
  }
  return raw;
}

bool Es256Signer::verify(std::string_view signingInput, std::string_view signature) const {
  // Any other length is refused before OpenSSL sees it, including an empty string or a DER-encoded
  // signature.
  if (signature.size() != 2 * kCoordinateSize)
    return false;
  // The first 32 bytes are R and the next 32 are S, both big-endian, matching the layout sign
  // writes.
  BnPtr r(BN_bin2bn(bytes(signature), kCoordinateSize, nullptr));
  BnPtr s(BN_bin2bn(bytes(signature) + kCoordinateSize, kCoordinateSize, nullptr));
  SigPtr parsed(ECDSA_SIG_new());
  // On failure, r and s are still owned by their unique_ptrs and are freed here.
  if (!r || !s || !parsed || ECDSA_SIG_set0(parsed.get(), r.get(), s.get()) != 1) {
    ERR_clear_error();
    return false;
  }
  r.release();  // owned by the signature now
  s.release();
  unsigned char* der = nullptr;
  // With der null, i2d allocates the DER buffer itself; derOwner frees it with OPENSSL_free on
  // every return path below.
  int derLength = i2d_ECDSA_SIG(parsed.get(), &der);
  if (derLength <= 0) {
    ERR_clear_error();
    return false;
  }
  std::unique_ptr<unsigned char, void (*)(unsigned char*)> derOwner(
      der, [](unsigned char* p) { OPENSSL_free(p); });
  MdCtxPtr context(EVP_MD_CTX_new());
  // Only a result of exactly 1 counts as valid; a bad signature and an internal error both give
  // false.
  bool valid =
      context &&
      EVP_DigestVerifyInit(context.get(), nullptr, EVP_sha256(), nullptr, key_->pkey.get()) == 1 &&
      EVP_DigestVerify(context.get(), der, static_cast<std::size_t>(derLength), bytes(signingInput),
                       signingInput.size()) == 1;
  // Cleared on both outcomes, since a rejected signature can leave entries in the queue.
  ERR_clear_error();
  return valid;
}

std::string Es256Signer::publicKeyPEM() const {
  BioPtr out(BIO_new(BIO_s_mem()));
  if (!out || PEM_write_bio_PUBKEY(out.get(), key_->pkey.get()) != 1)
    throw std::runtime_error("cannot write the public key: " + openSSLError());
  char* data = nullptr;
  // The pointer refers to the BIO's own buffer, so the text is copied into the string before out
  // frees it.
  long length = BIO_get_mem_data(out.get(), &data);
  return std::string(data, static_cast<std::size_t>(length));
}

}  // namespace storekit
