/*
 * Tests Record<Derived> on the sample classes Sample and Inner: construction from JSON objects and
 * the builder, the validated key write and in-place modify, key reads and name iteration, and
 * typed field access. Sample declares title, count, inner, done and fail in that order. Title is
 * required, inner holds an Inner record, and done and fail hold closures of different signatures,
 * with fail key-only. Most tests build a fresh record per case, so values from one case do not
 * carry into the next.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "modules/records/tests/sample_records.h"
#include "platform/host/recording_callbacks.h"

namespace records::testing {
namespace {

// One row: entries become a ScriptJSONObject, and succeeds says whether fromJSON returns or throws
// RecordError.
struct ConstructionCase {
  const char* name;
  objc::Dictionary entries;
  bool succeeds;
};

// Kinds are never converted: the numeric text "5" fails for count, while true passes because
// NSNumber carries bools as numbers. Inner takes only an Inner instance, not a JSON object,
// dictionary or Sample. Done refuses a closure with the same parameter type but signature text
// "(Other) -> ()". Null and nil count as no value, and keys match exactly, so "Count" is just
// another undeclared key.
TEST(RecordConstruction, TakesOnlyPresentValuesOfTheFieldsKindAndNeedsRequiredKeys) {
  auto inner = Inner::make();
  auto otherClosure = std::make_shared<Closure<void(std::shared_ptr<Inner>)>>(
      "(Other) -> ()", [](std::shared_ptr<Inner>) {});
  const ConstructionCase cases[] = {
      {"required key missing", {{"count", 1}}, false},
      {"required key holding null", {{"title", objc::Null{}}}, false},
      {"required key alone", {{"title", "t"}}, true},
      {"text field given a number", {{"title", 5}}, false},
      {"number field given a numeric text", {{"title", "t"}, {"count", "5"}}, false},
      {"a bool is a number, as NSNumber carries it", {{"title", "t"}, {"count", true}}, true},
      {"record field given a JSON object",
       {{"title", "t"}, {"inner", host::ScriptJSONObject::make({{"name", "n"}})}},
       false},
      {"record field given a dictionary",
       {{"title", "t"}, {"inner", objc::Dictionary{{"name", "n"}}}},
       false},
      {"record field given a record of another class",
       {{"title", "t"}, {"inner", Sample::build({{"title", "x"}})}},
       false},
      {"record field given its record", {{"title", "t"}, {"inner", inner}}, true},
      {"closure field given another signature", {{"title", "t"}, {"done", otherClosure}}, false},
      {"closure field given a script callback",
       {{"title", "t"}, {"done", host::RecordingScriptCallback::make()}},
       false},
      {"closure field given a text", {{"title", "t"}, {"fail", "f"}}, false},
      {"nil and null are no value",
       {{"title", "t"}, {"count", objc::Null{}}, {"inner", nullptr}},
       true},
      {"undeclared keys are ignored", {{"title", "t"}, {"Count", "x"}, {"extra", 1}}, true},
  };
  for (const auto& c : cases) {
    // Labels any failed expectation with the case name, since every case shares the same two
    // expectations.
    SCOPED_TRACE(c.name);
    auto json = host::ScriptJSONObject::make(c.entries);
    if (c.succeeds) {
      EXPECT_NO_THROW(Sample::fromJSON(*json));
    } else {
      EXPECT_THROW(Sample::fromJSON(*json), RecordError);
    }
  }
}

// A stored value comes back as it went in: the same Inner and closure objects. The undeclared
// "extra" is dropped, so the description lists only the four set fields, in declaration order.
TEST(RecordConstruction, StoresValuesUnchangedAndLeavesOthersEmpty) {
  auto inner = Inner::build({{"name", "n"}});
  std::vector<std::string> seen;
  auto done =
      Sample::done.wrap([&](std::shared_ptr<Inner> r) { seen.push_back(*r->get(Inner::name)); });
  auto record = Sample::fromJSON(*host::ScriptJSONObject::make(
      {{"title", "t"}, {"count", 7u}, {"inner", inner}, {"done", done}, {"extra", "x"}}));
  EXPECT_EQ(record->get(Sample::title), "t");
  EXPECT_EQ(record->get(Sample::count), objc::Value(7u));
  EXPECT_EQ(record->get(Sample::inner), inner);  // that very record
  EXPECT_EQ(record->get(Sample::done), done);
  EXPECT_EQ(record->get(Sample::fail), nullptr);
  (*record->get(Sample::done))(inner);
  EXPECT_EQ(seen, std::vector<std::string>{"n"});
  EXPECT_EQ(record->description(),
            "<TestRecordsSample: title = t; count = 7; inner = "
            "<TestRecordsInner: name = n>; done = " +
                done->description() + ">");
}

// The two message sources: missingKeyMessage for an absent required key, and wrongKindMessage,
// which appends the key to the host's reason.
TEST(RecordConstruction, FailureNamesTheClassAndKey) {
  try {
    Sample::fromJSON(*host::ScriptJSONObject::make({}));
    FAIL() << "constructed without its required key";
  } catch (const RecordError& e) {
    EXPECT_EQ(std::string(e.what()), "TestRecordsSample: required key \"title\" is missing");
  }
  try {
    Sample::build({{"title", "t"}, {"count", "5"}});
    FAIL() << "constructed from a text for a number";
  } catch (const RecordError& e) {
    EXPECT_EQ(std::string(e.what()),
              "TestRecordsSample: expected number, got text for key \"count\"");
  }
}

// A nil pair is no value, so count and inner stay empty; Inner::build({}) succeeding shows that
// Inner's name is optional.
TEST(RecordBuilder, NilPairsLeaveFieldsEmpty) {
  auto record = Sample::build({{"title", "t"}, {"count", nullptr}, {"inner", nullptr}});
  EXPECT_EQ(record->get(Sample::title), "t");
  EXPECT_EQ(record->get(Sample::count), std::nullopt);
  EXPECT_EQ(record->get(Sample::inner), nullptr);
  auto empty = Inner::build({});
  EXPECT_EQ(empty->get(Inner::name), std::nullopt);
}

struct KeyWriteCase {
  const char* name;
  const char* key;
  std::optional<objc::Value> value;
  KeyWrite::Outcome outcome;
  std::optional<objc::Value> after;  // the value of `readBack` (else `key`) afterwards
  // Lets a case read a different key than the one it wrote, as the case-mismatch row does.
  const char* readBack = nullptr;
};

TEST(RecordKeyWrite, ChecksByStatusKeepsRejectedAndIgnoresUnknownKeys) {
  auto inner = Inner::make();
  auto closure = Sample::done.wrap([](std::shared_ptr<Inner>) {});
  auto failClosure = Sample::fail.wrap([](objc::Value) {});
  using O = KeyWrite::Outcome;
  // Every row starts from title "old" and count 3. The required title refuses both no value and
  // nil and keeps "old", while the optional count takes no value as a Stored empty. Writes under
  // "Title" or "extra" are Ignored. A closure must match the field's signature, and the key-only
  // fail field can still be written by key.
  const KeyWriteCase cases[] = {
      {"required field takes its kind", "title", objc::Value("new"), O::Stored, objc::Value("new")},
      {"required field refuses no value", "title", std::nullopt, O::Rejected, objc::Value("old")},
      {"required field refuses nil", "title", objc::Value(), O::Rejected, objc::Value("old")},
      {"required field refuses a number", "title", objc::Value(1), O::Rejected, objc::Value("old")},
      {"key differing in case is ignored", "Title", objc::Value("new"), O::Ignored,
       objc::Value("old"), "title"},
      {"undeclared key is ignored", "extra", objc::Value("new"), O::Ignored, std::nullopt},
      {"optional field empties on no value", "count", std::nullopt, O::Stored, std::nullopt},
      {"optional field refuses a text", "count", objc::Value("9"), O::Rejected, objc::Value(3)},
      {"record field refuses a JSON object", "inner", objc::Value(host::ScriptJSONObject::make({})),
       O::Rejected, std::nullopt},
      {"record field takes its record", "inner", objc::Value(inner), O::Stored, objc::Value(inner)},
      {"closure field takes its closure", "done", objc::Value(closure), O::Stored,
       objc::Value(closure)},
      {"closure field refuses another signature", "done", objc::Value(failClosure), O::Rejected,
       std::nullopt},
      {"key-only closure field takes its closure", "fail", objc::Value(failClosure), O::Stored,
       objc::Value(failClosure)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto record = Sample::build({{"title", "old"}, {"count", 3}});
    KeyWrite write = record->setValueForKey(c.key, c.value);
    EXPECT_EQ(write.outcome, c.outcome);
    // A reason is present exactly when the write was rejected.
    EXPECT_EQ(write.rejected(), !write.reason.empty());
    EXPECT_EQ(record->valueForKey(c.readBack ? c.readBack : c.key), c.after);
  }
}

TEST(RecordKeyWrite, ModifyInPlaceWritesBackThroughTheCheckAlsoWhenAbandoned) {
  auto record = Sample::build({{"title", "old"}, {"count", 1}});
  record->modifyValueForKey("count", [](std::optional<objc::Value>& v) { v = 2; });
  EXPECT_EQ(record->get(Sample::count), objc::Value(2));
  // The text "two" is rejected, so count keeps the 2 stored by the previous write.
  EXPECT_TRUE(record->modifyValueForKey("count", [](auto& v) { v = "two"; }).rejected());
  EXPECT_EQ(record->get(Sample::count), objc::Value(2));
  // The change throws after altering the value; the altered "changed" is still written back
  // through the check before the exception leaves.
  EXPECT_THROW(record->modifyValueForKey("title",
                                         [](std::optional<objc::Value>& v) {
                                           v = "changed";
                                           throw std::runtime_error("abandoned");
                                         }),
               std::runtime_error);
  EXPECT_EQ(record->get(Sample::title), "changed");
  // Typed modify, without checks; dereferencing t relies on title holding a value here.
  record->modify(Sample::title, [](std::optional<std::string>& t) { *t += "!"; });
  EXPECT_EQ(record->get(Sample::title), "changed!");
}

TEST(RecordKeys, ReadGivesFieldValuesAndIterationGivesNamesInOrderThenEnds) {
  auto record = Sample::build({{"title", "t"}, {"count", 0}});
  EXPECT_EQ(record->valueForKey("title"), objc::Value("t"));
  EXPECT_EQ(record->valueForKey("count"), objc::Value(0));
  // An empty field and an undeclared key both read as none.
  EXPECT_EQ(record->valueForKey("inner"), std::nullopt);
  EXPECT_EQ(record->valueForKey("extra"), std::nullopt);
  host::FieldIterator names = record->makeIterator();
  std::vector<std::string> seen;
  while (auto name = names.next())
    seen.push_back(*name);
  // Iteration gives every declared name in declaration order, empty fields included, and next
  // keeps answering none after the end.
  EXPECT_EQ(seen, (std::vector<std::string>{"title", "count", "inner", "done", "fail"}));
  EXPECT_EQ(names.next(), std::nullopt);
  EXPECT_EQ(record->underestimatedCount(), 0u);
}

TEST(RecordFields, TypedWritesReplaceAndEmpty) {
  auto record = Sample::make();
  EXPECT_EQ(record->get(Sample::title), std::nullopt);  // fresh: every field empty
  record->set(Sample::title, "a");
  record->set(Sample::count, 4);
  record->set(Sample::title, std::nullopt);
  EXPECT_EQ(record->get(Sample::title), std::nullopt);
  EXPECT_EQ(record->get(Sample::count), objc::Value(4));
  // A typed write of a text Value to the number field throws objc::TypeError instead of storing
  // it.
  EXPECT_THROW(record->set(Sample::count, objc::Value("4")), objc::TypeError);
}

}  // namespace
}  // namespace records::testing
