#pragma once
// A Firebase Authentication user: its identifier, optional display name and e-mail address,
// and its ID token. The profile is immutable; getIDTokenForcingRefresh may be called from any
// thread and completes on the main thread.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/error.h"

namespace firebase {

// What the service knows of a user.
struct UserProfile {
  std::string uid;
  std::optional<std::string> displayName;
  std::optional<std::string> email;
};

class User {
 public:
  using TokenCompletion =
      std::function<void(std::optional<std::string> token, foundation::Error error)>;

  explicit User(UserProfile profile) : profile_(std::move(profile)) {}

  const std::string& uid() const { return profile_.uid; }
  const std::optional<std::string>& displayName() const { return profile_.displayName; }
  const std::optional<std::string>& email() const { return profile_.email; }

  // Asks the service for the user's ID token; the answer comes when the service gives it
  // (FirebaseControl::answerTokenRequest): a token, an error, both, or neither.
  void getIDTokenForcingRefresh(bool forceRefresh, TokenCompletion completion);

 private:
  UserProfile profile_;
};

}  // namespace firebase
