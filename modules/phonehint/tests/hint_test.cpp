/*
 * Tests the answers of the hint functions, called typed and through the entry class by selector.
 * Hint support is false across device idioms and system versions. A request answers its callback
 * once, before returning and on the caller's thread, with a new fixed record each time. A missing
 * or wrong callback raises an ArgumentError that names what was passed.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "modules/phonehint/entry_class.h"
#include "modules/phonehint/phone_hint.h"
#include "modules/phonehint/tests/phonehint_test.h"
#include "platform/host/control.h"
#include "platform/objc/argument_error.h"
#include "platform/objc/runtime.h"

namespace dialmark {
namespace {

constexpr const char* kEntry = "TsqSDKModulesVeltoPhoneHintIndexTarvik";
// Written out in full rather than taken from the header constant, so any change to the message
// text makes the comparison fail.
const std::string kMessage =
    "Phone Number Hint popup is not supported on iOS. Use markTelephoneField + system AutoFill "
    "instead.";

// An ASSERT in here returns only from this helper, so a failed check ends the helper's remaining
// checks but not the calling test.
void expectFixedAnswer(const std::shared_ptr<PhoneHintResult>& result) {
  ASSERT_NE(result, nullptr);
  auto code = result->get(PhoneHintResult::code);
  ASSERT_TRUE(code.has_value());
  EXPECT_EQ(code->kind(), objc::Kind::Signed);  // a whole number
  EXPECT_EQ(code->asSigned(), -2);
  EXPECT_EQ(result->get(PhoneHintResult::phoneNumber), "");
  EXPECT_EQ(result->get(PhoneHintResult::message), kMessage);
}

using testing::PhoneHintTest;

TEST_F(PhoneHintTest, HintIsNotSupportedOnAnyDeviceOrSystem) {
  for (auto idiom : {uikit::UIUserInterfaceIdiomPhone, uikit::UIUserInterfaceIdiomPad}) {
    for (const char* version : {"15.0", "17.4", "26.4"}) {
      uikit::OperatingSystem::setUserInterfaceIdiom(idiom);
      uikit::OperatingSystem::setSystemVersion(version);
      EXPECT_FALSE(isPhoneHintSupported());
      EXPECT_EQ(objc::sendClass(kEntry, "s_isPhoneHintSupportedByJs"), objc::Value(false));
    }
  }
}

TEST_F(PhoneHintTest, TypedRequestAnswersOnceBeforeReturning) {
  std::vector<std::shared_ptr<PhoneHintResult>> answers;
  // The answers are collected rather than checked inside the lambda, so the size check right after
  // the call shows the callback ran exactly once and already.
  requestPhoneHint([&](std::shared_ptr<PhoneHintResult> result) { answers.push_back(result); });
  ASSERT_EQ(answers.size(), 1u);
  expectFixedAnswer(answers[0]);
}

TEST_F(PhoneHintTest, ScriptGetsOneRecordAtOnceOnItsOwnThreadEveryTime) {
  auto callback = host::RecordingScriptCallback::make();
  objc::sendClass(kEntry, "s_requestPhoneHintByJs:", callback);
  ASSERT_EQ(callback->callCount(), 1u);  // before the class method returned

  // From another thread the answer comes on that thread, as fixed as the first.
  std::thread::id caller;
  testing_support::runOnOtherThread([&] {
    caller = std::this_thread::get_id();
    objc::sendClass(kEntry, "s_requestPhoneHintByJs:", callback);
    EXPECT_EQ(callback->callCount(), 2u);
  });

  auto calls = callback->calls();
  ASSERT_EQ(calls.size(), 2u);
  // The first request came from the test thread, which the fixture makes the main thread.
  EXPECT_TRUE(calls[0].onMainThread);
  EXPECT_EQ(calls[1].thread, caller);
  for (const auto& call : calls) {
    ASSERT_EQ(call.values.size(), 1u);
    expectFixedAnswer(call.values[0].as<PhoneHintResult>());
  }
  // Each answer is a record of its own, which the host then owns.
  EXPECT_NE(calls[0].values[0].as<PhoneHintResult>(), calls[1].values[0].as<PhoneHintResult>());
}

TEST_F(PhoneHintTest, EntryClassIsPlainAndRejectsAWrongCallbackClearly) {
  auto& runtime = objc::Runtime::shared();
  EXPECT_EQ(runtime.superclassOf(kEntry), "NSObject");
  auto entry = runtime.createInstance(kEntry);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->className(), kEntry);

  // A callback is what the hint answers through: none at all is refused like a wrong one.
  struct Case {
    objc::Value callback;
    const char* actual;
  };
  // Each value's description ends the expected message, so the three cases also check how the
  // refusal names what it got.
  const Case cases[] = {{objc::Value(), "nothing"},
                        {objc::Value(objc::Null{}), "null"},
                        {objc::Value("not a callback"), "a text"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.actual);
    EXPECT_THAT(
        [&] { objc::sendClass(kEntry, "s_requestPhoneHintByJs:", c.callback); },
        ::testing::ThrowsMessage<objc::ArgumentError>(::testing::StrEq(
            std::string("requestPhoneHint: argument 1 (callback) must be a function, not ") +
            c.actual)));
  }
}

}  // namespace
}  // namespace dialmark
