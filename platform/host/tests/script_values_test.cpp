/*
 * Tests the host's script-facing value helpers. It covers key lookup on ScriptJSONObject, the
 * one-line text ScriptConsole writes for each call, and ScriptError wrapping an NSError. It also
 * covers HostPlatform's class checks along the superclass chain, its list iteration and
 * filterArray. The last tests cover the active view controller that PlatformControl sets, and
 * walking a view's subviews as a list.
 */
#include <gtest/gtest.h>

#include "host/host_platform.h"
#include "host/script_console.h"
#include "host/script_error.h"
#include "host/script_json_object.h"
#include "platform/host/control.h"
#include "platform/host/tests/test_classes.h"
#include "platform/objc/runtime.h"
#include "platform/uikit/text_field.h"
#include "platform/uikit/view_controller.h"

namespace host {
namespace {

// get answers nullopt for a missing key and also for a key stored as nil or as Null. Keys match
// case-sensitively, so "UID" does not find "uid".
TEST(ScriptJSONObjectTest, AbsentKeyNilAndNullGiveNoValue) {
  auto record = std::make_shared<testing::TestResult>();
  auto json = ScriptJSONObject::make({{"uid", "u-1"},
                                      {"displayName", objc::Value()},
                                      {"email", objc::Null{}},
                                      {"code", 0},
                                      {"user", record}});
  EXPECT_EQ(json->get("uid"), objc::Value("u-1"));
  EXPECT_EQ(json->get("code"), objc::Value(0));
  EXPECT_EQ(json->get("user")->as<testing::TestResult>(), record);
  EXPECT_EQ(json->get("missing"), std::nullopt);
  EXPECT_EQ(json->get("displayName"), std::nullopt);
  EXPECT_EQ(json->get("email"), std::nullopt);
  EXPECT_EQ(json->get("UID"), std::nullopt);
  // An object made straight from a dictionary has no source position.
  EXPECT_FALSE(json->sourcePosition().has_value());
  EXPECT_TRUE(HostPlatform::isInstance(objc::Value(json), "ScriptJSONObject"));
}

TEST(ScriptConsoleTest, WritesOneReadableLinePerCall) {
  // ConsoleCapture collects each line the console writes while it is alive.
  ConsoleCapture console;
  auto error = foundation::NSError::make("FIRAuthErrorDomain", 17011, "No user record.");
  // Each log call is one line, with its arguments joined by single spaces. An NSError prints as
  // Error Domain=… Code=… "description", Null prints as <null> and true prints as 1. An array
  // prints in parentheses and a dictionary in braces with " = ". A call with no arguments still
  // writes an empty line.
  ScriptConsole::log({"Error signing out:", ScriptError::make(error)});
  ScriptConsole::log({"signIn", objc::Null{}});
  ScriptConsole::log({objc::Array{1, "a"}, objc::Dictionary{{"code", -1}}, 2.5, true});
  ScriptConsole::log({});
  EXPECT_EQ(console.lines(),
            (std::vector<std::string>{
                "Error signing out: Error Domain=FIRAuthErrorDomain Code=17011 \"No user record.\"",
                "signIn <null>",
                "(1, a) {code = -1} 2.5 1",
                "",
            }));
}

TEST(ScriptErrorTest, IsAScriptErrorProtocolObjectWrappingItsError) {
  auto error = foundation::NSError::make("D", 2);
  auto wrapped = ScriptError::make(error);
  // The wrapper hands back the same NSError pointer it was made with.
  EXPECT_EQ(wrapped->error(), error);
  EXPECT_TRUE(objc::Runtime::shared().conformsToProtocol("ScriptError", ScriptErrorProtocol));
}

// isInstance accepts the class itself and any superclass, so a script callback also counts as an
// NSObject. A text equal to a class name, or nil, is not an instance of anything.
TEST(HostPlatformTest, IsInstanceFollowsTheClassChain) {
  auto callback = RecordingScriptCallback::make();
  auto bridge = RecordingBridgeCallback::make();
  EXPECT_TRUE(HostPlatform::isInstance(objc::Value(callback), "ScriptCallback"));
  EXPECT_TRUE(HostPlatform::isInstance(objc::Value(callback), "NSObject"));
  EXPECT_TRUE(HostPlatform::isInstance(objc::Value(bridge), "NSBlock"));
  EXPECT_FALSE(HostPlatform::isInstance(objc::Value(callback), "BridgeCallback"));
  EXPECT_FALSE(HostPlatform::isInstance(objc::Value("ScriptCallback"), "ScriptCallback"));
  EXPECT_FALSE(HostPlatform::isInstance(objc::Value(), "NSObject"));
  // A class that never registered is still the class of its own instances.
  EXPECT_TRUE(
      HostPlatform::isInstance(objc::Value(std::make_shared<testing::TestResult>()), "TestResult"));
}

// Repeats and order are kept, as ["a", 1, "a"] shows. Nil and Null both give an empty list, while
// a text is refused with TypeError rather than being split into characters.
TEST(HostPlatformTest, ResolveIterableGivesEachElementOnceInOrder) {
  EXPECT_EQ(HostPlatform::resolveIterable(objc::Array{"a", 1, "a"}),
            (std::vector<objc::Value>{"a", 1, "a"}));
  EXPECT_TRUE(HostPlatform::resolveIterable(objc::Value()).empty());
  EXPECT_TRUE(HostPlatform::resolveIterable(objc::Null{}).empty());
  EXPECT_THROW(HostPlatform::resolveIterable(objc::Value("abc")), objc::TypeError);
}

TEST(HostPlatformTest, FilterKeepsPassingElementsInOrderWithRepeats) {
  objc::Array ids{"a", "b", "a", "c"};
  // Elements are compared by their text, so only "b" is dropped and both "a" entries stay in
  // place.
  auto notB = [](const objc::Value& v) { return v.asText() != "b"; };
  EXPECT_EQ(filterArray(ids, notB), (objc::Array{"a", "a", "c"}));
  EXPECT_TRUE(filterArray({}, notB).empty());
}

TEST(HostPlatformTest, ActiveViewControllerIsWhatTheControlFaceSet) {
  // Reset first, so that a controller set by an earlier test in the process does not leak into the
  // check for nullptr.
  PlatformControl::reset();
  EXPECT_EQ(HostPlatform::activeViewController(), nullptr);
  auto controller = std::make_shared<uikit::UIViewController>();
  PlatformControl::setActiveViewController(controller);
  EXPECT_EQ(HostPlatform::activeViewController(), controller);
  PlatformControl::reset();
  EXPECT_EQ(HostPlatform::activeViewController(), nullptr);
}

TEST(HostPlatformTest, SubviewsWalkAsAListWithTextFieldsRecognised) {
  auto container = std::make_shared<uikit::UIView>();
  auto field = std::make_shared<uikit::UITextField>();
  auto label = std::make_shared<uikit::UIView>();
  container->addSubview(label);
  container->addSubview(field);
  // The subviews are copied in the order they were added, label then field, so only the second
  // flag is true.
  objc::Array subviews(container->subviews().begin(), container->subviews().end());
  std::vector<bool> fields;
  for (const auto& view : HostPlatform::resolveIterable(subviews)) {
    fields.push_back(HostPlatform::isInstance(view, "UITextField"));
  }
  EXPECT_EQ(fields, (std::vector<bool>{false, true}));
}

}  // namespace
}  // namespace host
