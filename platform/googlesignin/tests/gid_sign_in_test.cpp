/*
 * Exercises the sign-in client together with its control face on a main-thread test fixture. Each
 * test starts from cleared process-wide state, starts sign-ins whose completions append to
 * `answers`, drives the browser's side through GoogleSignInControl and pumps the main loop until
 * the expected answers arrive. The cases cover rejected starts, answers on the main thread, a
 * missing ID token, failure and cancellation, a second start while one is pending, which redirect
 * URLs handleURL accepts, fixed states and codes, and reset.
 */
#include "platform/googlesignin/gid_sign_in.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/dispatch/main_queue.h"
#include "platform/foundation/url.h"
#include "platform/googlesignin/sign_in_control.h"
#include "platform/testing/main_thread_test.h"
#include "platform/uikit/view_controller.h"

namespace googlesignin {
namespace {

constexpr const char* kClientID = "123-abc.apps.googleusercontent.com";
// The reversed form of kClientID, and so the redirect scheme of every sign-in started with it.
constexpr const char* kScheme = "com.googleusercontent.apps.123-abc";

struct Answer {
  std::shared_ptr<const GIDSignInResult> result;
  foundation::Error error;
  // Captured when the completion runs, to check that answers arrive on the main thread.
  bool onMainThread = false;
};

class GIDSignInTest : public testing_support::MainThreadTest {
 protected:
  // The client's state is process-wide, so it is cleared both before and after each test to keep
  // tests from seeing one another's sign-ins.
  void SetUp() override {
    MainThreadTest::SetUp();
    GoogleSignInControl::reset();
  }
  void TearDown() override {
    GoogleSignInControl::reset();
    MainThreadTest::TearDown();
  }

  GIDSignIn& client() { return GIDSignIn::sharedInstance(); }

  // Starts a sign-in whose answers land in `answers`.
  void startSignIn(const char* clientID = kClientID) {
    client().setConfiguration(GIDConfiguration(clientID));
    // The completion appends to the fixture's `answers`; the tests read them only after pumping
    // the main loop.
    client().signInWithPresentingViewController(presenter, [this](auto result, auto error) {
      answers.push_back({result, error, dispatch::isMainThread()});
    });
  }

  bool waitForAnswers(std::size_t count) {
    // Used under ASSERT_TRUE, so an answer that never arrives stops the test.
    return pumpUntil([&] { return answers.size() >= count; });
  }

