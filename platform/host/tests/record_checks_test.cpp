/*
 * Checks the checks a script record runs when a value is put into a typed field, plus reading and
 * iterating a record's declared fields. checkFieldValue handles required fields and
 * checkOptionalFieldValue optional ones; each returns a FieldCheck with an accepted flag, the
 * accepted value and a reason for refusal. TestResult is the sample record, with declared fields
 * code, msg, child and done.
 */
#include <gtest/gtest.h>

#include "host/script_json_object.h"
#include "host/script_record.h"
#include "platform/host/recording_callbacks.h"
#include "platform/host/tests/test_classes.h"
#include "platform/objc/block.h"

namespace host {
namespace {

using testing::TestClosure;
using testing::TestResult;

// The signature TestClosure is made with; a closure field accepts only a closure whose signature
// is equal to this text.
constexpr const char* kDone = "(TestResult) -> ()";

// The expected outcome of the required checker and of the optional checker for one value and field
// type.
struct CheckCase {
  const char* name;
  FieldType type;
  std::optional<objc::Value> value;
  bool requiredAccepts;
  bool optionalAccepts;
};

TEST(FieldChecks, AcceptExactlyTheTypesKindWithoutConversion) {
  auto record = std::make_shared<TestResult>();
  auto otherRecord = std::make_shared<TestResult>();
  auto closure = std::make_shared<TestClosure>(kDone);
  // Text is never converted to a number, but a bool counts as a number. A record must be of the
  // named class, and JSON objects, dictionaries, script callbacks and blocks are neither records
  // nor closures. Absence, nil and Null all count as no value: a required field refuses it and an
  // optional one accepts it without storing anything.
  const CheckCase cases[] = {
      {"text takes a text", FieldType::text(), objc::Value("hi"), true, true},
      {"text refuses a number", FieldType::text(), objc::Value(5), false, false},
      {"number refuses a numeric text", FieldType::number(), objc::Value("5"), false, false},
      {"number takes a signed number", FieldType::number(), objc::Value(-1), true, true},
      {"number takes an unsigned number", FieldType::number(), objc::Value(7u), true, true},
      {"number takes a double", FieldType::number(), objc::Value(2.5), true, true},
      {"number takes a bool, as NSNumber does", FieldType::number(), objc::Value(true), true, true},
      {"no value", FieldType::text(), std::nullopt, false, true},
      {"nil is no value", FieldType::number(), objc::Value(), false, true},
      {"null is no value", FieldType::text(), objc::Value(objc::Null{}), false, true},
      {"record of its class", FieldType::record("TestResult"), objc::Value(otherRecord), true,
       true},
      {"record of another class", FieldType::record("UserInfo"), objc::Value(otherRecord), false,
       false},
      {"a JSON object is no record", FieldType::record("TestResult"),
       objc::Value(ScriptJSONObject::make({{"code", 0}})), false, false},
      {"a dictionary is no record", FieldType::record("TestResult"),
       objc::Value(objc::Dictionary{{"code", 0}}), false, false},
      {"closure of the same signature", FieldType::closure(kDone), objc::Value(closure), true,
       true},
      {"closure of another signature", FieldType::closure("(Any) -> ()"), objc::Value(closure),
       false, false},
      {"a script callback is no closure", FieldType::closure(kDone),
       objc::Value(RecordingScriptCallback::make()), false, false},
      {"a block is no closure", FieldType::closure(kDone),
       objc::Value(objc::Block::make([](objc::Args) { return objc::Value(); })), false, false},
      {"a text is no closure", FieldType::closure(kDone), objc::Value("f"), false, false},
  };
  // The optional flag, as a record passes it for a required field, checks the same.
  for (const auto& c : cases)
    for (const FieldType& type : {c.type, c.type.madeOptional()}) {
      // Every case also runs with the type made optional, to show the flag on the type changes
      // neither checker.
      SCOPED_TRACE(std::string(c.name) + (type.optional ? " (made optional)" : ""));
      FieldCheck required = checkFieldValue(*record, c.value, type);
      FieldCheck optional = checkOptionalFieldValue(*record, c.value, type);
      EXPECT_EQ(required.accepted, c.requiredAccepts) << required.reason;
      EXPECT_EQ(optional.accepted, c.optionalAccepts) << optional.reason;
      // A refusal carries no value and a non-empty reason; accepting a real value returns that
      // same value, and accepting no value returns nothing.
      for (const FieldCheck* check : {&required, &optional}) {
        if (!check->accepted) {
          EXPECT_FALSE(check->value.has_value());
          EXPECT_FALSE(check->reason.empty());
        } else if (c.value && !c.value->isNil() && !c.value->isNull()) {
          EXPECT_EQ(check->value, c.value);  // the very value, objects by identity
        } else {
          EXPECT_FALSE(check->value.has_value());
        }
      }
    }
}

TEST(FieldChecks, RejectionNamesTheRecordTheTypeAndWhatCame) {
  TestResult record;
  // Reasons read "<record class>: expected <type>, got <what came>".
  EXPECT_EQ(checkFieldValue(record, objc::Value("5"), FieldType::number()).reason,
            "TestResult: expected number, got text");
  EXPECT_EQ(checkFieldValue(record, std::nullopt, FieldType::text()).reason,
            "TestResult: expected text, got no value");
  auto closure = std::make_shared<TestClosure>("(Any) -> ()");
  EXPECT_EQ(checkOptionalFieldValue(record, objc::Value(closure), FieldType::closure(kDone)).reason,
            "TestResult: expected closure (TestResult) -> (), got closure (Any) -> ()");
}

TEST(ReadField, GivesDeclaredFieldsOnlyMatchedExactly) {
  TestResult record;
  // Only declared fields with a non-nil value are read, with keys matched exactly; "extra" is
  // stored but not declared.
  record.fields.set("code", 0);
  record.fields.set("msg", objc::Value());
  record.fields.set("extra", "stored but not declared");
  EXPECT_EQ(readField(record, "code"), objc::Value(0));
  EXPECT_EQ(readField(record, "msg"), std::nullopt);    // nil entry
  EXPECT_EQ(readField(record, "child"), std::nullopt);  // empty field
  EXPECT_EQ(readField(record, "Code"), std::nullopt);   // keys are case-sensitive
  EXPECT_EQ(readField(record, "extra"), std::nullopt);
}

TEST(FieldIteratorTest, GivesTheDeclaredNamesInOrderThenNothing) {
  TestResult record;
  FieldIterator names = makeFieldIterator(record);
  std::vector<std::string> seen;
  // next() yields each declared name in order, then no value, and stays at no value when called
  // again.
  while (auto name = names.next())
    seen.push_back(*name);
  EXPECT_EQ(seen, (std::vector<std::string>{"code", "msg", "child", "done"}));
  EXPECT_EQ(names.next(), std::nullopt);
}

}  // namespace
}  // namespace host
