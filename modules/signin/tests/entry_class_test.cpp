/*
 * Drives the sign-in module's script entry class the way the script host does, by sending class
 * selectors through the objc runtime. The synchronous functions answer truth values and records.
 * getIdToken and signIn answer through a recorded script callback, and signOut answers nothing.
 * Arguments of the wrong kind are refused with an ArgumentError that names the function and the
 * argument. Each test starts from the SignInTest fixture and checks how many answers each callback
 * gets, what they hold and on which thread they come. It also checks that the entry class lets go
 * of a callback once it has answered.
 */
#include "modules/signin/entry_class.h"

#include <gtest/gtest.h>

#include "modules/signin/tests/sign_in_fixture.h"
#include "platform/firebase/firebase_app.h"
#include "platform/googlesignin/gid_sign_in.h"
#include "platform/objc/argument_error.h"
#include "platform/objc/runtime.h"

namespace keyfold::testing {
namespace {

using firebase::FirebaseControl;
using googlesignin::GoogleSignInControl;

// Every test sends class messages to this name; no instance of the entry class is ever made.
constexpr const char* kEntry = "TsqSDKModulesZjSigninGoogleIndexTarvik";

class EntryClassTest : public SignInTest {
 protected:
  // An options object as the host makes and fills it.
  static objc::Id options(std::optional<std::string> serverClientId) {
    // Built as the host builds it: the instance is created and sent init, and the setter runs only
    // when a value is given. With nullopt, serverClientId stays unset, which signIn treats the
    // same as having no options at all.
    auto object =
        objc::Runtime::shared().createInstance("TsqSDKModulesZjSigninGoogleSignInParamsJSONObject");
    objc::send(object, "init");
    if (serverClientId)
      objc::send(object, "setServerClientId:", *serverClientId);
    return object;
  }
};

TEST_F(EntryClassTest, SynchronousFunctionsAnswerTruthValuesAndRecords) {
  // isSupportGMS answers a boolean true and skips Firebase configuration, so FirebaseApp::app() is
  // still null afterwards.
  objc::Value supported = objc::sendClass(kEntry, "s_isSupportGMSByJs");
  EXPECT_TRUE(supported.isBool() && supported.asBool());
  EXPECT_EQ(firebase::FirebaseApp::app(), nullptr);  // neither client touched

  objc::Value loggedIn = objc::sendClass(kEntry, "s_isLoggedInByJs");
  EXPECT_TRUE(loggedIn.isBool());
  EXPECT_FALSE(loggedIn.asBool());

  // With nobody signed in, the answer is still a UserInfo record rather than nil; only its three
  // fields read nil.
  objc::Value user = objc::sendClass(kEntry, "s_getCurrentUserByJs");
  ASSERT_TRUE(objc::isKindOfClass(user, "TsqSDKModulesZjSigninGoogleUserInfo"));
  for (const char* field : {"displayName", "email", "uid"})
    EXPECT_TRUE(objc::send(user.asObject(), field).isNil()) << field;

  // The answers follow Firebase's current user directly: setting one makes both functions report
  // it without any sign-in call, for example uid "fb-ada".
  FirebaseControl::setSignedInUser(kAda);
  EXPECT_TRUE(objc::sendClass(kEntry, "s_isLoggedInByJs").asBool());
  EXPECT_EQ(objc::send(objc::sendClass(kEntry, "s_getCurrentUserByJs").asObject(), "uid"),
            objc::Value("fb-ada"));
}

// With no current user, the answer (-1, "") reaches the callback before the selector returns, so
// callCount is already 1 on the next line, and the selector itself returns nil.
TEST_F(EntryClassTest, IdTokenWithNobodySignedInReachesTheScriptBeforeTheCallReturns) {
  auto callback = host::RecordingScriptCallback::make();
  EXPECT_TRUE(objc::sendClass(kEntry, "s_getIdTokenByJs:", callback).isNil());
  ASSERT_EQ(callback->callCount(), 1u);
  EXPECT_EQ(callback->calls()[0].values, (std::vector<objc::Value>{-1, ""}));
  // A use count of 1 means only the test still holds the callback, so the entry class kept no
  // reference after answering.
  EXPECT_EQ(callback.use_count(), 1);  // released after the answer
}

TEST_F(EntryClassTest, IdTokenFromARefreshGivesCodeAndTokenOnTheMainThread) {
  FirebaseControl::setSignedInUser(kAda);
  auto callback = host::RecordingScriptCallback::make();
  // The call comes from another thread. The answer waits for the token request and then arrives on
  // the main thread.
  testing_support::runOnOtherThread(
      [&] { objc::sendClass(kEntry, "s_getIdTokenByJs:", callback); });
  FirebaseControl::answerTokenRequest({"fresh-token", nullptr});
  ASSERT_TRUE(callback->waitForCalls(1));
  EXPECT_EQ(callback->calls()[0].values, (std::vector<objc::Value>{0, "fresh-token"}));
  EXPECT_TRUE(callback->calls()[0].onMainThread);
}

TEST_F(EntryClassTest, SignInFromTheScriptAnswersOneRecordOnceThenReleasesTheCallback) {
  auto callback = host::RecordingScriptCallback::make();
  objc::sendClass(kEntry, "s_signInByJs::", options(kClientID), callback);
  // The Google client is configured with the serverClientId that the script passed in the options
  // object.
  EXPECT_EQ(GoogleSignInControl::signInStarts().at(0).configuration.clientID, kClientID);
  GoogleSignInControl::completeSignIn(kGoogleAccount);
  // Google's completion leads to the Firebase sign-in only after main-thread work runs, so the
  // test pumps until Firebase has been asked.
  ASSERT_TRUE(pumpUntil([] { return FirebaseControl::pendingSignIns() == 1; }));
  FirebaseControl::answerSignIn({.user = kAda, .error = nullptr});
  ASSERT_TRUE(callback->waitForCalls(1));
  // Pumping until idle after the first answer gives a second answer the chance to arrive, so the
  // size check below proves there was exactly one.
  pumpUntilIdle();

  auto calls = callback->calls();
  ASSERT_EQ(calls.size(), 1u);
  ASSERT_EQ(calls[0].values.size(), 1u);
  const objc::Value& result = calls[0].values[0];
  ASSERT_TRUE(objc::isKindOfClass(result, "TsqSDKModulesZjSigninGoogleSignInResult"));
  // The code is read by keyed subscript and the other fields by property, so both ways of reading
  // the record are exercised.
  EXPECT_EQ(objc::send(result.asObject(), "objectForKeyedSubscript:", "code"), objc::Value(0));
  EXPECT_EQ(objc::send(result.asObject(), "msg"), objc::Value("success"));
  EXPECT_EQ(objc::send(objc::send(result.asObject(), "user").asObject(), "uid"),
            objc::Value("fb-ada"));
  EXPECT_EQ(callback.use_count(), 1);
}

TEST_F(EntryClassTest, SignInWithoutServerClientIdAnswersAtOnceAndDoesNotStart) {
  // No options at all, nil or NSNull alike, is options without serverClientId.
  for (const objc::Value& given :
       {objc::Value(options(std::nullopt)), objc::Value(), objc::Value(objc::Null{})}) {
    auto callback = host::RecordingScriptCallback::make();
    objc::sendClass(kEntry, "s_signInByJs::", given, callback);
    ASSERT_EQ(callback->callCount(), 1u);
    auto result = callback->calls()[0].values.at(0).asObject();
    EXPECT_EQ(objc::send(result, "code"), objc::Value(-1));
    EXPECT_EQ(objc::send(result, "msg"), objc::Value("serverClientId is required"));
  }
  // The refusal happens before the Google client is configured or started.
  EXPECT_TRUE(GoogleSignInControl::signInStarts().empty());
  EXPECT_EQ(googlesignin::GIDSignIn::sharedInstance().configuration(), std::nullopt);
}

TEST_F(EntryClassTest, SignOutAnswersNothingEvenWhenItFails) {
  FirebaseControl::setSignedInUser(kAda);
  // Only the next sign-out fails, so the second call below succeeds and clears the user.
  FirebaseControl::failNextSignOut(foundation::NSError::make("FIRAuthErrorDomain", 1, "No."));
  EXPECT_TRUE(objc::sendClass(kEntry, "s_signOutByJs").isNil());
  // The failed sign-out is reported only as one console line; the selector still returns nil.
  EXPECT_EQ(consoleLines().size(), 1u);
  EXPECT_TRUE(objc::sendClass(kEntry, "s_signOutByJs").isNil());
  EXPECT_FALSE(objc::sendClass(kEntry, "s_isLoggedInByJs").asBool());
}

// Each refusal names the function, the argument's position counted from 1 and its name, the kind
// required and the kind given. A missing argument is given as "nothing", and a plain dictionary is
// not accepted in place of the options object.
TEST_F(EntryClassTest, ArgumentsOfAnotherKindAreRefusedNamingTheFunctionAndTheArgument) {
  auto callback = host::RecordingScriptCallback::make();
  struct Case {
    const char* selector;
    std::vector<objc::Value> args;
    const char* refusal;
  };
  const std::vector<Case> cases = {
      {"s_getIdTokenByJs:",
       {"not a callback"},
       "getIdToken: argument 1 (callback) must be a function, not a text"},
      {"s_getIdTokenByJs:",
       {objc::Null{}},
       "getIdToken: argument 1 (callback) must be a function, not null"},
      {"s_getIdTokenByJs:",
       {},
       "getIdToken: argument 1 (callback) must be a function, not nothing"},
      {"s_signInByJs::",
       {objc::Dictionary{{"serverClientId", "c"}}, callback},
       "signIn: argument 1 (options) must be an object of class "
       "TsqSDKModulesZjSigninGoogleSignInParamsJSONObject, not a dictionary"},
      {"s_signInByJs::",
       {options("c"), objc::Null{}},
       "signIn: argument 2 (callback) must be a function, not null"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.selector);
    try {
      // The runtime's generic sendClass is used because the cases pass different numbers of
      // arguments, including none.
      objc::Runtime::shared().sendClass(kEntry, c.selector, c.args);
      ADD_FAILURE() << "not refused";
    } catch (const objc::ArgumentError& e) {
      EXPECT_STREQ(e.what(), c.refusal);
    }
  }
  // Refused calls do no client work, and the valid callback in the fourth case is never called.
  EXPECT_TRUE(GoogleSignInControl::signInStarts().empty());
  EXPECT_EQ(callback->callCount(), 0u);
}

}  // namespace
}  // namespace keyfold::testing
