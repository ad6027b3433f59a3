#pragma once
// GIDConfiguration: what the Google sign-in client signs in for. The client identifier is the
// app's OAuth client ID; its reversed form ("com.googleusercontent.apps.<id>") is the URL
// scheme of the redirect that answers a sign-in. A value: safe on any thread.

#include <optional>
#include <string>

namespace googlesignin {

struct GIDConfiguration {
  explicit GIDConfiguration(std::string clientID) : clientID(std::move(clientID)) {}

  std::string clientID;
  std::optional<std::string> serverClientID;
  std::optional<std::string> hostedDomain;
  std::optional<std::string> openIDRealm;

  bool operator==(const GIDConfiguration&) const = default;
};

// The client identifier's dot-separated parts in reverse order:
// "123-abc.apps.googleusercontent.com" gives "com.googleusercontent.apps.123-abc".
std::string reversedClientID(const std::string& clientID);

}  // namespace googlesignin
