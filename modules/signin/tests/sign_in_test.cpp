/*
 * Calls the typed functions of sign_in.h directly from the main test thread, or from another
 * thread where the thread matters. The tests cover configuring the default Firebase app once
 * before any authentication, the current-user and ID-token answers, and the chain from Google
 * sign-in to Firebase credential to one answer. They also cover failure messages and console
 * lines, replacing the configuration, answering early without client work, signing out while
 * keeping the Google account, and overlapping first calls from several threads.
 */
#include "modules/signin/sign_in.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

#include "modules/signin/tests/sign_in_fixture.h"
#include "platform/dispatch/main_queue.h"
#include "platform/firebase/auth.h"
#include "platform/firebase/firebase_app.h"
#include "platform/googlesignin/gid_sign_in.h"

namespace keyfold::testing {
namespace {

using firebase::FirebaseControl;
using googlesignin::GIDSignIn;
using googlesignin::GoogleSignInControl;

struct Answer {
  // Also records whether the answer came on the main thread, since the sign-in answers must arrive
  // there.
  std::shared_ptr<SignInResult> result;
  bool onMainThread = false;
};

class SignInOperationsTest : public SignInTest {
 protected:
  // Each call builds its params record from the given client ID; an empty ID drives the missing-ID
  // answer.
  void startSignIn(const std::string& clientID = kClientID) {
    signIn(*SignInParams::build({{"serverClientId", clientID}}),
           [this](std::shared_ptr<SignInResult> result) {
             answers.push_back({std::move(result), dispatch::isMainThread()});
           });
  }
  bool waitForAnswers(std::size_t count) {
    // Runs main-thread work until enough answers arrive and returns false if they never do.
    return pumpUntil([&] { return answers.size() >= count; });
  }
  // Completes the Google sign-in; answers true once the Firebase sign-in it leads to is asked.
  bool completeGoogleSignIn() {
    // Completing the Google sign-in makes a Firebase sign-in request, which appears only after
    // main-thread work runs.
    GoogleSignInControl::completeSignIn(kGoogleAccount);
    return pumpUntil([] { return FirebaseControl::pendingSignIns() == 1; });
  }

