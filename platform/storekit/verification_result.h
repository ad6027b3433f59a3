#pragma once
// VerificationResult<T>: a signed store value and whether the device could verify its
// signature. Both kinds carry the value and its compact JWS text; an unverified one also
// carries why verification failed. Immutable value; safe on any thread.

#include <optional>
#include <string>
#include <utility>

namespace storekit {

// Why a signature did not verify, with the description the platform gives it.
struct VerificationError {
  enum class Case {
    revokedCertificate,
    invalidCertificateChain,
    invalidDeviceVerification,
    invalidEncoding,
    invalidSignature,
    missingRequiredProperties,
  };
  Case reason = Case::invalidSignature;
  std::string localizedDescription = "The signature could not be verified.";
};

template <class T>
class VerificationResult {
 public:
  static VerificationResult verified(T value, std::string jws) {
    return VerificationResult(std::move(value), std::move(jws), std::nullopt);
  }
  static VerificationResult unverified(T value, std::string jws, VerificationError error) {
    return VerificationResult(std::move(value), std::move(jws), std::move(error));
  }

  bool isVerified() const { return !error_.has_value(); }
  // The value, whether or not it verified.
  const T& unsafePayloadValue() const { return value_; }
  // Set exactly when the result is unverified.
  const std::optional<VerificationError>& verificationError() const { return error_; }
  const std::string& jwsRepresentation() const { return jws_; }

 private:
  VerificationResult(T value, std::string jws, std::optional<VerificationError> error)
      : value_(std::move(value)), jws_(std::move(jws)), error_(std::move(error)) {}

  T value_;
  std::string jws_;
  std::optional<VerificationError> error_;
};

}  // namespace storekit
