/*
 * Tests JSONSerialization writing and reading: compact, sorted and pretty output, escaping and
 * UTF-8 checks at every position, numbers read back unchanged, the errors for values and texts it
 * refuses, reading options and the nesting limit. The write and read helpers record a test failure
 * when the call fails and answer empty text or nil, so a test goes on to its other checks.
 */
#include "platform/foundation/json_serialization.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/objc/object.h"

namespace foundation {
namespace {

using objc::Array;
using objc::Dictionary;
using objc::Value;

std::string write(const Value& value, NSJSONWritingOptions options = 0) {
  auto written = JSONSerialization::dataWithJSONObject(value, options);
  EXPECT_TRUE(written) << (written.error ? written.error->localizedDescription() : "");
  return written ? *written : "";
}

Value read(std::string_view text, NSJSONReadingOptions options = 0) {
  auto parsed = JSONSerialization::JSONObjectWithData(text, options);
  EXPECT_TRUE(parsed) << text;
  return parsed ? *parsed : Value();
}

// Reports the class name NSDate without being a date; the write error names whatever className
// returns.
struct NamedObject : objc::Object {
  std::string_view className() const override { return "NSDate"; }
};

// Keys come out in insertion order, zeta before alpha, with no spaces anywhere.
TEST(JSONWriterTest, WritesCompactlyInTheDictionaryOwnKeyOrder) {
  Dictionary answer{{"code", -7},
                    {"message", "no_active_window_scene"},
                    {"zeta", Array{1, true, false, objc::Null{}, 2.5}},
                    {"alpha", Dictionary{}}};
  EXPECT_EQ(write(answer),
            R"({"code":-7,"message":"no_active_window_scene","zeta":[1,true,false,null,2.5],)"
            R"("alpha":{}})");
  EXPECT_EQ(write(Array{}), "[]");
}

TEST(JSONWriterTest, EscapesQuoteBackslashAndControlCharactersAndReadsThemBack) {
  std::string message = "say \"hi\"\\ then\nnew line\ttab\r\x01 caf\xC3\xA9 / \xF0\x9F\x98\x80";
  std::string text = write(Dictionary{{"message", message}});
  EXPECT_EQ(text,
            "{\"message\":\"say \\\"hi\\\"\\\\ then\\nnew line\\ttab\\r\\u0001 caf\xC3\xA9 / "
            "\xF0\x9F\x98\x80\"}");
  EXPECT_EQ(read(text).asDictionary().get("message"), Value(message));
}

// Long texts are scanned several bytes at a time: what needs escaping or checking is found
// wherever it stands in such a run, and at its ends.
TEST(JSONWriterTest, EscapesAndChecksEveryPositionOfTextsOfEveryLength) {
  const std::string plain = "abcdefghijklmnop";  // two runs of eight
  struct Case {
    std::string inserted;
    std::string written;
  } cases[] = {
      {"\"", "\\\""},
      {"\\", "\\\\"},
      {std::string(1, '\0'), "\\u0000"},
      {"\x1f", "\\u001f"},
      {"\x7f", "\x7f"},
      {"\xC3\xA9", "\xC3\xA9"},
      {"\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},
  };
  // Short texts too, and lengths on either side of a run: a text's end is read apart.
  for (std::size_t length : {0, 1, 6, 7, 8, 9, 15, 16}) {
    // Each case is inserted at every index from 0 to the length, e.g. 10 positions for a base of
    // length 9.
    const std::string base = plain.substr(0, length);
    // 0x7f is not a control character below 0x20, so it is written unescaped.
    for (const auto& c : cases) {
      for (std::size_t at = 0; at <= base.size(); ++at) {
        std::string text = base.substr(0, at) + c.inserted + base.substr(at);
        std::string expected = "[\"" + base.substr(0, at) + c.written + base.substr(at) + "\"]";
        EXPECT_EQ(write(Array{text}), expected) << length << " at " << at;
      }
    }
    // Every one of these byte sequences must make the write fail wherever it is inserted.
    const std::string invalid[] = {"\x80", "\xC3", "\xF4\x90\x80\x80", "\xF8\x88\x80\x80\x80",
                                   "\xE0\x80\xAF"};
    for (const auto& bad : invalid) {
      for (std::size_t at = 0; at <= base.size(); ++at) {
        std::string text = base.substr(0, at) + bad + base.substr(at);
        EXPECT_FALSE(JSONSerialization::dataWithJSONObject(Array{text})) << length << " at " << at;
      }
    }
  }
}

// The largest unsigned and smallest signed values keep their integer kind, -0.0 keeps its sign,
// whole doubles lose their fraction, and small ones use a two-digit exponent such as 1.5e-07.
TEST(JSONWriterTest, NumbersReadBackAsTheSameValues) {
  const std::uint64_t aboveSigned = 18446744073709551615ull;
  const std::int64_t smallest = std::numeric_limits<std::int64_t>::min();
  Array numbers{aboveSigned,   smallest,        0.1,   1.0, -0.0, 1e300, 5e-324,
                123456789.125, 1777626000123.0, 1.5e-7};
  std::string text = write(numbers);
  // Whole numbers such as dates in milliseconds stay in plain notation.
  EXPECT_EQ(text,
            "[18446744073709551615,-9223372036854775808,0.1,1,-0.0,1e+300,5e-324,"
            "123456789.125,1777626000123,1.5e-07]");
  Value parsed = read(text);
  const Array& back = parsed.asArray();
  EXPECT_EQ(back[0].asUnsigned(), aboveSigned);
  EXPECT_EQ(back[1].asSigned(), smallest);
  // Compared through doubleValue because 1.0 is written as 1 and so reads back as an integer.
  for (std::size_t i = 2; i < numbers.size(); ++i) {
    EXPECT_EQ(back[i].doubleValue(), numbers[i].asDouble()) << i;
  }
  EXPECT_TRUE(std::signbit(back[4].asDouble()));
}

// Every refused value gives code 3840 in the Cocoa domain, and isValidJSONObject must agree; bare
// text, numbers, null and nil are refused at the top level without the fragments option.
TEST(JSONWriterTest, RejectsWhatThePlatformWriterRejects) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    Value value;
    std::string description;
  } cases[] = {
      {Array{nan}, "Invalid number value (NaN) in JSON write"},
      {Dictionary{{"a", Array{-inf}}}, "Invalid number value (infinite) in JSON write"},
      {Array{std::make_shared<NamedObject>()}, "Invalid type in JSON write (NSDate)"},
      {Array{std::make_shared<objc::Object>()}, "Invalid type in JSON write (NSObject)"},
      {Array{Value()}, "Invalid type in JSON write (nil)"},
      {Dictionary{{"data", objc::Bytes{1, 2}}}, "Invalid type in JSON write (NSData)"},
      {Array{"bad \xC3"}, "Invalid string (not UTF-8) in JSON write"},
      {Array{"surrogate \xED\xA0\x80"}, "Invalid string (not UTF-8) in JSON write"},
      {Array{"overlong \xC0\xAF"}, "Invalid string (not UTF-8) in JSON write"},
      {Dictionary{{"\xFF", 1}}, "Invalid string (not UTF-8) in JSON write"},
      {Value("top-level text"), "Invalid top-level type in JSON write"},
      {Value(3), "Invalid top-level type in JSON write"},
      {objc::Null{}, "Invalid top-level type in JSON write"},
      {Value(), "Invalid top-level type in JSON write"},
  };
  for (const auto& c : cases) {
    auto written = JSONSerialization::dataWithJSONObject(c.value);
    ASSERT_FALSE(written) << c.description;
    EXPECT_EQ(written.error->domain(), "NSCocoaErrorDomain");
    EXPECT_EQ(written.error->code(), 3840);
    EXPECT_EQ(written.error->localizedDescription(), c.description);
    EXPECT_FALSE(JSONSerialization::isValidJSONObject(c.value)) << c.description;
  }
  EXPECT_TRUE(JSONSerialization::isValidJSONObject(Dictionary{{"a", Array{1, "b"}}}));
  // What a refused write had written by then is not part of the next text, nor is a large one.
  EXPECT_FALSE(JSONSerialization::dataWithJSONObject(Array{std::string(3 << 20, 'x'), nan}));
  // The text plus 4 characters: the two brackets and two quotes.
  EXPECT_EQ(write(Array{std::string(3 << 20, 'y')}).size(), (3u << 20) + 4);
  EXPECT_EQ(write(Array{1}), "[1]");
}

// Fragments allow text and null at the top level but never nil; pretty printing indents by two
// spaces, puts " : " after keys and keeps empty containers as {}.
TEST(JSONWriterTest, OptionsAllowFragmentsSortKeysAndPrettyPrint) {
  EXPECT_EQ(write("text", NSJSONWritingFragmentsAllowed), "\"text\"");
  EXPECT_EQ(write(objc::Null{}, NSJSONWritingFragmentsAllowed), "null");
  EXPECT_FALSE(JSONSerialization::dataWithJSONObject(Value(), NSJSONWritingFragmentsAllowed));
  Dictionary unsorted{{"b", 1}, {"a", Array{1, 2}}, {"c", Dictionary{}}};
  EXPECT_EQ(write(unsorted, NSJSONWritingSortedKeys), R"({"a":[1,2],"b":1,"c":{}})");
  EXPECT_EQ(write(unsorted, NSJSONWritingPrettyPrinted),
            "{\n  \"b\" : 1,\n  \"a\" : [\n    1,\n    2\n  ],\n  \"c\" : {}\n}");
}

// Integers that fit in 64-bit signed read as Signed, 9223372036854775808 is one above that range
// and reads as unsigned, and 1.0 and 2e3 read as doubles; the escaped surrogate pair becomes one
// four-byte UTF-8 sequence, and keys keep their document order.
TEST(JSONReaderTest, ReadsNumbersByKindAndObjectsInDocumentOrder) {
  Value value = read(R"( {"z": 1, "a": -2, "m": 9223372036854775808, "f": 1.0, "e": 2e3,
                          "t": true, "n": null, "s": "x\u00e9\ud83d\ude00", "l": [[], {}]} )");
  const Dictionary& d = value.asDictionary();
  std::vector<std::string> keys;
  for (const auto& [key, v] : d)
    keys.push_back(key.str());
  EXPECT_EQ(keys, (std::vector<std::string>{"z", "a", "m", "f", "e", "t", "n", "s", "l"}));
  EXPECT_EQ(d.get("z").kind(), objc::Kind::Signed);
  EXPECT_EQ(d.get("a").asSigned(), -2);
  EXPECT_EQ(d.get("m").asUnsigned(), 9223372036854775808ull);
  EXPECT_EQ(d.get("f").asDouble(), 1.0);
  EXPECT_EQ(d.get("e").asDouble(), 2000.0);
  EXPECT_TRUE(d.get("t").asBool());
  EXPECT_TRUE(d.get("n").isNull());
  EXPECT_EQ(d.get("s").asText(), "x\xC3\xA9\xF0\x9F\x98\x80");
  EXPECT_EQ(d.get("l"), Value(Array{Array{}, Dictionary{}}));
}