  std::vector<Answer> answers;
};

TEST_F(SignInOperationsTest, IsSupportGMSTouchesNeitherClient) {
  EXPECT_TRUE(isSupportGMS());
  EXPECT_EQ(firebase::FirebaseApp::app(), nullptr);
  EXPECT_EQ(GIDSignIn::sharedInstance().configuration(), std::nullopt);
}

// Each case starts from a reset with no default app and shows the view controller again. Exactly
// one configuration must follow a single call.
TEST_F(SignInOperationsTest, EachFunctionButIsSupportGMSConfiguresTheDefaultAppAsAFirstCall) {
  struct Case {
    const char* name;
    std::function<void()> call;
  };
  const Case cases[] = {
      {"isLoggedIn", [] { isLoggedIn(); }},
      {"getCurrentUser", [] { getCurrentUser(); }},
      {"getIdToken", [] { getIdToken([](int, std::string) {}); }},
      {"signOut", [] { signOut(); }},
      {"signIn", [this] { startSignIn(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    resetStandIns();
    host::PlatformControl::setActiveViewController(shown);
    ASSERT_EQ(firebase::FirebaseApp::app(), nullptr);
    EXPECT_NO_THROW(c.call());
    EXPECT_NE(firebase::FirebaseApp::app(), nullptr);
    EXPECT_EQ(FirebaseControl::configureCount(), 1u);
  }
  // The signIn case leaves a Google sign-in pending; cancelling it lets it answer before the test
  // ends.
  GoogleSignInControl::cancelSignIn();
  ASSERT_TRUE(waitForAnswers(1));
}

TEST_F(SignInOperationsTest, CurrentUserIsReadAfterTheDefaultAppIsConfigured) {
  EXPECT_FALSE(isLoggedIn());
  // The count stays at 1 across later calls because configuration is skipped once the default app
  // exists.
  EXPECT_EQ(FirebaseControl::configureCount(), 1u);
  auto nobody = getCurrentUser();
  EXPECT_EQ(nobody->get(UserInfo::displayName), std::nullopt);
  EXPECT_EQ(nobody->get(UserInfo::email), std::nullopt);
  EXPECT_EQ(nobody->get(UserInfo::uid), std::nullopt);

  // A profile with only a uid gives nil for the name and email, not empty text.
  FirebaseControl::setSignedInUser(firebase::UserProfile{.uid = "bare"});
  auto bare = getCurrentUser();
  EXPECT_EQ(bare->get(UserInfo::uid), "bare");
  EXPECT_EQ(bare->get(UserInfo::displayName), std::nullopt);
  EXPECT_EQ(bare->get(UserInfo::email), std::nullopt);

  FirebaseControl::setSignedInUser(kAda);
  EXPECT_TRUE(isLoggedIn());
  auto ada = getCurrentUser();
  EXPECT_EQ(ada->get(UserInfo::displayName), "Ada Lovelace");
  EXPECT_EQ(ada->get(UserInfo::email), "ada@example.com");
  EXPECT_EQ(ada->get(UserInfo::uid), "fb-ada");
  EXPECT_EQ(FirebaseControl::configureCount(), 1u);
}

TEST_F(SignInOperationsTest, IdTokenWithNobodySignedInAnswersAtOnceAndRefreshesNothing) {
  std::vector<std::pair<int, std::string>> seen;
  getIdToken([&](int code, std::string token) { seen.emplace_back(code, token); });
  EXPECT_EQ(seen, (std::vector<std::pair<int, std::string>>{{-1, ""}}));
  EXPECT_EQ(FirebaseControl::configureCount(), 1u);  // configured before the user was read
  EXPECT_TRUE(FirebaseControl::tokenRequests().empty());
}

// A token wins over an error, so "t1" or "t3" gives code 0. An error alone gives (-1, ""), and
// neither gives no answer at all.
TEST_F(SignInOperationsTest, IdTokenAnswersFromTheForcedRefresh) {
  FirebaseControl::setSignedInUser(kAda);
  auto failure = foundation::NSError::make("FIRAuthErrorDomain", 17020, "network error");
  struct Case {
    const char* name;
    firebase::TokenAnswer refresh;
    std::optional<std::pair<int, std::string>> answer;
  };
  const Case cases[] = {
      {"token", {"t1", nullptr}, std::pair{0, "t1"}},
      {"error", {std::nullopt, failure}, std::pair{-1, ""}},
      {"token with an error", {"t3", failure}, std::pair{0, "t3"}},
      {"neither", {std::nullopt, nullptr}, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The lambda captures held by value, so the use count falls back to 1 only once the module has
    // released the callback.
    auto held = std::make_shared<int>(0);  // stands for what the callback holds
    std::optional<std::pair<int, std::string>> seen;
    bool onMain = false;
    getIdToken([&, held](int code, std::string token) {
      seen.emplace(code, token);
      onMain = dispatch::isMainThread();
    });
    // Pumping before the refresh is answered shows the callback waits for the refresh.
    pump();
    EXPECT_FALSE(seen.has_value());  // held until the refresh completes
    ASSERT_TRUE(FirebaseControl::tokenRequests().back().forceRefresh);
    FirebaseControl::answerTokenRequest(c.refresh);
    // Waits for the release in every case, including the one with no answer, where it is the only
    // sign that the call is over.
    pumpUntil([&] { return held.use_count() == 1; });  // released after the answer, or without
    EXPECT_EQ(seen, c.answer);
    // Only a delivered answer sets onMain, and a delivered answer always comes on the main thread.
    EXPECT_EQ(onMain, c.answer.has_value());
  }
}

TEST_F(SignInOperationsTest, SignInChainsGoogleIntoFirebaseAndAnswersSuccessOnce) {
  // The call comes from another thread, yet the Google sign-in has already started when
  // runOnOtherThread returns.
  testing_support::runOnOtherThread([&] { startSignIn(); });
  ASSERT_EQ(GoogleSignInControl::signInStarts().size(), 1u);
  const auto start = GoogleSignInControl::signInStarts().at(0);
  // Equality with a configuration built from the client ID alone shows that no other field was
  // set.
  EXPECT_EQ(start.configuration, googlesignin::GIDConfiguration(kClientID));  // nothing else set
  EXPECT_EQ(start.presenter, shown);
  EXPECT_EQ(FirebaseControl::configureCount(), 1u);

  ASSERT_TRUE(completeGoogleSignIn());
  // The Firebase credential carries the Google account's ID token and access token under the
  // "google.com" provider.
  const auto credential = FirebaseControl::signInCredentials().at(0);
  EXPECT_EQ(credential->provider(), "google.com");
  EXPECT_EQ(credential->idToken(), "google-id-token");
  EXPECT_EQ(credential->accessToken(), "google-access-token");
  // Nothing is answered until Firebase answers.
  EXPECT_TRUE(answers.empty());

  FirebaseControl::answerSignIn({.user = kAda, .error = nullptr});
  ASSERT_TRUE(waitForAnswers(1));
  // Lets any further answer arrive, so the size check proves there was exactly one.
  pumpUntilIdle();
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_TRUE(answers[0].onMainThread);
  const auto& result = *answers[0].result;
  EXPECT_EQ(result.get(SignInResult::code), objc::Value(0));
  EXPECT_EQ(result.get(SignInResult::msg), "success");
  EXPECT_EQ(result.get(SignInResult::errCode), std::nullopt);
  ASSERT_NE(result.get(SignInResult::user), nullptr);
  EXPECT_EQ(result.get(SignInResult::user)->get(UserInfo::uid), "fb-ada");
  EXPECT_EQ(result.get(SignInResult::user)->get(UserInfo::displayName), "Ada Lovelace");
  EXPECT_TRUE(isLoggedIn());
  EXPECT_TRUE(consoleLines().empty());
}

TEST_F(SignInOperationsTest, AFailedGoogleSignInAnswersItsDescriptionWithoutConsoleLine) {
  auto offline = foundation::NSError::make("NSURLErrorDomain", -1009, "The Internet is offline.");
  auto noIdToken = kGoogleAccount;
  noIdToken.idToken.reset();
  struct Case {
    const char* name;
    std::function<void()> userDoes;
    std::string msg;
  };
  // A Google error's description becomes msg, a cancel answers the cancel description, and an
  // account without an ID token answers kGoogleSignInFailed.
  const Case cases[] = {
      {"failure", [&] { GoogleSignInControl::failSignIn(offline); }, "The Internet is offline."},
      {"cancel", [] { GoogleSignInControl::cancelSignIn(); },
       "The user canceled the sign-in flow."},
      {"no ID token", [&] { GoogleSignInControl::completeSignIn(noIdToken); }, kGoogleSignInFailed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    answers.clear();
    startSignIn();
    c.userDoes();
    ASSERT_TRUE(waitForAnswers(1));
    const auto& result = *answers[0].result;
    EXPECT_EQ(result.get(SignInResult::code), objc::Value(-1));
    EXPECT_EQ(result.get(SignInResult::msg), c.msg);
    EXPECT_EQ(result.get(SignInResult::user), nullptr);
    EXPECT_EQ(result.get(SignInResult::errCode), std::nullopt);
  }
  // Firebase is never asked when the Google step fails, and these failures write no console line.
  EXPECT_TRUE(FirebaseControl::signInCredentials().empty());
  EXPECT_TRUE(consoleLines().empty());
}

TEST_F(SignInOperationsTest, AFailedFirebaseSignInIsLoggedAndAnswered) {
  auto failure = foundation::NSError::make("FIRAuthErrorDomain", 17020, "Network error.");
  startSignIn();
  ASSERT_TRUE(completeGoogleSignIn());
  FirebaseControl::answerSignIn({.user = std::nullopt, .error = failure});
  ASSERT_TRUE(waitForAnswers(1));
  EXPECT_EQ(answers[0].result->get(SignInResult::code), objc::Value(-1));
  EXPECT_EQ(answers[0].result->get(SignInResult::msg), "Network error.");
  EXPECT_EQ(answers[0].result->get(SignInResult::user), nullptr);

  startSignIn();
  ASSERT_TRUE(completeGoogleSignIn());
  // Neither a user nor an error answers "user is null" and logs "signIn <null>"; a real error is
  // logged by its full description.
  FirebaseControl::answerSignIn({});
  ASSERT_TRUE(waitForAnswers(2));
  EXPECT_EQ(answers[1].result->get(SignInResult::code), objc::Value(-1));
  EXPECT_EQ(answers[1].result->get(SignInResult::msg), "user is null");

  EXPECT_EQ(consoleLines(),
            (std::vector<std::string>{
                "signIn Error Domain=FIRAuthErrorDomain Code=17020 \"Network error.\"",
                "signIn <null>"}));
  EXPECT_FALSE(isLoggedIn());
}

// Each sign-in sets its own client ID before starting, and the shared instance keeps the last one.
TEST_F(SignInOperationsTest, EverySignInReplacesTheGoogleConfigurationBeforeItStarts) {
  startSignIn("first.apps.googleusercontent.com");
  GoogleSignInControl::cancelSignIn();
  ASSERT_TRUE(waitForAnswers(1));
  startSignIn("second.apps.googleusercontent.com");
  auto starts = GoogleSignInControl::signInStarts();
  ASSERT_EQ(starts.size(), 2u);
  EXPECT_EQ(starts[0].configuration.clientID, "first.apps.googleusercontent.com");
  EXPECT_EQ(starts[1].configuration.clientID, "second.apps.googleusercontent.com");
  EXPECT_EQ(GIDSignIn::sharedInstance().configuration()->clientID,
            "second.apps.googleusercontent.com");
  GoogleSignInControl::cancelSignIn();
  ASSERT_TRUE(waitForAnswers(2));
}

TEST_F(SignInOperationsTest, WithoutClientIdOrViewControllerTheGoogleClientIsNotTouched) {
  // An empty client ID counts as missing. A nil view controller answers kNoViewController.
  startSignIn("");
  host::PlatformControl::setActiveViewController(nullptr);
  startSignIn();
  // Both answers arrive before signIn returns, with no pumping, and the Google configuration stays
  // unset.
  ASSERT_EQ(answers.size(), 2u);  // at once, on the caller's thread
  EXPECT_EQ(answers[0].result->get(SignInResult::code), objc::Value(-1));
  EXPECT_EQ(answers[0].result->get(SignInResult::msg), "serverClientId is required");
  EXPECT_EQ(answers[1].result->get(SignInResult::code), objc::Value(-1));
  EXPECT_EQ(answers[1].result->get(SignInResult::msg), kNoViewController);
  EXPECT_EQ(GIDSignIn::sharedInstance().configuration(), std::nullopt);
  EXPECT_TRUE(GoogleSignInControl::signInStarts().empty());
}

TEST_F(SignInOperationsTest, SignOutLeavesTheGoogleAccountAndLogsOnlyAFailure) {
  startSignIn();
  ASSERT_TRUE(completeGoogleSignIn());
  FirebaseControl::answerSignIn({.user = kAda, .error = nullptr});
  ASSERT_TRUE(waitForAnswers(1));
  auto googleUser = GIDSignIn::sharedInstance().currentUser();
  ASSERT_NE(googleUser, nullptr);

  FirebaseControl::failNextSignOut(
      foundation::NSError::make("FIRAuthErrorDomain", 17995, "Keychain error."));
  // A failed sign-out leaves the Firebase user signed in and writes only the console line.
  signOut();
  EXPECT_TRUE(isLoggedIn());
  EXPECT_EQ(
      consoleLines(),
      (std::vector<std::string>{
          "Error signing out: Error Domain=FIRAuthErrorDomain Code=17995 \"Keychain error.\""}));

  signOut();
  EXPECT_FALSE(isLoggedIn());
  EXPECT_EQ(getCurrentUser()->get(UserInfo::uid), std::nullopt);
  EXPECT_EQ(consoleLines().size(), 1u);
  // A successful sign-out clears only Firebase; the Google user and configuration are unchanged.
  EXPECT_EQ(GIDSignIn::sharedInstance().currentUser(), googleUser);
  EXPECT_EQ(GIDSignIn::sharedInstance().configuration()->clientID, kClientID);
}

TEST_F(SignInOperationsTest, FirstCallsFromSeveralThreadsAtOnceConfigureTheAppOnce) {
  constexpr int kThreads = 8;
  std::atomic<int> ready{0};
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    // Each thread spins until all eight are ready, so the first calls overlap. None may throw, and
    // the app is configured once.
    threads.emplace_back([&] {
      ++ready;
      while (ready.load() < kThreads) {
      }
      try {
        isLoggedIn();
      } catch (...) {
        ++failures;
      }
    });
  }
  for (auto& thread : threads)
    thread.join();
  EXPECT_EQ(failures.load(), 0);
  EXPECT_EQ(FirebaseControl::configureCount(), 1u);
}

}  // namespace
}  // namespace keyfold::testing
