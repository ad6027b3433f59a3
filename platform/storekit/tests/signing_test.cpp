// The store's signatures: ES256 compact JWS texts that check out with the store's public key
// and fail once anything in them changes, keys read from PEM, and verification results that
// are verified exactly when the signature checks out.

#include <gtest/gtest.h>
#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/concurrency/testing/run_awaitable.h"
#include "platform/storekit/es256_signer.h"
#include "platform/storekit/jws.h"
#include "platform/storekit/product.h"
#include "platform/storekit/test_session.h"

namespace storekit {
namespace {

using testing_support::runAwaitable;

// A private key in PEM, made the way a developer makes a test key.
std::string privateKeyPEM(EVP_PKEY* key) {
  std::unique_ptr<BIO, decltype(&BIO_free_all)> out(BIO_new(BIO_s_mem()), BIO_free_all);
  PEM_write_bio_PrivateKey(out.get(), key, nullptr, nullptr, 0, nullptr, nullptr);
  char* data = nullptr;
  long length = BIO_get_mem_data(out.get(), &data);
  std::string pem(data, static_cast<std::size_t>(length));
  EVP_PKEY_free(key);
  return pem;
}

std::string ecKeyPEM(const char* curve) {
  return privateKeyPEM(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", curve));
}

// Flips one character of the text's part (0 header, 1 payload, 2 signature) to another
// base64url character.
std::string tampered(std::string text, int part) {
  std::size_t at = 0;
  for (int i = 0; i < part; ++i)
    at = text.find('.', at) + 1;
  at += 2;
  text[at] = text[at] == 'A' ? 'B' : 'A';
  return text;
}

const objc::Dictionary kPayload{{"transactionId", "2000000000000001"}, {"productId", "coins"}};

TEST(Es256SignerTest, SignaturesCheckOutWithTheKeyAndFailOnceAnythingChanges) {
  auto signer = Es256Signer::generate();
  std::string first = jws::compact(kPayload, *signer);
  std::string second = jws::compact(kPayload, *signer);
  EXPECT_NE(first, second);  // ECDSA draws a fresh nonce for each signature
  EXPECT_TRUE(jws::verify(first, *signer));
  EXPECT_TRUE(jws::verify(second, *signer));
  EXPECT_EQ(jws::base64urlDecode(first.substr(first.rfind('.') + 1))->size(), 64u);
  auto header = jws::base64urlDecode(first.substr(0, first.find('.')));
  EXPECT_EQ(*header, R"({"alg":"ES256","typ":"JWT"})");
  EXPECT_EQ(jws::payload(first), kPayload);

  for (int part : {0, 1, 2})
    EXPECT_FALSE(jws::verify(tampered(first, part), *signer)) << "part " << part;
  EXPECT_FALSE(jws::verify(jws::compact(kPayload, *signer, /*validSignature=*/false), *signer));
  EXPECT_FALSE(jws::verify(first, *Es256Signer::generate()));
  EXPECT_FALSE(signer->verify("input", ""));
  EXPECT_FALSE(signer->verify("input", std::string(64, '\0')));
  for (const char* broken : {"", "a.b", "a.b.c.d", "..", "e30.e30.!!!"})
    EXPECT_FALSE(jws::verify(broken, *signer)) << broken;
}

// A 64-byte signature ends in a character with 4 spare bits: the 15 other characters with the
// same 2 data bits would decode to the same signature. Only the written one verifies.
TEST(Es256SignerTest, OnlyTheCanonicalSignatureTextVerifies) {
  auto signer = Es256Signer::generate();
  std::string signedText = jws::compact(kPayload, *signer);
  ASSERT_TRUE(jws::verify(signedText, *signer));
  const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
  int verified = 0;
  for (char last : alphabet) {
    std::string variant = signedText;
    variant.back() = last;
    verified += jws::verify(variant, *signer) ? 1 : 0;
  }
  EXPECT_EQ(verified, 1);
}

TEST(Es256SignerTest, Base64urlDecodesOnlyCanonicalTexts) {
  struct Case {
    const char* text;
    std::optional<std::string> bytes;
  };
  const Case cases[] = {
      {"", std::string()},
      {"AA", std::string(1, '\0')},
      {"AB", std::nullopt},  // spare bits set
      {"_w", std::string(1, '\xff')},
      {"_x", std::nullopt},
      {"AAA", std::string(2, '\0')},
      {"AAB", std::nullopt},
      {"AAAA", std::string(3, '\0')},
      {"A", std::nullopt},     // no whole byte
      {"AA==", std::nullopt},  // padding is not written
      {"+/8", std::nullopt},   // the standard alphabet's characters
  };
  for (const Case& c : cases)
    EXPECT_EQ(jws::base64urlDecode(c.text), c.bytes) << c.text;
}

TEST(Es256SignerTest, KeysComeFromPEMAndOnlyP256KeysAreTaken) {
  std::string pem = ecKeyPEM("P-256");
  auto one = Es256Signer::fromPrivateKeyPEM(pem);
  auto again = Es256Signer::fromPrivateKeyPEM(pem);
  EXPECT_EQ(one->publicKeyPEM(), again->publicKeyPEM());
  EXPECT_EQ(one->publicKeyPEM().rfind("-----BEGIN PUBLIC KEY-----", 0), 0u);
  EXPECT_TRUE(jws::verify(jws::compact(kPayload, *one), *again));
  EXPECT_NE(one->publicKeyPEM(), Es256Signer::generate()->publicKeyPEM());

  struct Case {
    std::string pem;
    const char* says;
  };
  for (const Case& c :
       {Case{"", "not a PEM private key"},
        Case{"-----BEGIN PRIVATE KEY-----\nAAAA\n-----END PRIVATE KEY-----\n",
             "not a PEM private key"},
        Case{one->publicKeyPEM(), "not a PEM private key"}, Case{ecKeyPEM("P-384"), "not a P-256"},
        Case{privateKeyPEM(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519")), "not a P-256"}}) {
    try {
      Es256Signer::fromPrivateKeyPEM(c.pem);
      ADD_FAILURE() << "took " << c.pem;
    } catch (const std::invalid_argument& error) {
      EXPECT_NE(std::string(error.what()).find(c.says), std::string::npos) << error.what();
    }
  }
}

// Signs as asked but accepts no signature, as a store whose key the device does not trust.
class UntrustedSigner : public JwsSigner {
 public:
  std::string algorithm() const override { return "ES256"; }
  std::string sign(std::string_view input) const override { return signer_->sign(input); }
  bool verify(std::string_view, std::string_view) const override { return false; }

 private:
  std::shared_ptr<Es256Signer> signer_ = Es256Signer::generate();
};

class StoreSigningTest : public testing_support::AsyncTest {
 protected:
  void SetUp() override {
    AsyncTest::SetUp();
    StoreTestSession::reset();
    StoreTestSession::loadConfiguration(R"({"products": [{"id": "coins", "type": "Consumable",
        "displayName": "Coins", "price": "0.99", "displayPrice": "$0.99"}]})");
  }
  void TearDown() override {
    StoreTestSession::reset();
    AsyncTest::TearDown();
  }

  static Transaction::Result buy() {
    auto products = runAwaitable(Product::products({"coins"}));
    return *runAwaitable(products.at(0).purchase()).verification();
  }
};

TEST_F(StoreSigningTest, AResultIsVerifiedExactlyWhenItsSignatureChecksOut) {
  EXPECT_EQ(StoreTestSession::signer()->algorithm(), "ES256");
  auto verified = buy();
  EXPECT_TRUE(verified.isVerified());
  EXPECT_TRUE(jws::verify(verified.jwsRepresentation(), *StoreTestSession::signer()));

  StoreTestSession::enqueuePurchaseOutcome(PurchaseOutcome::unverified());
  auto unverified = buy();
  EXPECT_FALSE(unverified.isVerified());
  EXPECT_FALSE(jws::verify(unverified.jwsRepresentation(), *StoreTestSession::signer()));
  EXPECT_EQ(jws::payload(unverified.jwsRepresentation())->get("productId"), objc::Value("coins"));

  // A store the device cannot check gives unverified results, whatever the outcome asked.
  StoreTestSession::setSigner(std::make_shared<UntrustedSigner>());
  auto untrusted = buy();
  EXPECT_FALSE(untrusted.isVerified());
  EXPECT_EQ(untrusted.verificationError()->reason, VerificationError::Case::invalidSignature);
  EXPECT_FALSE(StoreTestSession::addTransaction({.productID = "coins"}).isVerified());

  // Each session signs with a key of its own.
  StoreTestSession::reset();
  auto first = std::dynamic_pointer_cast<Es256Signer>(StoreTestSession::signer());
  StoreTestSession::reset();
  auto second = std::dynamic_pointer_cast<Es256Signer>(StoreTestSession::signer());
  ASSERT_TRUE(first && second);
  EXPECT_NE(first->publicKeyPEM(), second->publicKeyPEM());
}

}  // namespace
}  // namespace storekit
