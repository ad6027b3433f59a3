// The chooser's records as the host sees them: construction, key access and the closure
// properties that hand blocks in and out.

#include <gtest/gtest.h>

#include "host/script_json_object.h"
#include "modules/docchooser/choose_file.h"
#include "modules/docchooser/chooser_records.h"
#include "platform/host/recording_callbacks.h"
#include "platform/objc/runtime.h"

namespace sieveport::testing {
namespace {

using Options = ChooseFileOptions;
using Result = ChooseFileResult;

std::shared_ptr<Result> sampleResult() {
  // The smallest valid result: all three keys are required, as the test below shows.
  return Result::build({{"size", 0}, {"path", "file://"}, {"name", ""}});
}

// Answers a choice with path "/p" and size 1.
void answer(const Options& options) {
  answerChoice(options, "/p", 1);
}

TEST(ChooseFileRecordsTest, OptionsTakeOnlyClosuresOfTheirOwnType) {
  // Built from empty JSON: neither closure is set.
  auto empty = Options::fromJSON(host::ScriptJSONObject({}));
  for (const char* property : {"success", "complete"})
    EXPECT_TRUE(objc::send(empty, property).isNil()) << property;
  // Answering with no closures set calls nothing and must not fail.
  answer(*empty);  // nobody to call

  std::vector<std::string> calls;
  auto success =
      Options::success.wrap([&](std::shared_ptr<Result>) { calls.push_back("success"); });
  auto onlySuccess = Options::fromJSON(host::ScriptJSONObject({{"success", objc::Value(success)}}));
  EXPECT_EQ(onlySuccess->get(Options::success), success);
  EXPECT_TRUE(objc::send(onlySuccess, "complete").isNil());
  answer(*onlySuccess);
  EXPECT_EQ(calls, std::vector<std::string>{"success"});

  auto complete = Options::complete.wrap([](objc::Value) {});
  // success takes only a closure wrapped for its own type: a string, an unwrapped script callback
  // and a complete closure are all refused.
  const objc::Value refused[] = {objc::Value("function"),
                                 objc::Value(host::RecordingScriptCallback::make()),
                                 objc::Value(complete)};
  for (const objc::Value& value : refused) {
    EXPECT_THROW(Options::fromJSON(host::ScriptJSONObject({{"success", value}})),
                 records::RecordError)
        << value.describe();
  }
}

TEST(ChooseFileRecordsTest, ResultsNeedSizePathAndName) {
  auto result = sampleResult();
  EXPECT_EQ(objc::send(result, "size"), objc::Value(0));
  // thumbPath is optional: when absent it reads as nil, and as nullopt by key.
  EXPECT_TRUE(objc::send(result, "thumbPath").isNil());
  EXPECT_EQ(result->valueForKey("thumbPath"), std::nullopt);
  // A missing name, or a size given as text, makes the build fail.
  EXPECT_THROW(Result::build({{"size", 0}, {"path", "file://"}}), records::RecordError);
  EXPECT_THROW(Result::build({{"size", "0"}, {"path", "file://"}, {"name", ""}}),
               records::RecordError);
}

TEST(ChooseFileRecordsTest, KeyWritesMatchDeclaredKeysExactly) {
  auto options = Options::make();
  auto success = Options::success.wrap([](std::shared_ptr<Result>) {});
  // An unknown key, or a key with the wrong case, is ignored, not stored.
  EXPECT_TRUE(options->setValueForKey("extra", objc::Value(success)).ignored());
  EXPECT_TRUE(options->setValueForKey("Success", objc::Value(success)).ignored());
  EXPECT_EQ(options->get(Options::success), nullptr);

  // `fail` has no property and is reached by key only; its closure type is its own.
  EXPECT_FALSE(objc::Runtime::shared().instancesRespondToSelector(Options::kClassName, "fail"));
  EXPECT_FALSE(objc::Runtime::shared().instancesRespondToSelector(Options::kClassName, "setFail:"));
  // A closure of the wrong type under a known key is rejected, which differs from being ignored.
  EXPECT_TRUE(options->setValueForKey("fail", objc::Value(success)).rejected());
  auto fail = Options::fail.wrap([](std::shared_ptr<ChooseFileFail>) {});
  EXPECT_TRUE(options->setValueForKey("fail", objc::Value(fail)).stored());
  // Subscript access returns the same closure that was stored.
  EXPECT_EQ(objc::send(options, "objectForKeyedSubscript:", "fail")
                .as<records::Closure<void(std::shared_ptr<ChooseFileFail>)>>(),
            fail);
}

TEST(ChooseFileRecordsTest, ClosurePropertiesHandBlocksInAndOut) {
  auto options = Options::make();
  std::vector<objc::Value> seen;
  auto successBlock = objc::Block::make([&](objc::Args args) {
    seen.push_back(objc::arg(args, 0));
    return objc::Value();
  });
  objc::send(options, "setSuccess:", successBlock);
  auto readBack = objc::send(options, "success").as<objc::Block>();
  ASSERT_TRUE(readBack);
  auto result = sampleResult();
  (*readBack)(result);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].as<Result>(), result);

  // complete hands the record on as itself; nil empties the field.
  objc::send(options, "setComplete:", successBlock);
  answer(*options);
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[1].as<Result>(), seen[2].as<Result>());
  // Setting nil empties complete, so the next answer adds only the success call.
  objc::send(options, "setComplete:", nullptr);
  EXPECT_TRUE(objc::send(options, "complete").isNil());
  answer(*options);
  EXPECT_EQ(seen.size(), 4u);  // success only
}

}  // namespace
}  // namespace sieveport::testing
