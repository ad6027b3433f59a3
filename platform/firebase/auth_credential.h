#pragma once
// A credential for Firebase Authentication, and the Google provider that makes one from the
// Google sign-in's tokens. Immutable: safe on any thread.

#include <memory>
#include <string>

namespace firebase {

class AuthCredential {
 public:
  AuthCredential(std::string provider, std::string idToken, std::string accessToken)
      : provider_(std::move(provider)),
        idToken_(std::move(idToken)),
        accessToken_(std::move(accessToken)) {}

  const std::string& provider() const { return provider_; }
  const std::string& idToken() const { return idToken_; }
  const std::string& accessToken() const { return accessToken_; }

 private:
  std::string provider_;
  std::string idToken_;
  std::string accessToken_;
};

class GoogleAuthProvider {
 public:
  static constexpr const char* kProviderID = "google.com";

  static std::shared_ptr<const AuthCredential> credentialWithIDToken(std::string idToken,
                                                                     std::string accessToken) {
    return std::make_shared<const AuthCredential>(kProviderID, std::move(idToken),
                                                  std::move(accessToken));
  }
};

}  // namespace firebase
