#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "modules/records/tests/sample_records.h"
#include "platform/foundation/error.h"
#include "platform/host/recording_callbacks.h"
#include "platform/objc/runtime.h"

namespace records::testing {
namespace {

std::shared_ptr<Sample> newSample() {
  return std::dynamic_pointer_cast<Sample>(
      objc::Runtime::shared().createInstance(Sample::kClassName));
}

TEST(RecordClass, IsARegisteredScriptRecordMadeByNameWithInitAndInitJSON) {
  auto& runtime = objc::Runtime::shared();
  EXPECT_TRUE(runtime.conformsToProtocol(Sample::kClassName, "ScriptRecord"));
  EXPECT_EQ(runtime.superclassOf(Sample::kClassName), "NSObject");

  auto record = newSample();
  ASSERT_NE(record, nullptr);
  auto json = host::ScriptJSONObject::make({{"title", "t"}, {"count", 2}});
  EXPECT_EQ(objc::send(record, "init:", json).as<Sample>(), record);
  EXPECT_EQ(record->get(Sample::title), "t");
  EXPECT_EQ(record->get(Sample::count), objc::Value(2));

  // A failed construction answers nil and leaves the record as it was.
  EXPECT_TRUE(objc::send(record, "init:", host::ScriptJSONObject::make({{"count", 1}})).isNil());
  EXPECT_TRUE(objc::send(record, "init:", objc::Dictionary{{"title", "t"}}).isNil());
  EXPECT_TRUE(objc::send(record, "init:", objc::Value()).isNil());
  EXPECT_EQ(record->get(Sample::title), "t");

  EXPECT_EQ(objc::send(record, "init").as<Sample>(), record);
  EXPECT_EQ(record->get(Sample::title), std::nullopt);
}

TEST(RecordClass, KeyedSubscriptsReadAndWriteWithChecks) {
  auto record = Sample::build({{"title", "t"}});
  EXPECT_EQ(objc::send(record, "objectForKeyedSubscript:", "title"), objc::Value("t"));
  EXPECT_TRUE(objc::send(record, "objectForKeyedSubscript:", "count").isNil());
  EXPECT_TRUE(objc::send(record, "objectForKeyedSubscript:", "extra").isNil());

  EXPECT_TRUE(objc::send(record, "setObject:forKeyedSubscript:", 5, "count").isNil());
  EXPECT_EQ(record->get(Sample::count), objc::Value(5));
  EXPECT_TRUE(objc::send(record, "setObject:forKeyedSubscript:", "x", "Count").isNil());

  // A rejected write answers an error saying why; the field keeps its value.
  auto error =
      objc::send(record, "setObject:forKeyedSubscript:", "six", "count").as<foundation::NSError>();
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(error->domain(), kKeyWriteErrorDomain);
  EXPECT_EQ(error->localizedDescription(), "TestRecordsSample: expected number, got text");
  EXPECT_EQ(record->get(Sample::count), objc::Value(5));
  // nil stands for no value: it empties an optional field.
  EXPECT_TRUE(objc::send(record, "setObject:forKeyedSubscript:", nullptr, "count").isNil());
  EXPECT_EQ(record->get(Sample::count), std::nullopt);
  EXPECT_THROW(objc::send(record, "objectForKeyedSubscript:", 3), objc::TypeError);
}

TEST(RecordClass, PropertiesReadAndWriteFieldsWithoutChecksButOfTheirKind) {
  auto record = newSample();
  auto inner = Inner::make();
  EXPECT_TRUE(objc::send(record, "title").isNil());
  objc::send(record, "setTitle:", "t");
  objc::send(record, "setCount:", 1.5);
  objc::send(record, "setInner:", inner);
  EXPECT_EQ(objc::send(record, "title"), objc::Value("t"));
  EXPECT_EQ(objc::send(record, "count"), objc::Value(1.5));
  EXPECT_EQ(objc::send(record, "inner").as<Inner>(), inner);
  objc::send(record, "setTitle:", nullptr);  // a required field may be emptied directly
  EXPECT_EQ(record->get(Sample::title), std::nullopt);
  EXPECT_THROW(objc::send(record, "setCount:", "1"), objc::TypeError);
  EXPECT_THROW(objc::send(record, "setInner:", Sample::make()), objc::TypeError);
  EXPECT_EQ(record->get(Sample::count), objc::Value(1.5));
}

TEST(RecordClass, ClosurePropertiesHandBlocksInAndOut) {
  auto record = newSample();
  EXPECT_TRUE(objc::send(record, "done").isNil());

  std::vector<objc::Value> blockSaw;
  auto block = objc::Block::make([&](objc::Args args) {
    blockSaw.push_back(objc::arg(args, 0));
    return objc::Value();
  });
  objc::send(record, "setDone:", block);
  auto inner = Inner::make();
  auto closure = record->get(Sample::done);
  ASSERT_NE(closure, nullptr);
  EXPECT_EQ(closure->signature(), "(Inner) -> ()");
  (*closure)(inner);
  ASSERT_EQ(blockSaw.size(), 1u);
  EXPECT_EQ(blockSaw[0].as<Inner>(), inner);

  // Reading gives a new block over the stored closure.
  std::vector<std::shared_ptr<Inner>> closureSaw;
  record->set(Sample::done,
              Sample::done.wrap([&](std::shared_ptr<Inner> r) { closureSaw.push_back(r); }));
  auto out = objc::send(record, "done").as<objc::Block>();
  ASSERT_NE(out, nullptr);
  (*out)(inner);
  EXPECT_EQ(closureSaw, (std::vector<std::shared_ptr<Inner>>{inner}));
  EXPECT_THROW((*out)("not a record"), objc::TypeError);

  objc::send(record, "setDone:", nullptr);
  EXPECT_EQ(record->get(Sample::done), nullptr);
  EXPECT_THROW(objc::send(record, "setDone:", host::RecordingScriptCallback::make()),
               objc::TypeError);
}

TEST(RecordClass, AKeyOnlyFieldHasNoPropertyButAnswersByKey) {
  auto record = Sample::build({{"title", "t"}});
  EXPECT_FALSE(objc::respondsToSelector(record, "fail"));
  EXPECT_FALSE(objc::respondsToSelector(record, "setFail:"));
  auto closure = Sample::fail.wrap([](objc::Value) {});
  EXPECT_TRUE(objc::send(record, "setObject:forKeyedSubscript:", closure, "fail").isNil());
  // A key read hands the closure out as it is, not as a block.
  EXPECT_EQ(objc::send(record, "objectForKeyedSubscript:", "fail").as<host::ScriptClosure>(),
            closure);
}

TEST(OptionsClass, HostFillsPropertiesBySelectorAndEntriesBuildTheRecord) {
  auto& runtime = objc::Runtime::shared();
  EXPECT_FALSE(runtime.conformsToProtocol(SampleJSONObject::kClassName, "ScriptRecord"));
  auto options = std::dynamic_pointer_cast<SampleJSONObject>(
      runtime.createInstance(SampleJSONObject::kClassName));
  ASSERT_NE(options, nullptr);
  EXPECT_FALSE(objc::respondsToSelector(options, "objectForKeyedSubscript:"));
  EXPECT_FALSE(objc::respondsToSelector(options, "init:"));
  EXPECT_EQ(options->entries(), (objc::Dictionary{{"title", nullptr}, {"onDone", nullptr}}));

  auto callback = host::RecordingScriptCallback::make();
  objc::send(options, "setTitle:", "t");
  objc::send(options, "setOnDone:", callback);
  EXPECT_EQ(objc::send(options, "title"), objc::Value("t"));
  EXPECT_EQ(options->get(SampleJSONObject::title), "t");
  EXPECT_EQ(options->get(SampleJSONObject::onDone), callback);
  EXPECT_THROW(objc::send(options, "setTitle:", 1), objc::TypeError);
  EXPECT_THROW(objc::send(options, "setOnDone:", "f"), objc::TypeError);

  objc::Dictionary entries = options->entries();
  entries.erase("onDone");
  EXPECT_EQ(Sample::build(entries)->get(Sample::title), "t");

  objc::send(options, "init");
  EXPECT_EQ(options->get(SampleJSONObject::title), std::nullopt);
  EXPECT_THROW(Sample::build(options->entries()), RecordError);  // unset required option
}

}  // namespace
}  // namespace records::testing
