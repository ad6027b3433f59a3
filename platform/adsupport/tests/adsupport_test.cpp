#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/adsupport/adsupport_control.h"
#include "platform/adsupport/identifier_manager.h"
#include "platform/adsupport/tracking_manager.h"
#include "platform/foundation/log.h"
#include "platform/objc/runtime.h"
#include "platform/testing/main_thread_test.h"
#include "platform/uikit/operating_system.h"

namespace adsupport {
namespace {

// A fixed identifier, set in SetUp, so expectations compare against a known value instead of the
// random one reset() installs.
const foundation::UUID kIdentifier =
    *foundation::UUID::parse("E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
constexpr const char* kZeros = "00000000-0000-0000-0000-000000000000";

// What each completion heard, and on which thread.
struct Answers {
  std::mutex mutex;  // guards statuses and threads
  std::vector<ATTrackingManagerAuthorizationStatus> statuses;
  std::vector<std::thread::id> threads;

  // The completion captures this, so the Answers must outlive every completion it hands out.
  ATTrackingManager::CompletionHandler completion() {
    return [this](ATTrackingManagerAuthorizationStatus status) {
      std::lock_guard lock(mutex);
      statuses.push_back(status);
      threads.push_back(std::this_thread::get_id());
    };
  }
};

class AdSupportTest : public testing_support::MainThreadTest {
 protected:
  // Order matters: reset() waits for leftover completions and installs a fresh random identifier,
  // which the next line then replaces.
  void SetUp() override {
    MainThreadTest::SetUp();
    uikit::OperatingSystem::reset();
    AdSupportControl::reset();
    AdSupportControl::setAdvertisingIdentifier(kIdentifier);
  }
  void TearDown() override {
    AdSupportControl::reset();
    uikit::OperatingSystem::reset();
    MainThreadTest::TearDown();
  }
  static std::string identifierText() {
    return ASIdentifierManager::sharedManager()->advertisingIdentifier()->UUIDString();
  }
};

TEST_F(AdSupportTest, IdentifierIsZeroUntilTrackingIsAuthorisedFromSystem14On) {
  struct Case {
    const char* version;
    ATTrackingManagerAuthorizationStatus status;
    std::string expected;
  };
  const std::string id = kIdentifier.uuidString();
  // 14.0 with status 0 gives zeros. On 17.2 only status 3 gives the identifier. On 13.7 the status
  // is ignored.
  for (const auto& c : std::vector<Case>{{"14.0", 0, kZeros},
                                         {"17.2", 1, kZeros},
                                         {"17.2", 2, kZeros},
                                         {"17.2", 3, id},
                                         {"17.2", 4, kZeros},
                                         {"13.7", 0, id},
                                         {"13.7", 2, id}}) {
    uikit::OperatingSystem::setSystemVersion(c.version);
    AdSupportControl::setTrackingAuthorizationStatus(c.status);
    EXPECT_EQ(identifierText(), c.expected) << c.version << " status " << c.status;
  }
}

TEST_F(AdSupportTest, TrackingManagerIsAbsentBeforeSystem14) {
  uikit::OperatingSystem::setSystemVersion("13.7");
  // Both calls throw before counting anything, which is why trackingRequests stays at zero.
  EXPECT_THROW(ATTrackingManager::trackingAuthorizationStatus(), objc::UnrecognizedSelector);
  EXPECT_THROW(ATTrackingManager::requestTrackingAuthorizationWithCompletionHandler({}),
               objc::UnrecognizedSelector);
  EXPECT_EQ(AdSupportControl::trackingRequests(), 0u);
}

TEST_F(AdSupportTest, OnePromptAnswersEveryWaitingRequestOnASystemThread) {
  Answers answers;
  ATTrackingManager::requestTrackingAuthorizationWithCompletionHandler(answers.completion());
  // A request from another thread joins the same prompt instead of showing a second one.
  testing_support::runOnOtherThread([&] {
    ATTrackingManager::requestTrackingAuthorizationWithCompletionHandler(answers.completion());
  });
  // An empty completion counts as a request but is skipped when the answer arrives.
  ATTrackingManager::requestTrackingAuthorizationWithCompletionHandler({});
  EXPECT_TRUE(AdSupportControl::isPromptShowing());
  EXPECT_EQ(AdSupportControl::promptsShown(), 1u);
  EXPECT_EQ(AdSupportControl::trackingRequests(), 3u);
  EXPECT_EQ(ATTrackingManager::trackingAuthorizationStatus(),
            ATTrackingManagerAuthorizationStatusNotDetermined);
  {
    std::lock_guard lock(answers.mutex);
    EXPECT_TRUE(answers.statuses.empty());  // nothing answers before the user does
  }

  AdSupportControl::answerPrompt(ATTrackingManagerAuthorizationStatusAuthorized);
  AdSupportControl::waitForCompletions();
  EXPECT_FALSE(AdSupportControl::isPromptShowing());
  EXPECT_EQ(ATTrackingManager::trackingAuthorizationStatus(),
            ATTrackingManagerAuthorizationStatusAuthorized);
  std::lock_guard lock(answers.mutex);
  // There are two entries for three requests, because the empty completion from the third request
  // never runs.
  EXPECT_EQ(answers.statuses, (std::vector<ATTrackingManagerAuthorizationStatus>{3, 3}));
  for (auto thread : answers.threads)
    EXPECT_NE(thread, std::this_thread::get_id());
}

TEST_F(AdSupportTest, DecidedStatusAnswersWithoutPrompt) {
  AdSupportControl::setTrackingAuthorizationStatus(ATTrackingManagerAuthorizationStatusDenied);
  Answers answers;
  // With Denied already decided, the request is answered directly on a system thread without any
  // prompt.
  ATTrackingManager::requestTrackingAuthorizationWithCompletionHandler(answers.completion());
  AdSupportControl::waitForCompletions();
  EXPECT_EQ(AdSupportControl::promptsShown(), 0u);
  std::lock_guard lock(answers.mutex);
  EXPECT_EQ(answers.statuses, std::vector<ATTrackingManagerAuthorizationStatus>{2});
  EXPECT_NE(answers.threads.at(0), std::this_thread::get_id());
}

TEST_F(AdSupportTest, PromptAnswersAreCheckedAndACompletionThatThrowsIsContained) {
  foundation::LogCapture log;
  // No request has been made yet, so no prompt shows and the answer is refused.
  EXPECT_THROW(AdSupportControl::answerPrompt(ATTrackingManagerAuthorizationStatusDenied),
               std::logic_error);
  ATTrackingManager::requestTrackingAuthorizationWithCompletionHandler(
      [](ATTrackingManagerAuthorizationStatus) { throw std::runtime_error("bad handler"); });
  // Each invalid answer, including the unnamed 7, is rejected before the state is touched, so the
  // prompt keeps showing.
  for (auto answer :
       {ATTrackingManagerAuthorizationStatusNotDetermined,
        ATTrackingManagerAuthorizationStatusRestricted, ATTrackingManagerAuthorizationStatus{7}}) {
    EXPECT_THROW(AdSupportControl::answerPrompt(answer), std::invalid_argument);
  }
  EXPECT_TRUE(AdSupportControl::isPromptShowing());
  AdSupportControl::answerPrompt(ATTrackingManagerAuthorizationStatusDenied);
  // The throwing completion runs on a system thread that catches and logs it, so the status still
  // becomes Denied and the wait returns.
  AdSupportControl::waitForCompletions();
  EXPECT_EQ(ATTrackingManager::trackingAuthorizationStatus(),
            ATTrackingManagerAuthorizationStatusDenied);
  EXPECT_EQ(log.lines(),
            std::vector<std::string>{"ATTrackingManager: a completion handler threw: bad handler"});
}

TEST_F(AdSupportTest, ReachableThroughTheObjectRuntime) {
  std::atomic<int> heard{-1};
  auto block = objc::Block::make([&](objc::Args args) {
    heard = static_cast<int>(args[0].longLongValue());
    return objc::Value();
  });
  objc::sendClass("ATTrackingManager", "requestTrackingAuthorizationWithCompletionHandler:", block);
  EXPECT_EQ(objc::sendClass("ATTrackingManager", "trackingAuthorizationStatus"),
            objc::Value(std::uint64_t{0}));
  AdSupportControl::answerPrompt(ATTrackingManagerAuthorizationStatusAuthorized);
  AdSupportControl::waitForCompletions();
  EXPECT_EQ(heard.load(), 3);

  // The status is Authorized by now, so the identifier comes back ungated whatever system version
  // reset() left in place.
  auto manager = objc::sendClass("ASIdentifierManager", "sharedManager").asObject();
  auto identifier = objc::send(manager, "advertisingIdentifier").as<foundation::NSUUID>();
  ASSERT_TRUE(identifier);
  EXPECT_EQ(identifier->uuid(), kIdentifier);
  EXPECT_THROW(objc::sendClass("ATTrackingManager",
                               "requestTrackingAuthorizationWithCompletionHandler:", "no block"),
               objc::TypeError);
}

}  // namespace
}  // namespace adsupport
