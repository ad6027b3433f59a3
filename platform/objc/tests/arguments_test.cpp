/*
 * Tests ArgumentReader, which reads a function's positional Values as typed results and refuses a
 * wrong kind or range with an ArgumentError naming the function, a 1-based position, the
 * argument's label, what was expected and what came. Optional readers turn absence (nil, Null or
 * past the end) into an empty or unset result, while required ones refuse it. A reader made with
 * inside() reads values taken from one argument but still reports that argument's position. The
 * later tests register TestLamp and TestLampByJs through the Methods and ClassMethods builders and
 * check that selectors and aliases run one handler and that refusals use refusalName's form of the
 * selector.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "platform/objc/argument_reader.h"
#include "platform/objc/method_table.h"

namespace objc {
namespace {

// Its kClassName matches the class registerLampClass registers, and object<Lamp> names it when
// refusing; brightness is the one field the registered methods read and write.
struct Lamp : Object {
  static constexpr std::string_view kClassName = "TestLamp";
  std::string_view className() const override { return kClassName; }
  int brightness = 0;
};

// A role that objects adopt, named by its protocol.
struct Listener : Object {
  // A type with kProtocolName is refused as "an object adopting TestListening", where one with
  // kClassName is refused as "an object of class" that name.
  static constexpr std::string_view kProtocolName = "TestListening";
};

// Reads argument 2 of "setLamp" with `read`, expecting the refusal's message.
template <class Read>
void expectRefusal(const Value& given, Read read, const std::string& message) {
  // "first" fills index 0, so reading index 1 shows the reader's 0-based index becoming the
  // reported position 2.
  std::vector<Value> args = {Value("first"), given};
  ArgumentReader in("setLamp", args);
  try {
    read(in);
    // Reached only when the read returns instead of throwing.
    ADD_FAILURE() << "not refused: " << given.describe();
  } catch (const ArgumentError& e) {
    EXPECT_EQ(e.what(), message);
    EXPECT_EQ(e.function(), "setLamp");
    EXPECT_EQ(e.position(), 2u);
  }
}

TEST(ArgumentReader, AbsentMeansNilOrNullAlike) {
  // A default Value (nil) and Null are both absent: each non-required reader gives "", an empty
  // vector, nullopt or nullptr instead of refusing.
  for (const Value& absent : {Value(), Value(Null{})}) {
    std::vector<Value> args = {absent};
    ArgumentReader in("f", args);
    EXPECT_EQ(in.text(0, "t"), "");
    EXPECT_EQ(in.optionalText(0, "t"), std::nullopt);
    EXPECT_TRUE(in.texts(0, "l").empty());
    EXPECT_EQ(in.dictionary(0, "d"), std::nullopt);
    EXPECT_EQ(in.bytes(0, "b"), std::nullopt);
    EXPECT_EQ(in.object<Lamp>(0, "lamp"), nullptr);
    EXPECT_EQ(in.optionalCallback<Block>(0, "cb"), nullptr);
    EXPECT_EQ(in.optionalNumber<int>(0, "n"), std::nullopt);
    EXPECT_EQ(in.optionalTruth(0, "on"), std::nullopt);
    EXPECT_EQ(in.list(0, "l"), std::nullopt);
  }
  // Past the last argument is absent too.
  ArgumentReader none("f", {});
  EXPECT_EQ(none.text(3, "t"), "");
}

TEST(ArgumentReader, GivesTypedValues) {
  auto lamp = std::make_shared<Lamp>();
  auto block = Block::make([](Args) { return Value(); });
  std::vector<Value> args = {Value("ada"),      Value(Array{Value("a"), Value("b"), Value("a")}),
                             Value(7),          Value(true),
                             Value(lamp),       Value(block),
                             Value(2.5),        Value(Dictionary{{"k", Value(1)}}),
                             Value(Bytes{1, 2})};
  ArgumentReader in("f", args);
  EXPECT_EQ(in.text(0, "name"), "ada");
  EXPECT_EQ(in.texts(1, "ids"), (std::vector<std::string>{"a", "b", "a"}));
  EXPECT_EQ(in.number<std::int32_t>(2, "n"), 7);
  EXPECT_TRUE(in.truth(3, "on"));
  // truth also takes a number, true when it is non-zero, so 7 reads as true.
  EXPECT_TRUE(in.truth(2, "on"));  // a non-zero number
  EXPECT_EQ(in.object<Lamp>(4, "lamp"), lamp);
  EXPECT_EQ(in.callback<Block>(5, "cb"), block);
  EXPECT_EQ(in.number<double>(6, "d"), 2.5);
  // dictionary returns an optional, dereferenced here because the argument is present.
  EXPECT_EQ(in.dictionary(7, "opts")->get("k"), Value(1));
  EXPECT_EQ(*in.bytes(8, "token"), (Bytes{1, 2}));
}

TEST(ArgumentReader, NumbersKeepTheirRanges) {
  // Each value sits at a range's edge: -2147483648 is int32's minimum, 4294967295 is uint32's
  // maximum, 3.0 is a whole double read as int 3, and uint64's maximum must come through without
  // loss.
  std::vector<Value> args = {Value(std::int64_t{-2147483648}), Value(std::uint64_t{4294967295u}),
                             Value(3.0), Value(std::numeric_limits<std::uint64_t>::max())};
  ArgumentReader in("f", args);
  EXPECT_EQ(in.number<std::int32_t>(0, "n"), std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(in.number<std::uint32_t>(1, "n"), 4294967295u);
  EXPECT_EQ(in.number<int>(2, "n"), 3);
  EXPECT_EQ(in.number<std::uint64_t>(3, "n"), std::numeric_limits<std::uint64_t>::max());

  const std::string int32Range = "a whole number from -2147483648 to 2147483647";
  auto readInt32 = [](ArgumentReader& in) { in.number<std::int32_t>(1, "argc"); };
  // 4294967297 is 2^32 + 1, beyond int32; the message repeats the value as given.
  expectRefusal(Value(std::int64_t{4294967297}), readInt32,
                "setLamp: argument 2 (argc) must be " + int32Range + ", not 4294967297");
  expectRefusal(Value(std::int64_t{-2147483649}), readInt32,
                "setLamp: argument 2 (argc) must be " + int32Range + ", not -2147483649");
  // 1.5 lies within int32's range but is refused for not being whole; infinity prints as "inf".
  expectRefusal(Value(1.5), readInt32,
                "setLamp: argument 2 (argc) must be " + int32Range + ", not 1.5");
  expectRefusal(Value(std::numeric_limits<double>::infinity()), readInt32,
                "setLamp: argument 2 (argc) must be " + int32Range + ", not inf");
  // -1 is refused for uint8, whose range starts at 0.
  expectRefusal(
      Value(-1), [](ArgumentReader& in) { in.number<std::uint8_t>(1, "level"); },
      "setLamp: argument 2 (level) must be a whole number from 0 to 255, not -1");
  // 9.3e18 exceeds int64's maximum of about 9.22e18 and is reported in double notation.
  expectRefusal(
      Value(9.3e18), [](ArgumentReader& in) { in.number<std::int64_t>(1, "n"); },
      "setLamp: argument 2 (n) must be a whole number from -9223372036854775808 to "
      "9223372036854775807, not 9.3e+18");

  // A float takes what it can hold, infinities included; a finite number beyond it is refused,
  // never made infinite.
  auto readFloat = [](ArgumentReader& in) { in.number<float>(1, "scale"); };
  // 1e38 lies within float's maximum of about 3.40282e38, and infinity converts to float infinity,
  // so each reads back as static_cast<float> of itself.
  for (double held : {1e38, -1e38, std::numeric_limits<double>::infinity()}) {
    std::vector<Value> floats = {Value(), Value(held)};
    EXPECT_EQ(ArgumentReader("f", floats).number<float>(1, "scale"), static_cast<float>(held));
  }
  for (double beyond : {1e300, -1e39, std::numeric_limits<double>::max()}) {
    SCOPED_TRACE(beyond);
    // The expected text is built with Value::describe, so the number's printed form comes from the
    // same code the reader uses.
    expectRefusal(Value(beyond), readFloat,
                  "setLamp: argument 2 (scale) must be a number from -3.40282e+38 to "
                  "3.40282e+38, not " +
                      Value(beyond).describe());
  }
}

// Each refusal names what came by its kind: "nothing" for nil, "null", "a number", "a text", "a
// function", "a truth value", "a list", "a dictionary", "bytes" or "an object of class" its name.
TEST(ArgumentReader, RefusesOtherKindsNamingWhatCame) {
  auto lamp = std::make_shared<Lamp>();
  auto block = Block::make([](Args) { return Value(); });
  auto readText = [](ArgumentReader& in) { in.text(1, "name"); };
  auto readCallback = [](ArgumentReader& in) { in.callback<Block>(1, "callback"); };
  auto readLamp = [](ArgumentReader& in) { in.object<Lamp>(1, "lamp"); };
  auto readList = [](ArgumentReader& in) { in.texts(1, "ids"); };
  auto readTruth = [](ArgumentReader& in) { in.truth(1, "on"); };
  auto readDictionary = [](ArgumentReader& in) { in.dictionary(1, "options"); };
  auto readBytes = [](ArgumentReader& in) { in.bytes(1, "token"); };
  auto readNumber = [](ArgumentReader& in) { in.number<double>(1, "seconds"); };

  expectRefusal(Value(2), readCallback,
                "setLamp: argument 2 (callback) must be a function, not a number");
  // callback, unlike optionalCallback in the absence test, refuses nil.
  expectRefusal(Value(), readCallback,
                "setLamp: argument 2 (callback) must be a function, not nothing");
  expectRefusal(Value(Null{}), readCallback,
                "setLamp: argument 2 (callback) must be a function, not null");
  expectRefusal(Value(lamp), readCallback,
                "setLamp: argument 2 (callback) must be a function, not an object of class "
                "TestLamp");
  // text takes nothing but text or absence: a function or a truth value is refused, not converted.
  expectRefusal(Value(block), readText,
                "setLamp: argument 2 (name) must be a text, not a function");
  expectRefusal(Value(true), readText,
                "setLamp: argument 2 (name) must be a text, not a truth value");
  expectRefusal(Value("x"), readLamp,
                "setLamp: argument 2 (lamp) must be an object of class TestLamp, not a text");
  expectRefusal(
      Value(1), [](ArgumentReader& in) { in.object<Listener>(1, "listener"); },
      "setLamp: argument 2 (listener) must be an object adopting TestListening, not a number");
  expectRefusal(
      Value(1), [](ArgumentReader& in) { in.object<Object>(1, "delegate"); },
      "setLamp: argument 2 (delegate) must be an object, not a number");
  expectRefusal(Value(Dictionary{}), readList,
                "setLamp: argument 2 (ids) must be a list of texts, not a dictionary");
  // A bad element is labelled with its index, "ids[1]", while the position stays the argument's.
  expectRefusal(Value(Array{Value("a"), Value(3)}), readList,
                "setLamp: argument 2 (ids[1]) must be a text, not a number");
  expectRefusal(Value("yes"), readTruth,
                "setLamp: argument 2 (on) must be a truth value, not a text");
  expectRefusal(Value(Array{}), readDictionary,
                "setLamp: argument 2 (options) must be a dictionary, not a list");
  // A text is not turned into bytes, whatever it holds.
  expectRefusal(Value("AAE="), readBytes, "setLamp: argument 2 (token) must be bytes, not a text");
  expectRefusal(Value(Bytes{}), readNumber,
                "setLamp: argument 2 (seconds) must be a number, not bytes");
  // number refuses Null, where optionalNumber gives nullopt for it.
  expectRefusal(Value(Null{}), readNumber,
                "setLamp: argument 2 (seconds) must be a number, not null");
  // Readers for what must be there refuse absence.
  expectRefusal(
      Value(), [](ArgumentReader& in) { in.requiredText(1, "name"); },
      "setLamp: argument 2 (name) must be a text, not nothing");
  expectRefusal(
      Value(Null{}), [](ArgumentReader& in) { in.requiredDictionary(1, "options"); },
      "setLamp: argument 2 (options) must be a dictionary, not null");
  // list refuses a text, naming the expected kind as "a list" where texts says "a list of texts".
  expectRefusal(
      Value("x"), [](ArgumentReader& in) { in.list(1, "items"); },
      "setLamp: argument 2 (items) must be a list, not a text");
}

// inside(1, fields) builds a reader whose indices address fields, not the outer arguments, yet
// whose refusals carry the outer function and position 2 with the label given.
TEST(ArgumentReader, ValuesInsideAnArgumentAreRefusedNamingThatArgument) {
  std::vector<Value> args = {Value("first"),
                             Value(Dictionary{{"name", Value(4)}, {"on", Value(true)}})};
  ArgumentReader in("setLamp", args);
  Dictionary lamp = in.requiredDictionary(1, "lamp");
  Value fields[] = {lamp.get("name"), lamp.get("on")};
  ArgumentReader inner = in.inside(1, fields);
  // optionalTruth wraps a present true in an optional.
  EXPECT_EQ(inner.optionalTruth(1, "lamp's on"), true);
  try {
    inner.requiredText(0, "lamp's name");
    ADD_FAILURE() << "not refused";
  } catch (const ArgumentError& e) {
    EXPECT_STREQ(e.what(), "setLamp: argument 2 (lamp's name) must be a text, not a number");
  }
  // A reader inside an inner value still names the outer argument.
  Value deeper[] = {Value(Null{})};
  try {
    // A reader made inside an inner reader keeps the outermost position, so Null refused by
    // requiredDictionary still reports 2.
    inner.inside(0, deeper).requiredDictionary(0, "lamp's name's parts");
    ADD_FAILURE() << "not refused";
  } catch (const ArgumentError& e) {
    EXPECT_EQ(e.position(), 2u);
  }
}

// A reader checks only what is read: raw(1) returns the text unchecked, and reading index 0 never
// looks at index 1.
TEST(ArgumentReader, ArgumentsNotReadAreNotChecked) {
  std::vector<Value> args = {Value(5), Value("callback?")};
  ArgumentReader in("f", args);
  EXPECT_EQ(in.number<int>(0, "n"), 5);
  EXPECT_EQ(in.raw(1), Value("callback?"));
}

TEST(ArgumentError, ReasonIsTheMessageWithoutTheFunction) {
  // The constructor takes the 1-based position directly; reason() is what() without the leading
  // function name.
  ArgumentError error("sk2QueryProducts", 2, "callback", "a function", "a number");
  EXPECT_STREQ(error.what(),
               "sk2QueryProducts: argument 2 (callback) must be a function, not a number");
  EXPECT_EQ(error.reason(), "argument 2 (callback) must be a function, not a number");
  // Selectors already end in a colon.
  ArgumentError hook("application:openURL:options:", 2, "url", "a URL", "a text");
  EXPECT_STREQ(hook.what(),
               "application:openURL:options: argument 2 (url) must be a URL, not a text");
}

// The static local's initializer runs once per process, because registering a name twice throws
// and several tests call this. on(selector, alias, fn) puts fn under the selector in selectors()
// and under the alias in aliases(); TestLamp gets the selectors and its subclass TestLampByJs gets
// the aliases, so a TestLampByJs instance answers both through the superclass chain.
void registerLampClass() {
  static const bool once = [] {
    auto methods = Methods<Lamp>()
                       .on("brightness", "brightnessByJs",
                           [](Lamp& lamp, ArgumentReader&) { return lamp.brightness; })
                       .on("setBrightness:", "setBrightnessByJs:",
                           [](Lamp& lamp, ArgumentReader& in) {
                             // Reading as uint8 is what makes 300 a refusal in the test below.
                             lamp.brightness = in.number<std::uint8_t>(0, "level");
                           })
                       .on("switchOff", [](Lamp& lamp, ArgumentReader&) { lamp.brightness = 0; });
    auto classMethods =
        ClassMethods()
            .on("s_makeLampByJs:", [](ArgumentReader& in) { return in.number<int>(0, "level"); })
            .on("count", "countByJs", [](ArgumentReader&) { return 1; });
    // Only TestLamp gets a factory; createInstance gives nullptr for TestLampByJs.
    Runtime::shared().registerClass({.name = "TestLamp",
                                     .factory = [] { return std::make_shared<Lamp>(); },
                                     .classMethods = classMethods.selectors(),
                                     .instanceMethods = methods.selectors()});
    Runtime::shared().registerClass({.name = "TestLampByJs",
                                     .superclass = "TestLamp",
                                     .classMethods = classMethods.aliases(),
                                     .instanceMethods = methods.aliases()});
    return true;
  }();
  (void)once;
}

// Deriving from Lamp lets the Methods<Lamp> handlers take it, while its class name sends dispatch
// to TestLampByJs first.
struct LampByJs : Lamp {
  std::string_view className() const override { return "TestLampByJs"; }
};

TEST(Methods, SelectorsAndAliasesRunOneDeclaration) {
  registerLampClass();
  auto lamp = std::make_shared<LampByJs>();
  // setBrightness: is found on the superclass TestLamp and brightnessByJs on TestLampByJs, yet
  // both act on the one brightness field.
  send(lamp, "setBrightness:", 40);
  EXPECT_EQ(send(lamp, "brightnessByJs"), Value(40));
  send(lamp, "setBrightnessByJs:", 90);
  EXPECT_EQ(send(lamp, "brightness"), Value(90));
  EXPECT_EQ(sendClass("TestLampByJs", "countByJs"), Value(1));
  // A method without an alias is only under its selector.
  EXPECT_FALSE(Runtime::shared().instancesRespondToSelector("TestLampByJs", "switchOffByJs"));
  // Aliases live only on TestLampByJs, so TestLamp's own class methods have no ByJs names.
  EXPECT_FALSE(Runtime::shared().classRespondsToSelector("TestLamp", "countByJs"));
}

TEST(Methods, RefusalsNameTheMethodAsItWasCalled) {
  registerLampClass();
  auto lamp = std::make_shared<LampByJs>();
  EXPECT_THROW(
      {
        try {
          // 300 exceeds uint8's 255; the message names the selector as sent and counts index 0 as
          // argument 1.
          send(lamp, "setBrightnessByJs:", 300);
        } catch (const ArgumentError& e) {
          EXPECT_STREQ(e.what(),
                       "setBrightnessByJs: argument 1 (level) must be a whole number from 0 to "
                       "255, not 300");
          throw;
        }
      },
      ArgumentError);
  // The refusal is thrown before the handler assigns, so brightness keeps its starting 0.
  EXPECT_EQ(lamp->brightness, 0);
  try {
    // The refusal names the class method "makeLamp", the form refusalName gives s_makeLampByJs:.
    sendClass("TestLamp", "s_makeLampByJs:", "bright");
    ADD_FAILURE() << "not refused";
  } catch (const ArgumentError& e) {
    EXPECT_STREQ(e.what(),
                 "makeLamp: argument 1 (level) must be a whole number from "
                 "-2147483648 to 2147483647, not a text");
  }
}

TEST(Methods, ReceiverOfAnotherTypeIsATypeError) {
  MethodTable table = Methods<Lamp>()
                          .on("brightness", [](Lamp& l, ArgumentReader&) { return l.brightness; })
                          .selectors();
  // A Lamp handler given a plain Object throws TypeError instead of treating it as a Lamp.
  EXPECT_THROW(table.at("brightness")(std::make_shared<Object>(), {}), TypeError);
}

TEST(Methods, RefusalNames) {
  // refusalName drops the leading "s_", the "ByJs" and the trailing colons; a selector without
  // that shape is kept whole, as is "s_ByJs:", which would leave no name.
  EXPECT_EQ(refusalName("s_sk2PurchaseByJs::::"), "sk2Purchase");
  EXPECT_EQ(refusalName("s_isLoggedInByJs"), "isLoggedIn");
  EXPECT_EQ(refusalName("application:openURL:options:"), "application:openURL:options:");
  EXPECT_EQ(refusalName("s_ByJs:"), "s_ByJs:");
}

}  // namespace
}  // namespace objc
