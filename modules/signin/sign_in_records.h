#pragma once
// The sign-in module's typed records and its script-side options object. Declarations only:
// everything else comes from the records mechanism (modules/records/records.h).
// Records have no lock; one thread uses a record at a time.

#include <string_view>
#include <tuple>

#include "modules/records/records.h"

namespace keyfold {

// The parameters of sign-in.
class SignInParams final : public records::Record<SignInParams> {
 public:
  static constexpr std::string_view kClassName = "TsqSDKModulesZjSigninGoogleSignInParams";
  // The Google client's own client identifier (the app's OAuth client ID).
  static constexpr records::TextField serverClientId{"serverClientId", records::Required};
  static constexpr auto kFields = std::tuple{serverClientId};
};

// A Firebase Authentication user.
class UserInfo final : public records::Record<UserInfo> {
 public:
  static constexpr std::string_view kClassName = "TsqSDKModulesZjSigninGoogleUserInfo";
  static constexpr records::TextField displayName{"displayName", records::Optional};
  static constexpr records::TextField email{"email", records::Optional};
  static constexpr records::TextField uid{"uid", records::Optional};
  static constexpr auto kFields = std::tuple{displayName, email, uid};
};

// The answer of sign-in: code 0 and the user on success, -1 and a message on failure.
class SignInResult final : public records::Record<SignInResult> {
 public:
  static constexpr std::string_view kClassName = "TsqSDKModulesZjSigninGoogleSignInResult";
  static constexpr records::NumberField code{"code", records::Required};
  static constexpr records::TextField msg{"msg", records::Optional};
  static constexpr records::NumberField errCode{"errCode", records::Optional};  // never set here
  static constexpr records::RecordField<UserInfo> user{"user", records::Optional};
  static constexpr auto kFields = std::tuple{code, msg, errCode, user};
};

// The script's options object of sign-in, created and filled by the host.
class SignInParamsJSONObject final : public records::OptionsObject<SignInParamsJSONObject> {
 public:
  static constexpr std::string_view kClassName =
      "TsqSDKModulesZjSigninGoogleSignInParamsJSONObject";
  static constexpr records::TextOption serverClientId{"serverClientId"};
  static constexpr auto kOptions = std::tuple{serverClientId};
};

}  // namespace keyfold
