/*
 * Tests the app-lifecycle hook class ZjSignInGooglePluginClass and its ByJs subclass. Each
 * system-event selector answers a fixed value, and each launch writes one console line. The
 * open-URL selectors can hand a Google redirect to the Google client. A test starts a sign-in with
 * the module's signIn and gets a redirect from authorizeInBrowser. It delivers the redirect
 * through a hook selector, answers the Firebase sign-in that follows, and watches the answers
 * vector. The ByJs class answers its inherited selectors and its own ByJs selectors alike, and the
 * module host's event relay also reaches it.
 */
#include "modules/signin/hook_class.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "modules/signin/sign_in.h"
#include "modules/signin/tests/sign_in_fixture.h"
#include "platform/foundation/url.h"
#include "platform/host/module_host.h"
#include "platform/objc/argument_error.h"
#include "platform/objc/runtime.h"

namespace keyfold::testing {
namespace {

using googlesignin::GoogleSignInControl;

class HookClassTest : public SignInTest {
 protected:
  // Collects every sign-in answer in answers, in order, so a test can wait for a count and read
  // the code.
  void startSignIn() {
    signIn(*SignInParams::build({{"serverClientId", kClientID}}),
           [this](std::shared_ptr<SignInResult> result) { answers.push_back(std::move(result)); });
  }