// Every malformed text gives the same user-facing sentence and a non-empty debug description; a
// lone surrogate escape, leading zero, trailing comma and bare scalars are all refused.
TEST(JSONReaderTest, RejectsMalformedTextWithAClearError) {
  for (std::string_view text :
       {"", "   ", "{", "[1,]", "{\"a\" 1}", "[1] [2]", "{'a':1}", "[\"\xC3\"]", "[\"\\ud800\"]",
        "[tru]", "[01]", "[1.]", "\"fragment\"", "42", "null"}) {
    auto parsed = JSONSerialization::JSONObjectWithData(text);
    ASSERT_FALSE(parsed) << text;
    EXPECT_EQ(parsed.error->domain(), "NSCocoaErrorDomain");
    EXPECT_EQ(parsed.error->code(), 3840);
    EXPECT_EQ(parsed.error->localizedDescription(),
              "The data couldn\u2019t be read because it isn\u2019t in the correct format.");
    EXPECT_FALSE(parsed.error->userInfo().get(NSDebugDescriptionKey).asText().empty());
  }
  EXPECT_EQ(read("42", NSJSONReadingFragmentsAllowed), Value(42));
  EXPECT_TRUE(read(" null ", NSJSONReadingFragmentsAllowed).isNull());
}

// Exactly kMaxNestingDepth levels are accepted; 100000 levels must fail with a debug description
// mentioning nesting rather than exhausting the stack.
TEST(JSONReaderTest, RefusesNestingBeyondTheLimitWithoutCrashing) {
  const int limit = JSONSerialization::kMaxNestingDepth;
  std::string deepest(limit, '[');
  deepest += std::string(limit, ']');
  EXPECT_TRUE(JSONSerialization::JSONObjectWithData(deepest));

  std::string tooDeep(100000, '[');
  tooDeep += std::string(100000, ']');
  auto parsed = JSONSerialization::JSONObjectWithData(tooDeep);
  ASSERT_FALSE(parsed);
  EXPECT_NE(parsed.error->userInfo().get(NSDebugDescriptionKey).asText().find("nested"),
            std::string::npos);
}

}  // namespace
}  // namespace foundation
