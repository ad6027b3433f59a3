/*
 * Tests how a script module's export table is read from its class methods named
 * wx_export_method_<number>, and how exported methods are called by method name. registerModule
 * and exporting build module classes whose class methods answer the selector text. Because the
 * object runtime is shared for the whole process, each test registers its classes only when they
 * are not already present. The later tests call through callExportedMethod and through ModuleHost,
 * which maps a module name to its class and keeps the instance it creates.
 */
#include <gtest/gtest.h>

#include "host/host_error.h"
#include "host/script_module.h"
#include "platform/host/control.h"
#include "platform/host/tests/test_classes.h"
#include "platform/objc/runtime.h"

namespace host {
namespace {

// Registers a script module class once per process.
void registerModule(const std::string& name,
                    std::map<std::string, objc::ClassMethod, std::less<>> exports,
                    std::string superclass = "ScriptModuleBase") {
  // The runtime outlives each test, so a second call with a name already registered does nothing
  // and keeps the first call's exports, even if different ones are passed.
  auto& runtime = objc::Runtime::shared();
  if (runtime.hasClass(name))
    return;
  runtime.registerClass(
      {.name = name, .superclass = std::move(superclass), .classMethods = std::move(exports)});
}

// The class method ignores its arguments and answers the selector text, which the export table
// takes as the exported selector.
objc::ClassMethod exporting(std::string selector) {
  return [selector](objc::Args) { return objc::Value(selector); };
}

// The method name is the selector up to its first colon, so "echo:withCallback:" gives "echo" and
// two arguments, one per colon. A selector with no colon, such as "ping", is its own method name.
TEST(ExportTable, ListsExportsByNumberWithMethodNames) {
  testing::registerEchoModule();
  auto table = readExportTable("TestEchoModule");
  ASSERT_EQ(table.size(), 2u);
  EXPECT_EQ(table[0].number, 7);
  EXPECT_EQ(table[0].selector, "echo:withCallback:");
  EXPECT_EQ(table[0].methodName, "echo");
  EXPECT_EQ(table[0].argumentCount, 2u);
  EXPECT_EQ(table[1].number, 12);
  EXPECT_EQ(table[1].methodName, "note");
  EXPECT_EQ(exportedMethodName("getSdkVersion:"), "getSdkVersion");
  EXPECT_EQ(exportedMethodName("ping"), "ping");
}

// Numbers sort as numbers, so 3, 17, 100 comes out rather than the text order 100, 17, 3. The
// derived class's 17 replaces the base's 17. "wx_export_method_" with no number and "other_method"
// add nothing, so only three selectors result.
TEST(ExportTable, NumbersOrderNumericallyAndSubclassesKeepInheritedExports) {
  registerModule("TestBaseModule", {{"wx_export_method_100", exporting("initSdk:withCallback:")},
                                    {"wx_export_method_17", exporting("onOpen:withCallback:")},
                                    {"wx_export_method_", exporting("ignored:")},
                                    {"other_method", exporting("ignored:")}});
  registerModule("TestDerivedModule",
                 {{"wx_export_method_17", exporting("onAppOpenAttribution:withCallback:")},
                  {"wx_export_method_3", exporting("getSdkVersion:")}},
                 "TestBaseModule");
  std::vector<std::string> selectors;
  for (const auto& method : readExportTable("TestDerivedModule")) {
    selectors.push_back(method.selector);
  }
  EXPECT_EQ(selectors,
            (std::vector<std::string>{
                "getSdkVersion:", "onAppOpenAttribution:withCallback:", "initSdk:withCallback:"}));
}

// Each case names the class read and the exact HostError message: unregistered, not derived from
// ScriptModuleBase, an empty selector, and two selectors that give the same method name "log".
TEST(ExportTable, BadTablesAreClearErrors) {
  registerModule("TestEmptyExportModule", {{"wx_export_method_1", exporting("")}});
  registerModule("TestTwiceModule", {{"wx_export_method_1", exporting("log:")},
                                     {"wx_export_method_2", exporting("log:withCallback:")}});
  // Guarded like registerModule, since the runtime keeps classes across tests.
  if (!objc::Runtime::shared().hasClass("TestPlainClass")) {
    objc::Runtime::shared().registerClass({.name = "TestPlainClass"});
  }
  const std::pair<const char*, const char*> cases[] = {
      {"NoSuchModule", "class 'NoSuchModule' is not registered in the object runtime"},
      {"TestPlainClass",
       "class 'TestPlainClass' is not a script module (it does not derive from ScriptModuleBase)"},
      {"TestEmptyExportModule",
       "class 'TestEmptyExportModule': wx_export_method_1 does not name a selector"},
      {"TestTwiceModule",
       "class 'TestTwiceModule' exports the method 'log' twice (log: and log:withCallback:)"},
  };
  for (const auto& [className, message] : cases) {
    SCOPED_TRACE(className);
    try {
      readExportTable(className);
      // Reached only when readExportTable returns instead of throwing.
      ADD_FAILURE() << "read";
    } catch (const HostError& e) {
      EXPECT_STREQ(e.what(), message);
    }
  }
}

TEST(CallExportedMethod, CallsByMethodNameWithArguments) {
  testing::registerEchoModule();
  auto module = objc::Runtime::shared().createInstance("TestEchoModule");
  auto callback = RecordingBridgeCallback::make();
  objc::Value args[] = {"hello", callback};
  callExportedMethod(module, "echo", args);
  ASSERT_EQ(callback->callCount(), 1u);
  EXPECT_EQ(callback->calls()[0].result, (objc::Dictionary{{"code", 0}, {"msg", "hello"}}));
  EXPECT_FALSE(callback->calls()[0].repeats);

  // Fewer arguments: the rest are nil. More: refused before the method runs.
  std::size_t notes = testing::echoModuleNotes().size();
  // With no arguments given, note records its first argument as nil.
  callExportedMethod(module, "note", {});
  EXPECT_EQ(testing::echoModuleNotes().back(), objc::Value());
  objc::Value tooMany[] = {1, 2};
  EXPECT_THROW(callExportedMethod(module, "note", tooMany), HostError);
  // Exactly one note was added, by the empty call, so the call with two arguments was refused
  // before note ran.
  EXPECT_EQ(testing::echoModuleNotes().size(), notes + 1);
  // Lookup is by method name only, so the full selector is not found.
  try {
    callExportedMethod(module, "echo:withCallback:", args);
    ADD_FAILURE() << "called by selector";
  } catch (const HostError& e) {
    EXPECT_STREQ(e.what(), "class 'TestEchoModule' exports no method 'echo:withCallback:'");
  }
}

TEST(CallExportedMethod, ModuleHostKeepsOneInstancePerModule) {
  testing::registerEchoModule();
  // An empty result from load is asserted before any module is used.
  ModuleHost modules({.modules = {{"echo", "TestEchoModule"}}, .hooks = {}});
  ASSERT_TRUE(modules.load().empty());
  auto instance = modules.moduleInstance("echo");
  // A second lookup gives the same instance rather than creating a new one.
  EXPECT_EQ(modules.moduleInstance("echo"), instance);
  EXPECT_EQ(modules.exportedMethods("echo").size(), 2u);
  auto callback = RecordingBridgeCallback::make();
  objc::Value args[] = {"hi", callback};
  modules.callModuleMethod("echo", "echo", args);
  EXPECT_EQ(callback->calls().at(0).result.get("msg"), objc::Value("hi"));
}

}  // namespace
}  // namespace host