  // Each test gets fresh instances of both hook classes, made by class name through the runtime.
  objc::Id base = objc::Runtime::shared().createInstance(ZjSignInGooglePluginClass::kClassName);
  objc::Id byJs = objc::Runtime::shared().createInstance(ZjSignInGooglePluginClassByJs::kClassName);
  std::vector<std::shared_ptr<SignInResult>> answers;
};

// The answer is NO and one identical line is written per call, whether the options are passed or
// the arguments are missing entirely.
TEST_F(HookClassTest, LaunchWritesOneConsoleLinePerCallAndAnswersNo) {
  objc::Dictionary launchOptions{{"UIApplicationLaunchOptionsURLKey", "x"}};
  EXPECT_EQ(objc::send(base, "application:didFinishLaunchingWithOptions:", nullptr, launchOptions),
            objc::Value(false));
  EXPECT_EQ(objc::send(base, "application:didFinishLaunchingWithOptions:"), objc::Value(false));
  EXPECT_EQ(consoleLines(),
            (std::vector<std::string>{"applicationDidFinishLaunchingWithOptions==",
                                      "applicationDidFinishLaunchingWithOptions=="}));
}

TEST_F(HookClassTest, OpenURLWithOptionsCompletesThePendingSignInAndHandleOpenURLDoesNot) {
  startSignIn();
  auto redirect = GoogleSignInControl::authorizeInBrowser(kGoogleAccount);
  ASSERT_NE(redirect, nullptr);

  // handleOpenURL answers YES but does not pass the URL on, so the Google sign-in stays pending.
  EXPECT_EQ(objc::send(base, "application:handleOpenURL:", nullptr, redirect), objc::Value(true));
  EXPECT_TRUE(GoogleSignInControl::hasPendingSignIn());  // not passed on

  auto other = foundation::NSURL::URLWithString("https://example.com/page");
  // A URL that is not a Google redirect is answered NO and leaves the pending sign-in untouched.
  EXPECT_EQ(objc::send(base, "application:openURL:options:", nullptr, other, objc::Dictionary{}),
            objc::Value(false));
  EXPECT_TRUE(GoogleSignInControl::hasPendingSignIn());

  // Only openURL:options: hands the redirect to the Google client. Nil options are accepted, and
  // the pending sign-in clears.
  EXPECT_EQ(objc::send(base, "application:openURL:options:", nullptr, redirect, nullptr),
            objc::Value(true));
  EXPECT_FALSE(GoogleSignInControl::hasPendingSignIn());
  // Completing the Google sign-in starts the Firebase sign-in on the main thread, so the test
  // pumps until Firebase has been asked.
  ASSERT_TRUE(pumpUntil([] { return firebase::FirebaseControl::pendingSignIns() == 1; }));
  firebase::FirebaseControl::answerSignIn({.user = kAda, .error = nullptr});
  ASSERT_TRUE(pumpUntil([&] { return answers.size() == 1; }));
  EXPECT_EQ(answers[0]->get(SignInResult::code), objc::Value(0));
}

TEST_F(HookClassTest, TheByJsOpenURLSelectorHandsTheRedirectToTheGoogleClient) {
  startSignIn();
  auto redirect = GoogleSignInControl::authorizeInBrowser(kGoogleAccount);
  ASSERT_NE(redirect, nullptr);
  // The ByJs selectors behave like the base ones: the handleOpenURL form keeps the redirect, and
  // the openURL form delivers it.
  EXPECT_EQ(objc::send(byJs, "applicationHandleOpenURLByJs::", nullptr, redirect),
            objc::Value(true));
  EXPECT_TRUE(GoogleSignInControl::hasPendingSignIn());  // not passed on

  EXPECT_EQ(objc::send(byJs, "applicationOpenURLOptionsByJs:::", nullptr, redirect, nullptr),
            objc::Value(true));
  EXPECT_FALSE(GoogleSignInControl::hasPendingSignIn());
  ASSERT_TRUE(pumpUntil([] { return firebase::FirebaseControl::pendingSignIns() == 1; }));
  firebase::FirebaseControl::answerSignIn({.user = kAda, .error = nullptr});
  ASSERT_TRUE(pumpUntil([&] { return answers.size() == 1; }));
  EXPECT_EQ(answers[0]->get(SignInResult::code), objc::Value(0));
}

// Both selector forms answer YES. Neither the restoration block nor the script callback runs, even
// after pump lets queued work finish.
TEST_F(HookClassTest, ContinuedUserActivityAnswersYesAndNeverCallsTheHandler) {
  int handlerCalls = 0;
  auto handler = objc::Block::make([&](objc::Args) {
    ++handlerCalls;
    return objc::Value();
  });
  EXPECT_EQ(objc::send(base, "application:continueUserActivity:restorationHandler:", nullptr,
                       nullptr, handler),
            objc::Value(true));
  auto callback = host::RecordingScriptCallback::make();
  EXPECT_EQ(objc::send(byJs, "applicationContinueUserActivityRestorationHandlerByJs:::", nullptr,
                       nullptr, callback),
            objc::Value(true));
  pump();
  EXPECT_EQ(handlerCalls, 0);
  EXPECT_EQ(callback->callCount(), 0u);
}

TEST_F(HookClassTest, TheByJsClassAnswersAlikeUnderBothSelectorSets) {
  auto url = foundation::NSURL::URLWithString("https://example.com/");
  auto error = foundation::NSError::make("NSCocoaErrorDomain", 3010, "no push");
  struct Case {
    const char* selector;
    const char* byJsSelector;
    std::vector<objc::Value> args;
    objc::Value answer;
  };
  // Each case pairs a base selector with its ByJs selector, gives the arguments both receive and
  // gives the answer expected from both. An empty Value stands for a nil answer.
  const std::vector<Case> cases = {
      {"onCreate", "onCreateByJs", {}, {}},
      {"application:didFinishLaunchingWithOptions:",
       "applicationDidFinishLaunchingWithOptionsByJs::",
       {nullptr, nullptr},
       false},
      {"didRegisterForRemoteNotificationsWithDeviceToken:",
       "didRegisterForRemoteNotificationsByJs:",
       {objc::Bytes{1, 2}},
       {}},
      {"didFailToRegisterForRemoteNotificationsWithError:",
       "didFailToRegisterForRemoteNotificationsByJs:",
       {error},
       {}},
      {"didReceiveRemoteNotification:",
       "didReceiveRemoteNotificationByJs:",
       {objc::Dictionary{{"aps", "x"}}},
       {}},
      {"didReceiveLocalNotification:", "didReceiveLocalNotificationByJs:", {nullptr}, {}},
      {"application:handleOpenURL:", "applicationHandleOpenURLByJs::", {nullptr, url}, true},
      {"application:openURL:options:",
       "applicationOpenURLOptionsByJs:::",
       {nullptr, url, objc::Dictionary{}},
       false},
      {"applicationWillResignActive:", "applicationWillResignActiveByJs:", {nullptr}, {}},
      {"applicationDidBecomeActive:", "applicationDidBecomeActiveByJs:", {nullptr}, {}},
      {"applicationDidEnterBackground:", "applicationDidEnterBackgroundByJs:", {nullptr}, {}},
      {"applicationWillEnterForeground:", "applicationWillEnterForegroundByJs:", {nullptr}, {}},
      {"applicationMain:argv:", "applicationMainByJs::", {1, objc::Array{"lanthor"}}, {}},
      {"application:continueUserActivity:restorationHandler:",
       "applicationContinueUserActivityRestorationHandlerByJs:::",
       {nullptr, nullptr, nullptr},
       true},
  };
  auto& runtime = objc::Runtime::shared();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.selector);
    // Args views the case's vector, so one argument list serves all three sends.
    objc::Args args(c.args.data(), c.args.size());
    EXPECT_EQ(runtime.send(base, c.selector, args), c.answer);
    // The subclass answers the base selector through inheritance.
    EXPECT_EQ(runtime.send(byJs, c.selector, args), c.answer);  // inherited
    EXPECT_EQ(runtime.send(byJs, c.byJsSelector, args), c.answer);
    // The ByJs selectors exist only on the subclass.
    EXPECT_FALSE(objc::respondsToSelector(base, c.byJsSelector));
  }
  // Three lines come from the launch case, which is sent three times per loop (base, inherited,
  // ByJs); no other case writes to the console.
  EXPECT_EQ(consoleLines().size(), 3u);  // one launch line per launch call
}

