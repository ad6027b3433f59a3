/*
 * Checks the Firebase client through its API and control faces on a fixture with a pumped main
 * thread. The client is reset before and after each test, so no app, user or pending request
 * carries over. The tests cover the order rules enforced by FirebaseAssertion and the user kept on
 * the device. They also cover sign-ins and token requests that wait for an explicit answer and
 * complete on main, failed sign-outs, and reset dropping pending work.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/dispatch/main_queue.h"
#include "platform/firebase/auth.h"
#include "platform/firebase/firebase_app.h"
#include "platform/firebase/firebase_assertion.h"
#include "platform/firebase/firebase_control.h"
#include "platform/testing/main_thread_test.h"

namespace firebase {
namespace {

class FirebaseTest : public testing_support::MainThreadTest {
 protected:
  void SetUp() override {
    MainThreadTest::SetUp();
    FirebaseControl::reset();
  }
  void TearDown() override {
    FirebaseControl::reset();
    MainThreadTest::TearDown();
  }
};

const UserProfile kAda{.uid = "u-1", .displayName = "Ada", .email = "ada@example.com"};

TEST_F(FirebaseTest, AuthRefusesLoudlyBeforeTheDefaultAppIsConfigured) {
  EXPECT_EQ(FirebaseApp::app(), nullptr);
  // Without a default app, Auth::auth() throws rather than returning null.
  EXPECT_THROW(Auth::auth(), FirebaseAssertion);

  FirebaseApp::configure();
  ASSERT_NE(FirebaseApp::app(), nullptr);
  EXPECT_EQ(FirebaseApp::app()->name(), kFirebaseDefaultAppName);
  EXPECT_EQ(FirebaseApp::app()->options(), FirebaseControl::defaultBundleOptions());
  EXPECT_EQ(Auth::auth(), Auth::auth());
  // A second configure throws and is not counted, so configureCount stays 1.
  EXPECT_THROW(FirebaseApp::configure(), FirebaseAssertion);
  EXPECT_EQ(FirebaseControl::configureCount(), 1u);
}

TEST_F(FirebaseTest, ConfigureNeedsTheBundlesConfigurationFile) {
  FirebaseControl::setBundleOptions(std::nullopt);
  EXPECT_THROW(FirebaseApp::configure(), FirebaseAssertion);
  EXPECT_EQ(FirebaseApp::app(), nullptr);
}

TEST_F(FirebaseTest, TheUserKeptOnTheDeviceIsTheCurrentUser) {
  // The kept user is set before configure() and becomes the current user without any sign-in.
  FirebaseControl::setSignedInUser(kAda);
  FirebaseApp::configure();
  auto user = Auth::auth()->currentUser();
  ASSERT_NE(user, nullptr);
  EXPECT_EQ(user->uid(), "u-1");
  EXPECT_EQ(user->displayName(), "Ada");
  EXPECT_EQ(user->email(), "ada@example.com");
}

struct SignInOutcome {
  std::shared_ptr<AuthDataResult> result;
  foundation::Error error;
  bool onMainThread = false;
};

TEST_F(FirebaseTest, SignInWithACredentialWaitsForTheServiceAndAnswersOnTheMainThread) {
  FirebaseApp::configure();
  std::vector<SignInOutcome> outcomes;
  // A generic lambda, so it converts to the SignInCompletion std::function; it notes whether each
  // answer arrived on the main thread.
  auto record = [&](auto result, auto error) {
    outcomes.push_back({result, error, dispatch::isMainThread()});
  };
  // The request comes from another thread, yet its answer must still arrive on main.
  testing_support::runOnOtherThread([&] {
    Auth::auth()->signInWithCredential(GoogleAuthProvider::credentialWithIDToken("id", "access"),
                                       record);
  });
  ASSERT_EQ(FirebaseControl::signInCredentials().size(), 1u);
  const auto credential = FirebaseControl::signInCredentials()[0];
  EXPECT_EQ(credential->provider(), "google.com");
  EXPECT_EQ(credential->idToken(), "id");
  EXPECT_EQ(credential->accessToken(), "access");
  pump();
  // Even after pumping, no outcome exists until the service answers.
  EXPECT_TRUE(outcomes.empty());

  ASSERT_TRUE(FirebaseControl::answerSignIn({.user = kAda, .error = nullptr}));
  ASSERT_TRUE(pumpUntil([&] { return outcomes.size() == 1; }));
  EXPECT_TRUE(outcomes[0].onMainThread);
  ASSERT_NE(outcomes[0].result, nullptr);
  EXPECT_EQ(outcomes[0].result->user()->uid(), "u-1");
  // The result's user and the current user are the same object.
  EXPECT_EQ(Auth::auth()->currentUser(), outcomes[0].result->user());

  auto failure = foundation::NSError::make("FIRAuthErrorDomain", 17020, "network error");
  auto credential2 = GoogleAuthProvider::credentialWithIDToken("id2", "access2");
  Auth::auth()->signInWithCredential(credential2, record);
  Auth::auth()->signInWithCredential(credential2, record);
  // Oldest first: the first of the two requests gets the error, the second the empty answer, and
  // both give a null result.
  FirebaseControl::answerSignIn({.user = std::nullopt, .error = failure});
  FirebaseControl::answerSignIn({});
  ASSERT_TRUE(pumpUntil([&] { return outcomes.size() == 3; }));
  EXPECT_EQ(outcomes[1].result, nullptr);
  EXPECT_EQ(outcomes[1].error, failure);
  EXPECT_EQ(outcomes[2].result, nullptr);
  EXPECT_EQ(outcomes[2].error, nullptr);
  // Neither failed answer replaced the user from the first sign-in.
  EXPECT_EQ(Auth::auth()->currentUser()->uid(), "u-1");  // failures keep the user
  // All three sign-ins are answered, so a fourth answer finds none pending and returns false.
  EXPECT_FALSE(FirebaseControl::answerSignIn({}));
}

TEST_F(FirebaseTest, TokenRequestsGetTheServicesAnswerAsGiven) {
  FirebaseControl::setSignedInUser(kAda);
  FirebaseApp::configure();
  auto user = Auth::auth()->currentUser();
  auto failure = foundation::NSError::make("FIRAuthErrorDomain", 17011, "user not found");
  // All four combinations of token and error, each expected back unchanged.
  const TokenAnswer answers[] = {
      {"t1", nullptr}, {std::nullopt, failure}, {"t3", failure}, {std::nullopt, nullptr}};
  struct Seen {
    std::optional<std::string> token;
    foundation::Error error;
  };
  std::vector<Seen> seen;
  for (const auto& answer : answers) {
    user->getIDTokenForcingRefresh(true, [&](auto token, auto error) {
      EXPECT_TRUE(dispatch::isMainThread());
      seen.push_back({token, error});
    });
    // Each request is answered before the next is made, so exactly one is pending per round.
    EXPECT_EQ(FirebaseControl::pendingTokenRequests(), 1u);
    FirebaseControl::answerTokenRequest(answer);
  }
  ASSERT_TRUE(pumpUntil([&] { return seen.size() == 4; }));
  for (std::size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(seen[i].token, answers[i].token);
    EXPECT_EQ(seen[i].error, answers[i].error);
  }
  ASSERT_EQ(FirebaseControl::tokenRequests().size(), 4u);
  EXPECT_EQ(FirebaseControl::tokenRequests()[0].uid, "u-1");
  EXPECT_TRUE(FirebaseControl::tokenRequests()[0].forceRefresh);
}

TEST_F(FirebaseTest, AFailedSignOutKeepsTheUser) {
  FirebaseControl::setSignedInUser(kAda);
  FirebaseApp::configure();
  auto failure = foundation::NSError::make("FIRAuthErrorDomain", 17995, "keychain error");
  FirebaseControl::failNextSignOut(failure);
  foundation::Error error;
  // This call consumes the armed failure; the user stays signed in.
  EXPECT_FALSE(Auth::auth()->signOut(&error));
  EXPECT_EQ(error, failure);
  EXPECT_NE(Auth::auth()->currentUser(), nullptr);

  EXPECT_TRUE(Auth::auth()->signOut());
  EXPECT_EQ(Auth::auth()->currentUser(), nullptr);
  EXPECT_EQ(FirebaseControl::signOutCount(), 2u);
}

TEST_F(FirebaseTest, ResetDropsPendingRequestsUnanswered) {
  FirebaseApp::configure();
  bool answered = false;
  Auth::auth()->signInWithCredential(GoogleAuthProvider::credentialWithIDToken("i", "a"),
                                     [&](auto, auto) { answered = true; });
  // Reset drops the pending sign-in with its completion, so even after pumping the completion
  // never runs, and no default app is left.
  FirebaseControl::reset();
  EXPECT_EQ(FirebaseControl::pendingSignIns(), 0u);
  EXPECT_FALSE(FirebaseControl::answerSignIn({}));
  pump();
  EXPECT_FALSE(answered);
  EXPECT_EQ(FirebaseApp::app(), nullptr);
}

}  // namespace
}  // namespace firebase
