/*
 * Tests PhoneHintResult as a record: building it from its three keys, the key and kind checks when
 * it is made from a script JSON object, the outcome of a write by key, and its registration as a
 * runtime class with getters, setters and keyed subscripts.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "host/script_json_object.h"
#include "modules/phonehint/phone_hint_result.h"
#include "platform/objc/runtime.h"

namespace dialmark {
namespace {

using Result = PhoneHintResult;

TEST(PhoneHintResult, BuiltFromItsThreeKeysHoldsExactlyThoseValues) {
  auto record = Result::build({{"code", -2}, {"phoneNumber", ""}, {"message", "x"}});
  EXPECT_EQ(record->get(Result::code), objc::Value(-2));
  EXPECT_EQ(record->get(Result::phoneNumber), "");
  EXPECT_EQ(record->get(Result::message), "x");
  EXPECT_EQ(record->declaredFieldNames(),
            (std::vector<std::string>{"code", "phoneNumber", "message"}));
}

struct ConstructionCase {
  const char* name;
  objc::Dictionary entries;
  bool made;
};

// Each case is turned into a script JSON object and read with fromJSON. A missing key, text for
// code, or a number or null for text is refused; an extra key and a double for code are accepted.
TEST(PhoneHintResult, ConstructionNeedsEveryKeyWithItsOwnKind) {
  const ConstructionCase cases[] = {
      {"no phoneNumber", {{"code", -2}, {"message", "x"}}, false},
      {"no message", {{"code", -2}, {"phoneNumber", ""}}, false},
      {"no code", {{"phoneNumber", ""}, {"message", "x"}}, false},
      {"code as text", {{"code", "-2"}, {"phoneNumber", ""}, {"message", "x"}}, false},
      {"number as phoneNumber", {{"code", -2}, {"phoneNumber", 5}, {"message", "x"}}, false},
      {"null message", {{"code", -2}, {"phoneNumber", ""}, {"message", objc::Null{}}}, false},
      {"extra key", {{"code", -2}, {"phoneNumber", ""}, {"message", "x"}, {"country", "NZ"}}, true},
      {"code as double", {{"code", -2.0}, {"phoneNumber", ""}, {"message", "x"}}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto json = host::ScriptJSONObject::make(c.entries);
    if (c.made) {
      auto record = Result::fromJSON(*json);
      // An accepted extra key such as country is dropped, so the record has no value for it
      // afterwards.
      EXPECT_EQ(record->valueForKey("country"), std::nullopt);
    } else {
      EXPECT_THROW(Result::fromJSON(*json), records::RecordError);
    }
  }
}

TEST(PhoneHintResult, KeyWritesAreCaseSensitiveAndChecked) {
  auto record = Result::build({{"code", -2}, {"phoneNumber", ""}, {"message", "x"}});

  // Key lookup is exact: PhoneNumber with a capital P matches no field, so the write is ignored
  // and the field keeps its value.
  EXPECT_TRUE(record->setValueForKey("PhoneNumber", objc::Value("+64 21 000")).ignored());
  EXPECT_EQ(record->get(Result::phoneNumber), "");

  // A known key given the wrong kind is rejected and leaves the old text in place.
  EXPECT_TRUE(record->setValueForKey("message", objc::Value(7)).rejected());
  EXPECT_EQ(record->get(Result::message), "x");

  EXPECT_TRUE(record->setValueForKey("phoneNumber", objc::Value("+64 21 000")).stored());
  EXPECT_EQ(record->valueForKey("phoneNumber"), objc::Value("+64 21 000"));
}

TEST(PhoneHintResult, IsARecordClassOfTheObjectRuntime) {
  auto& runtime = objc::Runtime::shared();
  ASSERT_TRUE(runtime.hasClass("TsqSDKModulesVeltoPhoneHintPhoneHintResult"));
  EXPECT_TRUE(runtime.conformsToProtocol(Result::kClassName, "ScriptRecord"));
  EXPECT_EQ(runtime.superclassOf(Result::kClassName), "NSObject");

  auto record = runtime.createInstance(Result::kClassName);
  ASSERT_NE(std::dynamic_pointer_cast<Result>(record), nullptr);
  // A record made by the runtime's factory starts with no field set, so a getter answers nil until
  // its setter has run.
  EXPECT_TRUE(objc::send(record, "code").isNil());  // a fresh record is empty
  objc::send(record, "setCode:", -2);
  objc::send(record, "setPhoneNumber:", "");
  objc::send(record, "setMessage:", "m");
  EXPECT_EQ(objc::send(record, "code"), objc::Value(-2));
  EXPECT_EQ(objc::send(record, "phoneNumber"), objc::Value(""));
  EXPECT_EQ(objc::send(record, "objectForKeyedSubscript:", "message"), objc::Value("m"));
}

}  // namespace
}  // namespace dialmark