TEST_F(HookClassTest, ArgumentsTheHookDoesNotUseNeverKeepTheRedirectFromTheGoogleClient) {
  startSignIn();
  auto redirect = GoogleSignInControl::authorizeInBrowser(kGoogleAccount);
  ASSERT_NE(redirect, nullptr);
  // An odd application and odd options: not read, so not refused.
  EXPECT_EQ(objc::send(byJs, "application:openURL:options:", "not an application", redirect, 42),
            objc::Value(true));
  EXPECT_FALSE(GoogleSignInControl::hasPendingSignIn());
  ASSERT_TRUE(pumpUntil([] { return firebase::FirebaseControl::pendingSignIns() == 1; }));
  firebase::FirebaseControl::answerSignIn({.user = kAda, .error = nullptr});
  ASSERT_TRUE(pumpUntil([&] { return answers.size() == 1; }));
  // Nor are the argument count (beyond 32 bits) and the restoration handler.
  EXPECT_TRUE(objc::send(base, "applicationMain:argv:", std::int64_t{4294967297}, "x").isNil());
  EXPECT_EQ(objc::send(byJs, "applicationContinueUserActivityRestorationHandlerByJs:::", 1, 2, 3),
            objc::Value(true));
}

// A URL given as text is refused. The message names the selector, position 2 counted from 1 and
// the name "url".
TEST_F(HookClassTest, AURLOfAnotherKindIsRefusedNamingTheSelector) {
  try {
    objc::send(base, "application:openURL:options:", nullptr, "https://example.com/", nullptr);
    ADD_FAILURE() << "not refused";
  } catch (const objc::ArgumentError& e) {
    EXPECT_STREQ(e.what(),
                 "application:openURL:options: argument 2 (url) must be an object of class NSURL, "
                 "not a text");
  }
}

TEST_F(HookClassTest, TheHostRelaysTheRedirectToTheHook) {
  // The host is set up with no modules and the ByJs hook class as its only hook, and load() must
  // answer an empty result.
  host::ModuleHost moduleHost(
      {.modules = {}, .hooks = {std::string(ZjSignInGooglePluginClassByJs::kClassName)}});
  EXPECT_TRUE(moduleHost.load().empty());
  startSignIn();
  auto redirect = GoogleSignInControl::authorizeInBrowser(kGoogleAccount);
  constexpr int kOpenURL = 5;
  // Relaying event 5 with the redirect and NSNull reaches the hook, which hands the redirect to
  // the Google client, so the pending sign-in clears.
  EXPECT_TRUE(moduleHost.relaySystemEvent(kOpenURL, objc::Array{redirect, objc::Null{}}));
  EXPECT_FALSE(GoogleSignInControl::hasPendingSignIn());
  ASSERT_TRUE(pumpUntil([] { return firebase::FirebaseControl::pendingSignIns() == 1; }));
  // An empty Firebase answer, with neither a user nor an error, still produces one sign-in answer.
  firebase::FirebaseControl::answerSignIn({});
  ASSERT_TRUE(pumpUntil([&] { return answers.size() == 1; }));
}

}  // namespace
}  // namespace keyfold::testing