  std::shared_ptr<uikit::UIViewController> presenter = std::make_shared<uikit::UIViewController>();
  std::vector<Answer> answers;
};

const GoogleAccount kAccount{.userID = "g-1",
                             .email = "ada@example.com",
                             .name = "Ada",
                             .idToken = "id-token",
                             .accessToken = "access-token"};

TEST(ReversedClientID, ReversesTheDotSeparatedParts) {
  EXPECT_EQ(reversedClientID(kClientID), kScheme);
  EXPECT_EQ(reversedClientID("single"), "single");
  // The empty part between two dots survives and stays in the middle.
  EXPECT_EQ(reversedClientID("a..b"), "b..a");
}

TEST_F(GIDSignInTest, StartNeedsAClientIdentifierAndAViewController) {
  // The first start has no configuration at all, the next an empty client ID, and the last a null
  // presenter. None of them leaves a start or a pending sign-in behind.
  EXPECT_THROW(client().signInWithPresentingViewController(presenter, [](auto, auto) {}),
               std::invalid_argument);
  client().setConfiguration(GIDConfiguration(""));
  EXPECT_THROW(client().signInWithPresentingViewController(presenter, [](auto, auto) {}),
               std::invalid_argument);
  client().setConfiguration(GIDConfiguration(kClientID));
  EXPECT_THROW(client().signInWithPresentingViewController(nullptr, [](auto, auto) {}),
               std::invalid_argument);
  EXPECT_FALSE(GoogleSignInControl::hasPendingSignIn());
  EXPECT_TRUE(GoogleSignInControl::signInStarts().empty());
}

TEST_F(GIDSignInTest, SignInStaysPendingUntilTheUserCompletesItThenAnswersOnTheMainThread) {
  // Starting off the main thread shows that the answer still arrives on the main thread; the pump
  // then shows nothing answers until the user acts.
  testing_support::runOnOtherThread([&] { startSignIn(); });
  pump();
  EXPECT_TRUE(answers.empty());
  ASSERT_EQ(GoogleSignInControl::signInStarts().size(), 1u);
  EXPECT_EQ(GoogleSignInControl::signInStarts()[0].configuration, GIDConfiguration(kClientID));
  EXPECT_EQ(GoogleSignInControl::signInStarts()[0].presenter, presenter);

  ASSERT_TRUE(GoogleSignInControl::completeSignIn(kAccount));
  ASSERT_TRUE(waitForAnswers(1));
  const Answer& answer = answers[0];
  EXPECT_TRUE(answer.onMainThread);
  EXPECT_EQ(answer.error, nullptr);
  ASSERT_NE(answer.result, nullptr);
  const auto& user = answer.result->user();
  EXPECT_EQ(user->userID(), "g-1");
  EXPECT_EQ(user->profile().email(), "ada@example.com");
  EXPECT_EQ(user->profile().name(), "Ada");
  EXPECT_EQ(user->idToken()->tokenString(), "id-token");
  EXPECT_EQ(user->accessToken()->tokenString(), "access-token");
  // The result's user and the current user are the same object.
  EXPECT_EQ(client().currentUser(), user);
  EXPECT_FALSE(GoogleSignInControl::hasPendingSignIn());
  EXPECT_FALSE(GoogleSignInControl::completeSignIn(kAccount));  // nothing pending any more

  client().signOut();
  EXPECT_EQ(client().currentUser(), nullptr);
}

TEST_F(GIDSignInTest, UserMayYieldNoIdTokenFailOrCancel) {
  GoogleAccount noIdToken = kAccount;
  noIdToken.idToken.reset();
  startSignIn();
  GoogleSignInControl::completeSignIn(noIdToken);
  ASSERT_TRUE(waitForAnswers(1));
  EXPECT_EQ(answers[0].result->user()->idToken(), nullptr);
  EXPECT_EQ(answers[0].result->user()->accessToken()->tokenString(), "access-token");

  auto failure = foundation::NSError::make("NSURLErrorDomain", -1009, "offline");
  // Each earlier sign-in was taken out of the state at once, so each new start is accepted even
  // while earlier answers are still queued.
  startSignIn();
  GoogleSignInControl::failSignIn(failure);
  startSignIn();
  GoogleSignInControl::cancelSignIn();
  ASSERT_TRUE(waitForAnswers(3));
  EXPECT_EQ(answers[1].result, nullptr);
  EXPECT_EQ(answers[1].error, failure);
  EXPECT_EQ(answers[2].result, nullptr);
  EXPECT_EQ(answers[2].error->domain(), kGIDSignInErrorDomain);
  EXPECT_EQ(answers[2].error->code(), kGIDSignInErrorCodeCanceled);
  EXPECT_EQ(answers[2].error->localizedDescription(), "The user canceled the sign-in flow.");
}

TEST_F(GIDSignInTest, ASecondSignInWhileOneIsPendingFailsAndTheFirstGoesOn) {
  startSignIn();
  // This start fails, but its configuration has already replaced the client's. answers[0] is its
  // error, since the first sign-in has not finished.
  startSignIn("456-def.apps.googleusercontent.com");
  ASSERT_TRUE(waitForAnswers(1));
  EXPECT_EQ(answers[0].error->code(), kGIDSignInErrorCodeUnknown);
  EXPECT_EQ(client().configuration(), GIDConfiguration("456-def.apps.googleusercontent.com"));
  // The pending sign-in keeps the redirect of the configuration it started with.
  auto redirect = GoogleSignInControl::authorizeInBrowser(kAccount);
  ASSERT_NE(redirect, nullptr);
  // The scheme belongs to the first client ID, not the current configuration.
  EXPECT_EQ(redirect->scheme(), kScheme);
  EXPECT_TRUE(client().handleURL(redirect));
  ASSERT_TRUE(waitForAnswers(2));
  EXPECT_NE(answers[1].result, nullptr);
}

TEST_F(GIDSignInTest, HandleURLTakesOnlyThePendingSignInsOwnRedirect) {
  auto url = [](const std::string& text) { return foundation::NSURL::URLWithString(text); };
  // Nothing is pending yet, so even a well-formed redirect is refused.
  EXPECT_FALSE(client().handleURL(url(std::string(kScheme) + ":/oauth2callback?state=s&code=c")));
  EXPECT_FALSE(client().handleURL(nullptr));

  startSignIn();
  auto redirect = GoogleSignInControl::authorizeInBrowser(kAccount);
  ASSERT_NE(redirect, nullptr);
  const std::string query = *redirect->query();
  // The entries fail different checks: the scheme, the path, the scheme again (https), the state,
  // and a URL with no query at all.
  const std::vector<std::pair<const char*, std::string>> foreign = {
      {"another app's scheme", "com.example.app:/oauth2callback?" + query},
      {"another path", std::string(kScheme) + ":/other?" + query},
      {"a web URL", "https://example.com/oauth2callback?" + query},
      {"another sign-in's state", std::string(kScheme) + ":/oauth2callback?state=x&code=c"},
      {"no code", std::string(kScheme) + ":/oauth2callback"},
  };
  for (const auto& [name, text] : foreign) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(client().handleURL(url(text)));
  }
  // The pump confirms that none of the refused URLs posted an answer.
  pump();
  EXPECT_TRUE(answers.empty());
  EXPECT_TRUE(GoogleSignInControl::hasPendingSignIn());

