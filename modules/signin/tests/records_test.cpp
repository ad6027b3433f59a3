/*
 * Tests the sign-in records declared in sign_in_records.h. The three records and the options
 * object are registered under their class names. fromJSON enforces required fields and value
 * kinds, drops keys that are not declared and accepts a nested user only as a built UserInfo
 * record. Field names iterate in declaration order. setValueForKey reports whether a write was
 * ignored, rejected or stored.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "modules/signin/sign_in_records.h"
#include "platform/objc/runtime.h"

namespace keyfold {
namespace {

// fromJSON reads from a host ScriptJSONObject, so each test wraps a plain dictionary this way.
std::shared_ptr<host::ScriptJSONObject> json(objc::Dictionary entries) {
  return host::ScriptJSONObject::make(std::move(entries));
}

TEST(SignInRecords, AreRegisteredUnderTheModulesNames) {
  auto& runtime = objc::Runtime::shared();
  for (const char* name :
       {"TsqSDKModulesZjSigninGoogleSignInParams", "TsqSDKModulesZjSigninGoogleUserInfo",
        "TsqSDKModulesZjSigninGoogleSignInResult"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(runtime.conformsToProtocol(name, "ScriptRecord"));
    EXPECT_NE(runtime.createInstance(name), nullptr);
  }
  auto options = runtime.createInstance("TsqSDKModulesZjSigninGoogleSignInParamsJSONObject");
  ASSERT_NE(options, nullptr);
  objc::send(options, "setServerClientId:", "client");
  EXPECT_EQ(objc::send(options, "serverClientId"), objc::Value("client"));
}

TEST(SignInRecords, SignInParamsNeedsAServerClientIdText) {
  // A missing serverClientId, or one given as a number, throws because the field is a Required
  // text field.
  EXPECT_THROW(SignInParams::fromJSON(*json({})), records::RecordError);
  EXPECT_THROW(SignInParams::fromJSON(*json({{"serverClientId", 42}})), records::RecordError);
  EXPECT_EQ(
      SignInParams::fromJSON(*json({{"serverClientId", "c"}}))->get(SignInParams::serverClientId),
      "c");
}

TEST(SignInRecords, UserInfoTakesDeclaredKeysOnly) {
  auto empty = UserInfo::fromJSON(*json({}));
  EXPECT_EQ(empty->get(UserInfo::displayName), std::nullopt);
  EXPECT_EQ(empty->get(UserInfo::email), std::nullopt);
  EXPECT_EQ(empty->get(UserInfo::uid), std::nullopt);

  // "phone" is not a declared field, so it is dropped rather than kept as an extra key.
  auto user = UserInfo::fromJSON(*json({{"uid", "u1"}, {"phone", "+1 555"}}));
  EXPECT_EQ(user->get(UserInfo::uid), "u1");
  EXPECT_EQ(user->get(UserInfo::displayName), std::nullopt);
  EXPECT_EQ(user->get(UserInfo::email), std::nullopt);
  EXPECT_EQ(user->valueForKey("phone"), std::nullopt);

  // The iterator yields the three declared names in kFields order, including fields that have no
  // value.
  host::FieldIterator names = user->makeIterator();
  std::vector<std::string> seen;
  while (auto name = names.next())
    seen.push_back(*name);
  EXPECT_EQ(seen, (std::vector<std::string>{"displayName", "email", "uid"}));
}

TEST(SignInRecords, SignInResultTakesAUserOnlyAsAUserInfoRecord) {
  auto codeOnly = SignInResult::fromJSON(*json({{"code", 0}}));
  EXPECT_EQ(codeOnly->get(SignInResult::code), objc::Value(0));
  EXPECT_EQ(codeOnly->get(SignInResult::msg), std::nullopt);
  EXPECT_EQ(codeOnly->get(SignInResult::errCode), std::nullopt);
  EXPECT_EQ(codeOnly->get(SignInResult::user), nullptr);

  // A nested JSON object is refused as the user. A built UserInfo is kept as the same object, so
  // the pointers compare equal.
  EXPECT_THROW(SignInResult::fromJSON(*json({{"code", 0}, {"user", json({{"uid", "u1"}})}})),
               records::RecordError);
  auto user = UserInfo::build({{"uid", "u1"}});
  auto withUser = SignInResult::fromJSON(*json({{"code", 0}, {"user", user}}));
  EXPECT_EQ(withUser->get(SignInResult::user), user);
}

TEST(SignInRecords, KeyWritesAreCaseSensitiveAndCheckedByStatus) {
  auto result = SignInResult::build({{"code", 0}, {"msg", "success"}});
  // Keys are case-sensitive: "Code" is ignored. Text for the number field is rejected and leaves
  // code at 0. nullopt stored into the optional msg clears it.
  EXPECT_TRUE(result->setValueForKey("Code", objc::Value(5)).ignored());
  EXPECT_TRUE(result->setValueForKey("code", objc::Value("5")).rejected());
  EXPECT_EQ(result->valueForKey("code"), objc::Value(0));
  EXPECT_TRUE(result->setValueForKey("msg", std::nullopt).stored());
  EXPECT_EQ(result->get(SignInResult::msg), std::nullopt);
}

}  // namespace
}  // namespace keyfold
