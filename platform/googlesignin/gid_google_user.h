#pragma once
// The signed-in Google account as the sign-in client hands it back: the user with profile and
// tokens, and the result of an interactive sign-in. Immutable values: safe on any thread.

#include <memory>
#include <optional>
#include <string>

namespace googlesignin {

class GIDToken {
 public:
  explicit GIDToken(std::string tokenString) : tokenString_(std::move(tokenString)) {}
  const std::string& tokenString() const { return tokenString_; }

 private:
  std::string tokenString_;
};

class GIDProfileData {
 public:
  GIDProfileData(std::optional<std::string> email, std::optional<std::string> name)
      : email_(std::move(email)), name_(std::move(name)) {}
  const std::optional<std::string>& email() const { return email_; }
  const std::optional<std::string>& name() const { return name_; }

 private:
  std::optional<std::string> email_;
  std::optional<std::string> name_;
};

class GIDGoogleUser {
 public:
  GIDGoogleUser(std::string userID, GIDProfileData profile, std::shared_ptr<const GIDToken> idToken,
                std::shared_ptr<const GIDToken> accessToken)
      : userID_(std::move(userID)),
        profile_(std::move(profile)),
        idToken_(std::move(idToken)),
        accessToken_(std::move(accessToken)) {}

  const std::string& userID() const { return userID_; }
  const GIDProfileData& profile() const { return profile_; }
  // The OpenID Connect ID token; null when the sign-in did not yield one.
  const std::shared_ptr<const GIDToken>& idToken() const { return idToken_; }
  // Always present.
  const std::shared_ptr<const GIDToken>& accessToken() const { return accessToken_; }

 private:
  std::string userID_;
  GIDProfileData profile_;
  std::shared_ptr<const GIDToken> idToken_;
  std::shared_ptr<const GIDToken> accessToken_;
};

class GIDSignInResult {
 public:
  explicit GIDSignInResult(std::shared_ptr<const GIDGoogleUser> user) : user_(std::move(user)) {}
  const std::shared_ptr<const GIDGoogleUser>& user() const { return user_; }

 private:
  std::shared_ptr<const GIDGoogleUser> user_;
};

}  // namespace googlesignin