  // The scheme is compared without regard to case, as URL schemes are.
  auto upper = url("COM.GOOGLEUSERCONTENT.APPS.123-ABC:/oauth2callback?" + query);
  EXPECT_TRUE(client().handleURL(upper));
  // The first redirect emptied the pending sign-in, so the same URL no longer matches.
  EXPECT_FALSE(client().handleURL(redirect));  // answered already
  ASSERT_TRUE(waitForAnswers(1));
  EXPECT_EQ(answers[0].result->user()->userID(), "g-1");
}

TEST_F(GIDSignInTest, AFixedStateAndCodeMakeTheSameRedirectEveryTime) {
  // '&' would split the query, so the state is rejected.
  EXPECT_THROW(GoogleSignInControl::setSignInState("a&b"), std::invalid_argument);
  GoogleSignInControl::setSignInState("state-1");
  startSignIn();
  // A space is not an unreserved character.
  EXPECT_THROW(GoogleSignInControl::authorizeInBrowser(kAccount, "c d"), std::invalid_argument);
  auto redirect = GoogleSignInControl::authorizeInBrowser(kAccount, "code-1");
  ASSERT_NE(redirect, nullptr);
  // A fixed state plus a given code make the whole redirect predictable.
  EXPECT_EQ(redirect->absoluteString(),
            std::string(kScheme) + ":/oauth2callback?state=state-1&code=code-1");
  EXPECT_TRUE(client().handleURL(redirect));
  ASSERT_TRUE(waitForAnswers(1));
  EXPECT_EQ(answers[0].result->user()->userID(), "g-1");

  // Back to random states: the old redirect no longer matches a new sign-in.
  GoogleSignInControl::setSignInState(std::nullopt);
  startSignIn();
  // The new sign-in carries a random state, so the redirect with "state-1" is refused.
  EXPECT_FALSE(client().handleURL(redirect));
  // Cancelling ends the sign-in, giving the second answer.
  EXPECT_TRUE(GoogleSignInControl::cancelSignIn());
  ASSERT_TRUE(waitForAnswers(2));
}

TEST_F(GIDSignInTest, ResetDropsAPendingSignInWithoutAnswering) {
  std::weak_ptr<uikit::UIViewController> held = presenter;
  startSignIn();
  presenter.reset();
  // Both the pending sign-in and the recorded SignInStart hold the presenter.
  EXPECT_FALSE(held.expired());  // the client holds its presenter while pending
  GoogleSignInControl::reset();
  // reset released every reference the client held, without posting an answer.
  EXPECT_TRUE(held.expired());
  pump();
  EXPECT_TRUE(answers.empty());
  EXPECT_EQ(client().configuration(), std::nullopt);
}

}  // namespace
}  // namespace googlesignin
