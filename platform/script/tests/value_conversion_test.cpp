#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/foundation/url.h"
#include "platform/script/duk_support.h"
#include "platform/script/script_callbacks.h"
#include "platform/script/tests/script_test.h"
#include "platform/script/tests/test_modules.h"

namespace script::testing {
namespace {

using ValueConversionTest = ScriptTest;

TEST_F(ValueConversionTest, ScriptValuesBecomePlatformValues) {
  const std::pair<const char*, objc::Value> cases[] = {
      {"undefined", objc::Value()},
      {"null", objc::Null{}},
      {"true", true},
      {"42", std::int64_t{42}},
      {"-7", std::int64_t{-7}},
      {"-0", std::int64_t{0}},
      {"1.5", 1.5},
      {"9007199254740992", std::int64_t{9007199254740992}},
      {"9007199254740994", 9007199254740994.0},  // beyond exact integers: stays a double
      {"1/0", std::numeric_limits<double>::infinity()},
      {"'text'", "text"},
      {"'\\u00e9\\ud83d\\ude00'", "\xc3\xa9\xf0\x9f\x98\x80"},  // é and an emoji, as UTF-8
      {"[1, 'a', null, undefined]", objc::Array{1, "a", objc::Null{}, objc::Null{}}},
      {"({b: 1, a: {c: [true]}, skipped: undefined})",
       objc::Dictionary{{"b", 1}, {"a", objc::Dictionary{{"c", objc::Array{true}}}}}},
      {"(function () { var o = Object.create(null); o.k = 'v'; return o; })()",
       objc::Dictionary{{"k", "v"}}},
      {"new Uint8Array([1, 2, 255])", objc::Bytes{1, 2, 255}},
  };
  for (const auto& [expression, expected] : cases) {
    SCOPED_TRACE(expression);
    objc::Value value = eval(expression);
    EXPECT_EQ(value.kind(), expected.kind());
    EXPECT_EQ(value, expected);
  }
  EXPECT_TRUE(std::isnan(eval("NaN").asDouble()));
}

TEST_F(ValueConversionTest, WhatCannotBeCarriedIsAClearErrorNotACrash) {
  const std::pair<const char*, const char*> cases[] = {
      {"Symbol('s')", "a symbol cannot be passed to native code"},
      {"new Date(0)", "a Date cannot be passed to native code"},
      {"new (function Thing() {})()", "a Thing cannot be passed to native code"},
      {"[new RegExp('x')]", "a RegExp cannot be passed to native code"},
      {"(function () { var a = {}; a.self = a; return a; })()", "nested too deeply"},
      {"({get bad() { throw new Error('getter says no'); }})", "getter says no"},
      {"new Proxy({}, {ownKeys: function () { throw new Error('trap says no'); }})",
       "trap says no"},
  };
  for (const auto& [expression, message] : cases) {
    SCOPED_TRACE(expression);
    EXPECT_NE(errorOf(expression).find(message), std::string::npos) << errorOf(expression);
  }
  EXPECT_EQ(eval("'still running'"), objc::Value("still running"));
}

TEST_F(ValueConversionTest, PlatformValuesBecomeScriptValues) {
  struct Case {
    objc::Value value;
    const char* check;  // a script expression that must be true for `v`
  };
  const Case cases[] = {
      {objc::Value(), "v === undefined"},
      {objc::Null{}, "v === null"},
      {false, "v === false"},
      {std::int64_t{-12}, "v === -12"},
      {std::uint64_t{9007199254740992u}, "v === 9007199254740992"},
      {2.25, "v === 2.25"},
      {"caf\xc3\xa9 \xf0\x9f\x98\x80", "v === 'caf\\u00e9 \\ud83d\\ude00' && v.length === 7"},
      {"\xf0\x9f\x98\x80"
       "a\xf0\x9f\x98\x81\xf0\x9f\x98\x82.",
       "v === '\\ud83d\\ude00a\\ud83d\\ude01\\ud83d\\ude02.'"},
      {objc::Bytes{0, 9, 255}, "v instanceof Uint8Array && v.length === 3 && v[2] === 255"},
      {objc::Array{1, objc::Array{"x"}}, "Array.isArray(v) && v[1][0] === 'x'"},
      {objc::Dictionary{{"z", 1}, {"a", objc::Null{}}},
       "Object.keys(v).join() === 'z,a' && v.a === null"},
  };
  for (const auto& [value, check] : cases) {
    SCOPED_TRACE(check);
    engine_->setGlobal("v", value);
    EXPECT_EQ(eval(check), objc::Value(true));
  }
}

TEST_F(ValueConversionTest, IntegersBeyondExactScriptNumbersAreRefused) {
  for (objc::Value big : {objc::Value(std::int64_t{1} << 60), objc::Value(~std::uint64_t{0})}) {
    try {
      engine_->setGlobal("v", big);
      ADD_FAILURE() << "carried " << big.describe();
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find("cannot be carried exactly"), std::string::npos);
    }
  }
}

TEST_F(ValueConversionTest, RecordsAndObjectsComeBackAsObjectsAndHandles) {
  registerTestModules();
  auto receipt = std::make_shared<TestShopReceipt>();
  receipt->fields = {{"msg", "ok"}, {"code", 0}};  // stored out of order; "note" empty
  engine_->setGlobal("record", receipt);
  EXPECT_EQ(eval("JSON.stringify(record)"), objc::Value(R"({"code":0,"msg":"ok"})"));

  auto url = foundation::NSURL::URLWithString("https://example.com/a");
  auto plain = std::make_shared<objc::Object>();
  engine_->setGlobal("url", url);
  engine_->setGlobal("plain", plain);
  EXPECT_EQ(eval("JSON.stringify(url)"),
            objc::Value(R"({"className":"NSURL","description":"https://example.com/a"})"));
  // No description: the default one names an address, which differs from run to run.
  EXPECT_EQ(eval("JSON.stringify(plain)"), objc::Value(R"({"className":"NSObject"})"));
  // A handle gives back the very object, and scripts cannot change it.
  EXPECT_EQ(eval("[url, plain]"), (objc::Value(objc::Array{url, plain})));
  EXPECT_EQ(eval("url.className = 'x'; Object.isFrozen(url) && url.className"),
            objc::Value("NSURL"));
}

TEST_F(ValueConversionTest, HandlesReleaseTheirObjectsWhenCollected) {
  std::weak_ptr<objc::Object> watched;
  {
    auto object = std::make_shared<objc::Object>();
    watched = object;
    engine_->setGlobal("held", object);
  }
  EXPECT_FALSE(watched.expired());
  eval("held = undefined; Duktape.gc(); Duktape.gc(); 0");
  EXPECT_TRUE(watched.expired());
}

TEST_F(ValueConversionTest, AnObjectMadeFromAHandleOwnsNothing) {
  std::weak_ptr<objc::Object> watched;
  {
    auto object = std::make_shared<objc::Object>();
    watched = object;
    engine_->setGlobal("held", object);
  }
  EXPECT_EQ(errorOf("Object.create(held)"), "an object made from a handle is not a handle");
  // The child inherits the handles' finalizer; collecting it leaves the parent's object be.
  eval("(function () { var child = Object.create(held); })(); Duktape.gc(); Duktape.gc(); 0");
  EXPECT_FALSE(watched.expired());
  EXPECT_EQ(eval("held").asObject(), watched.lock());

  // The finalizer called by the script releases the object once, and the handle then stands
  // for nothing.
  eval("var release = Duktape.fin(Object.getPrototypeOf(held)); release(held); release(held); 0");
  EXPECT_TRUE(watched.expired());
  EXPECT_EQ(errorOf("held"), "this handle stands for no object");
  EXPECT_EQ(errorOf("Object.create(Object.getPrototypeOf(held))"),
            "this handle stands for no object");
}

TEST_F(ValueConversionTest, ValuesTooLargeToCarryAreRefusedBeforeTheyAreCopied) {
  const std::pair<const char*, const char*> cases[] = {
      {"(function () { var a = []; a.length = 4294967295; return a; })()",
       "an array of 4294967295 elements is too large (at most 100000 values in all)"},
      // Parts shared many times over: 2^40 leaves, or 2^40 keys, from a few objects.
      {"(function () { var a = [1]; for (var i = 0; i < 40; i++) a = [a, a]; return a; })()",
       "too large (at most 100000 values in all"},
      {"(function () { var o = {}; for (var i = 0; i < 40; i++) o = {l: o, r: o}; return o; })()",
       "too large (at most 100000 values in all"},
      {"(function () { var t = new Array(1 << 20).join('x'), a = [];"
       "  for (var i = 0; i < 20; i++) a.push(t); return a; })()",
       "the value's texts and bytes are too large (at most 16 MiB in all)"},
      {"(function () { var b = new Uint8Array(1 << 20), a = [];"
       "  for (var i = 0; i < 20; i++) a.push(b); return a; })()",
       "the value's texts and bytes are too large (at most 16 MiB in all)"},
  };
  for (const auto& [expression, message] : cases) {
    SCOPED_TRACE(expression);
    EXPECT_NE(errorOf(expression).find(message), std::string::npos) << errorOf(expression);
  }
  // Large values within the limits pass.
  EXPECT_EQ(eval("(function () { var a = []; for (var i = 0; i < 99000; i++) a.push(i);"
                 "  return [a, new Array(1 << 20).join('x')]; })()")
                .asArray()[0]
                .asArray()
                .size(),
            99000u);
}

TEST_F(ValueConversionTest, AnObjectIsReadThroughTheEnginesOwnKeyListing) {
  // A script that replaces Object.keys changes nothing of what crosses.
  eval("Object.keys = function () { throw new Error('replaced'); }");
  EXPECT_EQ(eval("({b: 1, a: 2})"), (objc::Value(objc::Dictionary{{"b", 1}, {"a", 2}})));
  // A proxy may list a key twice: it crosses once.
  EXPECT_EQ(eval("new Proxy({a: 1}, {ownKeys: function () { return ['a', 'a']; }})"),
            (objc::Value(objc::Dictionary{{"a", 1}})));
  // A getter that deletes a later key: the value read is what crosses, undefined is left out.
  EXPECT_EQ(eval("({get a() { delete this.b; return 1; }, b: 2, c: 3})"),
            (objc::Value(objc::Dictionary{{"a", 1}, {"c", 3}})));
  // More keys than may cross are refused before any value is read.
  EXPECT_EQ(
      errorOf("(function () { var o = {}; for (var i = 0; i <= 100000; i++) o['k' + i] = i;"
              "  globalThis.reads = 0;"
              "  return new Proxy(o, {get: function (t, k) { reads++; return t[k]; }}); })()"),
      "the value is too large (at most 100000 values in all; a part used in several "
      "places counts each time)");
  EXPECT_EQ(eval("reads"), objc::Value(0));
}

TEST_F(ValueConversionTest, AnArrayLengthThatIsNoCountWithinTheLimitIsRefused) {
  // Only a proxy can answer such a length; the array it stands for holds two elements.
  auto proxy = [](const std::string& length) {
    return "new Proxy([7, 8], {get: function (t, k) { return k === 'length' ? " + length +
           " : t[k]; }})";
  };
  const std::pair<const char*, const char*> cases[] = {
      {"1e300", "an array of 1e+300 elements is too large (at most 100000 values in all)"},
      {"Infinity", "an array of Infinity elements is too large (at most 100000 values in all)"},
      {"100000", "an array of 100000 elements is too large (at most 100000 values in all)"},
      {"NaN", "an array's length must be a whole number, not NaN"},
      {"-1", "an array's length must be a whole number, not -1"},
      {"-Infinity", "an array's length must be a whole number, not -Infinity"},
      {"2.5", "an array's length must be a whole number, not 2.5"},
      {"'2'", "an array's length must be a whole number, not a string"},
      {"undefined", "an array's length must be a whole number, not undefined"},
  };
  for (const auto& [length, message] : cases) {
    SCOPED_TRACE(length);
    EXPECT_EQ(errorOf(proxy(length)), message);
  }
  // A length the proxy answers truly is read through it, element by element.
  EXPECT_EQ(eval(proxy("2")), (objc::Value(objc::Array{7, 8})));
  EXPECT_EQ(eval(proxy("1")), (objc::Value(objc::Array{7})));
}

TEST_F(ValueConversionTest, TextsAreCountedInUtf8AsTheyAreCarried) {
  // The engine holds a character beyond the basic plane in six bytes; UTF-8 in four. 4 Mi
  // emoji are 16 MiB in UTF-8, exactly the limit. (sim and the modules convert the same way:
  // e2e/value_limits passes 11 MiB of emoji to both.)
  eval("var emoji = '\\ud83d\\ude00'; for (var i = 0; i < 22; i++) emoji += emoji; 0");
  objc::Value carried = eval("emoji");
  ASSERT_TRUE(carried.isText());
  EXPECT_EQ(carried.asText().size(), std::size_t{16} << 20);
  EXPECT_EQ(carried.asText().substr(0, 4), "\xf0\x9f\x98\x80");
  // One emoji less leaves room for a key of 4 bytes, not of 5.
  eval("var fewer = emoji.slice(0, -2); 0");
  EXPECT_TRUE(eval("({abcd: fewer})").isDictionary());
  EXPECT_EQ(errorOf("({abcde: fewer})"),
            "the value's texts and bytes are too large (at most 16 MiB in all)");
}

TEST_F(ValueConversionTest, TheUtf8SizeOfATextIsTheSizeOfItsConversion) {
  const char* const texts[] = {
      "",
      "plain",
      "\xED\xA0\xBD\xED\xB8\x80",  // a surrogate pair: four bytes in UTF-8
      "a\xED\xA0\xBD\xED\xB8\x80\xED\xA0\xBD\xED\xB8\x81z",  // two pairs between letters
      "\xED\xA0\xBD",              // a high surrogate alone stays as it is
      "\xED\xB8\x80\xED\xA0\xBD",  // low before high: no pair
      "\xED\xA0\xBD\xED\xB8",      // cut short
      "\xED\x9F\xBF\xE2\x82\xAC",  // U+D7FF and the euro sign
  };
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    EXPECT_EQ(detail::utf8Size(text), detail::cesuToUtf8(text).size());
  }
  EXPECT_EQ(detail::utf8Size("\xED\xA0\xBD\xED\xB8\x80"), 4u);
}

TEST_F(ValueConversionTest, ObjectsThatAreNoPlainObjectsAreNamedWithTheirArticle) {
  const std::pair<const char*, const char*> cases[] = {
      {"new Error('x')", "an Error cannot be passed to native code"},
      {"new URIError('x')", "a URIError cannot be passed to native code"},
      {"new (function HTMLElement() {})()", "an HTMLElement cannot be passed to native code"},
      {"new (function Update() {})()", "an Update cannot be passed to native code"},
      {"new (function User() {})()", "a User cannot be passed to native code"},
      {"new (function itemType() {})()", "an itemType cannot be passed to native code"},
      {"new Number(1)", "a Number cannot be passed to native code"},
      {"Object.create({a: 1})",
       "an object that inherits from another object cannot be passed to native code (only "
       "plain objects can)"},
      {"Object.create(Object.create(null))", "an object cannot be passed to native code"},
  };
  for (const auto& [expression, message] : cases) {
    SCOPED_TRACE(expression);
    EXPECT_EQ(errorOf(expression), message);
  }
}

TEST_F(ValueConversionTest, FunctionsBecomeCallbacksThatRunOnTheMainThread) {
  objc::Value value = eval(
      "var got = []; (function (a, b) { got.push([a, b, typeof b === 'object' ? b.k : null]); })");
  auto callback = value.as<ScriptFunctionCallback>();
  ASSERT_NE(callback, nullptr);

  callback->invoke({1, objc::Dictionary{{"k", "v"}}});  // main thread: at once
  EXPECT_EQ(eval("got.length"), objc::Value(1));

  testing_support::runOnOtherThread([&] { callback->invoke({"later"}); });
  EXPECT_TRUE(pumpUntil([&] { return eval("got.length") == objc::Value(2); }));
  EXPECT_EQ(eval("JSON.stringify(got)"), objc::Value(R"([[1,{"k":"v"},"v"],["later",null,null]])"));

  // Handed back to the script, the callback is the function itself.
  engine_->setGlobal("same", callback);
  EXPECT_EQ(eval("typeof same === 'function' && same.length === 2"), objc::Value(true));
}

TEST_F(ValueConversionTest, ACallbackKeepsItsFunctionAliveAndReleasesItWhenGone) {
  auto callback = eval(
                      "var collected = false;"
                      "(function () { var f = function () {};"
                      "  Duktape.fin(f, function () { collected = true; }); return f; })()")
                      .as<ScriptFunctionCallback>();
  ASSERT_NE(callback, nullptr);
  eval("Duktape.gc(); Duktape.gc(); 0");
  EXPECT_EQ(eval("collected"), objc::Value(false));

  callback.reset();
  eval("Duktape.gc(); Duktape.gc(); 0");
  EXPECT_EQ(eval("collected"), objc::Value(true));
}

TEST_F(ValueConversionTest, ACallbackThatOutlivesItsEngineAnswersNothing) {
  auto callback =
      eval("(function () { throw new Error('must not run'); })").as<ScriptFunctionCallback>();
  ASSERT_NE(callback, nullptr);
  engine_.reset();
  callback->invoke({1});
  testing_support::runOnOtherThread([&] { callback->invoke({2}); });
  pump();
  EXPECT_TRUE(diagnostics_.reports().empty());
}

}  // namespace
}  // namespace script::testing
