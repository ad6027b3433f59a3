/*
 * Checks ModuleConfiguration parsing and ModuleHost, which turns a configuration of module entry
 * classes, hook classes and per-function options classes into classes found in the shared object
 * runtime. load() returns problem messages instead of throwing, and leaves out whatever it
 * couldn't use. Hooks are created once and sent startup selectors, and relaySystemEvent maps event
 * codes to hook selectors and returns a bool tied to the hooks' answers. Entry class calls go
 * through callEntryClass or a kept EntryClassCall, and both look the class up at each call. Tests
 * register their classes before the host loads, because the runtime is shared by every test in the
 * process.
 */
#include <gtest/gtest.h>

#include "host/app_hook_protocol.h"
#include "host/globals.h"
#include "host/host_error.h"
#include "platform/foundation/log.h"
#include "platform/host/control.h"
#include "platform/host/tests/test_classes.h"
#include "platform/objc/runtime.h"
#include "platform/testing/main_thread_test.h"

namespace host {
namespace {

using testing::hookOf;
using testing::registerHookClass;

// Copies the protocol's selector list so a hook can be registered that answers every one of them.
std::vector<std::string> allHookSelectors() {
  std::vector<std::string> selectors(AppHookProtocol::selectors.begin(),
                                     AppHookProtocol::selectors.end());
  return selectors;
}

TEST(ModuleConfigurationTest, ReadsModulesAndHooksInOrder) {
  // Modules keep the order they are written in, with zeta before alpha, rather than being sorted.
  auto config = ModuleConfiguration::parse(R"({
    "modules": {"zeta": "ZetaEntry", "alpha": "AlphaModule"},
    "hooks": ["HookB", "HookA"]
  })");
  EXPECT_EQ(config.modules, (std::vector<std::pair<std::string, std::string>>{
                                {"zeta", "ZetaEntry"}, {"alpha", "AlphaModule"}}));
  EXPECT_EQ(config.hooks, (std::vector<std::string>{"HookB", "HookA"}));
  // Keys that are left out give empty lists.
  EXPECT_TRUE(ModuleConfiguration::parse("{}").modules.empty());
}

TEST(ModuleConfigurationTest, MalformedTextIsAClearError) {
  // Each case pairs bad text with a substring of the HostError message; a hook is named by its
  // position counted from 1, and "argument" must be a number of at least 1, so both 0 and the text
  // "2" are refused.
  const std::pair<const char*, const char*> cases[] = {
      {"{", "module configuration is not valid JSON"},
      {"[]", "module configuration must be a JSON object"},
      {R"({"modules": []})", "\"modules\" must be an object"},
      {R"({"modules": {"m": 3}})", "module \"m\" must be a class name"},
      {R"({"modules": {"m": ""}})", "module \"m\" must be a class name"},
      {R"({"hooks": "Hook"})", "\"hooks\" must be a list"},
      {R"({"hooks": ["A", null]})", "hook 2 must be a class name"},
      {R"({"hook": []})", "unknown entry \"hook\""},
      {R"({"options": []})", "\"options\" must be an object"},
      {R"({"options": {"m": "Options"}})", "the options of module \"m\" must be an object"},
      {R"({"options": {"m": {"f": 1}}})", "the options of \"m.f\" must be a class name"},
      {R"({"options": {"m": {"f": {"argument": 2}}}})",
       "the options of \"m.f\" must be a class name"},
      {R"({"options": {"m": {"f": {"class": "O", "argument": 0}}}})",
       "the options of \"m.f\": \"argument\" must be a position from 1"},
      {R"({"options": {"m": {"f": {"class": "O", "argument": "2"}}}})",
       "the options of \"m.f\": \"argument\" must be a position from 1"},
      {R"({"options": {"m": {"f": {"class": "O", "place": 2}}}})",
       "the options of \"m.f\" has an unknown entry \"place\""},
  };
  // Parse must throw HostError; ADD_FAILURE marks text that was accepted.
  for (const auto& [text, message] : cases) {
    SCOPED_TRACE(text);
    try {
      ModuleConfiguration::parse(text);
      ADD_FAILURE() << "accepted";
    } catch (const HostError& e) {
      EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
    }
  }
}

TEST(ModuleConfigurationTest, ReadsTheOptionsClassOfEachFunction) {
  // A plain class name is shorthand for argument 1, while the object form gives the class and the
  // argument position.
  auto config = ModuleConfiguration::parse(R"({
    "modules": {"signin": "SignInEntry"},
    "options": {"signin": {"signIn": "SignInParamsJSONObject", "other": "OtherJSONObject",
                           "later": {"class": "LaterJSONObject", "argument": 3}}}
  })");
  // Options come out in the order written, as (module, function, class, argument) entries.
  EXPECT_EQ(config.options, (std::vector<ModuleConfiguration::OptionsClass>{
                                {"signin", "signIn", "SignInParamsJSONObject", 1},
                                {"signin", "other", "OtherJSONObject", 1},
                                {"signin", "later", "LaterJSONObject", 3}}));
  ASSERT_NE(config.optionsOf("signin", "later"), nullptr);
  EXPECT_EQ(config.optionsOf("signin", "later")->className, "LaterJSONObject");
  EXPECT_EQ(config.optionsOf("signin", "later")->argument, 3);
  // optionsOf answers nullptr for a function or a module that has no entry.
  EXPECT_EQ(config.optionsOf("signin", "signOut"), nullptr);
  EXPECT_EQ(config.optionsOf("other", "signIn"), nullptr);
}

class ModuleHostTest : public testing_support::MainThreadTest {
 protected:
  foundation::LogCapture log_;
};

TEST_F(ModuleHostTest, CreatesEachHookOnceAndSendsItsStartupCalls) {
  registerHookClass("StartupHook", {"onCreate", "applicationMain:argv:"});
  registerHookClass("QuietHook", {});
  char arg0[] = "lanthor";
  char arg1[] = "--flag";
  char* argv[] = {arg0, arg1, nullptr};
  // The host reads these globals while it loads; they are cleared right after, so later loads and
  // tests see no arguments.
  hostArgc = 2;
  hostArgv = argv;

  // The null that ends argv isn't passed on: the hook gets the count 2 and two strings.
  ModuleHost modules({.modules = {}, .hooks = {"StartupHook", "QuietHook"}});
  EXPECT_TRUE(modules.load().empty());
  hostArgc = 0;
  hostArgv = nullptr;

  // The second load makes no new hook and sends no startup call again, so StartupHook still holds
  // exactly two.
  EXPECT_TRUE(modules.load().empty());  // a second load makes nothing new
  ASSERT_EQ(modules.hooks().size(), 2u);
  auto hook = hookOf(modules.hooks(), "StartupHook");
  ASSERT_NE(hook, nullptr);
  auto received = hook->received();
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[0].selector, "onCreate");
  EXPECT_EQ(received[1].selector, "applicationMain:argv:");
  EXPECT_EQ(received[1].args, (std::vector<objc::Value>{2, objc::Array{"lanthor", "--flag"}}));
  // QuietHook answers no selector, so it is created but receives nothing.
  EXPECT_TRUE(hookOf(modules.hooks(), "QuietHook")->received().empty());
}

TEST_F(ModuleHostTest, UnknownClassesAreNamedAndLeftOut) {
  registerHookClass("KnownHook", {"onCreate"});
  // Problems list modules first, then hooks in the order given; the repeated KnownHook is reported
  // and created only once.
  ModuleHost modules({.modules = {{"payments", "NoSuchEntry"}},
                      .hooks = {"NoSuchHook", "KnownHook", "KnownHook"}});
  EXPECT_EQ(modules.load(),
            (std::vector<std::string>{
                "module 'payments': class 'NoSuchEntry' is not registered in the object runtime",
                "hook class 'NoSuchHook' is not registered in the object runtime",
                "hook class 'KnownHook' is listed twice",
            }));
  EXPECT_EQ(modules.hooks().size(), 1u);
  // One received call is a single onCreate, despite the hook being listed twice.
  EXPECT_EQ(hookOf(modules.hooks(), "KnownHook")->received().size(), 1u);

  try {
    // Calling a module whose class failed to load throws a HostError with the same text that
    // load() reported.
    modules.callEntryClass("payments", "s_pingByJs", {});
    ADD_FAILURE() << "called an unknown class";
  } catch (const HostError& e) {
    EXPECT_STREQ(e.what(),
                 "module 'payments': class 'NoSuchEntry' is not registered in the object runtime");
  }
  // A module name that isn't configured also throws HostError.
  EXPECT_THROW(modules.moduleClassName("signin"), HostError);
}

// Registers (once) an entry class with one script function.
void registerPingEntry(const std::string& name) {
  // The runtime is shared across tests, so the class is registered only when it is missing.
  if (!objc::Runtime::shared().hasClass(name)) {
    objc::Runtime::shared().registerClass(
        {.name = name, .classMethods = {{"s_pingByJs", [](objc::Args) { return objc::Value(); }}}});
  }
}

TEST_F(ModuleHostTest, AModuleClassMustServeScriptFunctions) {
  registerHookClass("MistakenHook", {"onCreate"});
  registerPingEntry("PingEntry");
  testing::registerEchoModule();
  ModuleHost modules({.modules = {{"hook", "MistakenHook"},
                                  {"ping", "PingEntry"},
                                  {"echo", "TestEchoModule"},
                                  {"base", "ScriptModuleBase"}},
                      .hooks = {"MistakenHook"}});
  // Only MistakenHook is refused, since it has no s_<function>ByJs method and no script-module
  // base; the other three module classes pass, and the class still serves as a hook.
  EXPECT_EQ(modules.load(),
            (std::vector<std::string>{
                "module 'hook': class 'MistakenHook' is no script module: it has no "
                "s_<function>ByJs class methods and does not derive from ScriptModuleBase",
            }));
}

TEST_F(ModuleHostTest, OptionsClassesMustBeRegisteredAndBelongToAConfiguredModule) {
  registerPingEntry("OptionsEntry");
  // Any registered class may serve as an options class, so reusing OptionsEntry for "other" is
  // accepted.
  ModuleHost modules({.modules = {{"signin", "OptionsEntry"}},
                      .options = {{"signin", "signIn", "NoSuchJSONObject"},
                                  {"signin", "other", "OptionsEntry"},
                                  {"payments", "buy", "OptionsEntry"}}});
  // Options for a class that isn't registered, or for a module that isn't configured, are each
  // named once.
  EXPECT_EQ(modules.load(),
            (std::vector<std::string>{
                "options of 'signin.signIn': class 'NoSuchJSONObject' is not registered in the "
                "object runtime",
                "options of 'payments.buy': no module 'payments' is configured",
            }));
  // The valid options entry stays in the configuration after the others are rejected.
  ASSERT_NE(modules.configuration().optionsOf("signin", "other"), nullptr);
  EXPECT_EQ(modules.configuration().optionsOf("signin", "other")->className, "OptionsEntry");
}

// One row of the relay table: the event code, its payload, the selector the hook should get, that
// call's argument count, and the answer relaySystemEvent should give.
struct RelayCase {
  int code;
  objc::Value object;
  std::string selector;
  std::size_t argCount;
  bool answer;
};

TEST_F(ModuleHostTest, RelaysEachApplicationEventToItsHookSelector) {
  registerHookClass("EverythingHook", allHookSelectors());
  ModuleHost modules({.modules = {}, .hooks = {"EverythingHook"}});
  ASSERT_TRUE(modules.load().empty());
  auto hook = hookOf(modules.hooks(), "EverythingHook");
  objc::Dictionary options{{"source", "mail"}};
  // The three-argument forms start with a nil application; open-URL then splits its [URL, options]
  // payload into two arguments.
  const RelayCase cases[] = {
      {2, {}, "applicationDidEnterBackground:", 1, true},
      {3, {}, "applicationWillEnterForeground:", 1, true},
      {5, objc::Array{"app://open", options}, "application:openURL:options:", 3, true},
      {6, "local", "didReceiveLocalNotification:", 1, true},
      {7, objc::Dictionary{{"aps", 1}}, "didReceiveRemoteNotification:", 1, true},
      {8, objc::Bytes{1, 2}, "didRegisterForRemoteNotificationsWithDeviceToken:", 1, true},
      {9, "error", "didFailToRegisterForRemoteNotificationsWithError:", 1, true},
      {15, {}, "applicationWillResignActive:", 1, true},
      {16, {}, "applicationDidBecomeActive:", 1, true},
      {21, "activity", "application:continueUserActivity:restorationHandler:", 3, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.selector);
    // Each relay must add exactly one received call to the hook.
    std::size_t before = hook->received().size();
    EXPECT_EQ(modules.relaySystemEvent(c.code, c.object), c.answer);
    auto received = hook->received();
    ASSERT_EQ(received.size(), before + 1);
    EXPECT_EQ(received.back().selector, c.selector);
    EXPECT_EQ(received.back().args.size(), c.argCount);
  }
  auto received = hook->received();
  // Open URL: no application, the URL, the options.
  auto openURL = std::find_if(received.begin(), received.end(),
                              [](auto& r) { return r.selector == "application:openURL:options:"; });
  // The open-URL call shows the array split after the nil application.
  EXPECT_EQ(openURL->args, (std::vector<objc::Value>{objc::Value(), "app://open", options}));
  // User activity: the activity and a handler the hook may call.
  auto activity = received.back();
  EXPECT_EQ(activity.args[1], objc::Value("activity"));
  // The third argument is a restoration handler block, and calling it with no arguments shows the
  // hook can invoke it.
  ASSERT_NE(activity.args[2].as<objc::Block>(), nullptr);
  activity.args[2].as<objc::Block>()->call({});

  std::size_t before = received.size();
  // These codes map to no selector: each answers false and no hook receives anything.
  for (int code : {10, 11, 14, 99})
    EXPECT_FALSE(modules.relaySystemEvent(code, {}));
  EXPECT_EQ(hook->received().size(), before);
}

TEST_F(ModuleHostTest, SendsTheApplicationStyleFormOnlyToHooksWithoutTheProtocolForm) {
  registerHookClass("LegacyHook",
                    {"application:handleOpenURL:",
                     "application:didReceiveRemoteNotification:fetchCompletionHandler:",
                     "application:didRegisterForRemoteNotificationsWithDeviceToken:"});
  registerHookClass("BothHook",
                    {"application:openURL:options:", "application:handleOpenURL:",
                     "didReceiveRemoteNotification:",
                     "application:didReceiveRemoteNotification:fetchCompletionHandler:"});
  ModuleHost modules({.modules = {}, .hooks = {"LegacyHook", "BothHook"}});
  ASSERT_TRUE(modules.load().empty());
  // LegacyHook has only the application-style forms, while BothHook also has the protocol forms.
  modules.relaySystemEvent(5, objc::Array{"app://x", objc::Dictionary{}});
  modules.relaySystemEvent(7, objc::Dictionary{{"af", 1}});
  modules.relaySystemEvent(8, objc::Bytes{9});

  EXPECT_EQ(
      hookOf(modules.hooks(), "LegacyHook")->selectors(),
      (std::vector<std::string>{"application:handleOpenURL:",
                                "application:didReceiveRemoteNotification:fetchCompletionHandler:",
                                "application:didRegisterForRemoteNotificationsWithDeviceToken:"}));
  // BothHook gets only the protocol forms; it has no token selector, so event 8 sends it nothing.
  EXPECT_EQ(
      hookOf(modules.hooks(), "BothHook")->selectors(),
      (std::vector<std::string>{"application:openURL:options:", "didReceiveRemoteNotification:"}));
  // The third call LegacyHook received is the token call: a nil application, then the bytes.
  auto token = hookOf(modules.hooks(), "LegacyHook")->received()[2];
  EXPECT_EQ(token.args, (std::vector<objc::Value>{objc::Value(), objc::Bytes{9}}));
}

TEST_F(ModuleHostTest, AFailingHookIsLoggedAndTheRelayGoesOn) {
  // The third argument is the hook's answer and the fourth makes the hook throw "hook broke".
  registerHookClass("BrokenHook", {"application:openURL:options:"}, true, /*throws=*/true);
  registerHookClass("RefusingHook", {"application:openURL:options:"}, false);
  ModuleHost modules({.modules = {}, .hooks = {"BrokenHook", "RefusingHook"}});
  ASSERT_TRUE(modules.load().empty());

  // The throw is logged and the relay still reaches RefusingHook; with one throw and one refusal,
  // the answer is false.
  EXPECT_FALSE(modules.relaySystemEvent(5, objc::Array{"app://x", objc::Dictionary{}}));
  EXPECT_EQ(hookOf(modules.hooks(), "RefusingHook")->received().size(), 1u);
  EXPECT_EQ(log_.linesStartingWith("HostEngine: hook BrokenHook failed on "
                                   "application:openURL:options:: hook broke")
                .size(),
            1u);
  // An open-URL event that is not [URL, options] reaches nobody.
  EXPECT_FALSE(modules.relaySystemEvent(5, "app://x"));
  EXPECT_EQ(hookOf(modules.hooks(), "RefusingHook")->received().size(), 1u);
}

TEST_F(ModuleHostTest, CallsEntryClassMethodsOfTypedModules) {
  // Guarded because the runtime is shared; the method adds its two arguments as signed numbers.
  if (!objc::Runtime::shared().hasClass("TestAdderIndexTarvik")) {
    objc::Runtime::shared().registerClass(
        {.name = "TestAdderIndexTarvik", .classMethods = {{"s_addByJs::", [](objc::Args args) {
                                                             return objc::Value(
                                                                 objc::arg(args, 0).asSigned() +
                                                                 objc::arg(args, 1).asSigned());
                                                           }}}});
  }
  ModuleHost modules({.modules = {{"adder", "TestAdderIndexTarvik"}}, .hooks = {}});
  ASSERT_TRUE(modules.load().empty());
  objc::Value args[] = {2, 3};
  // 2 + 3 = 5.
  EXPECT_EQ(modules.callEntryClass("adder", "s_addByJs::", args), objc::Value(5));
  // An unknown selector on a loaded class gives the runtime's UnrecognizedSelector, while an
  // unknown module gives HostError.
  EXPECT_THROW(modules.callEntryClass("adder", "s_subByJs::", args), objc::UnrecognizedSelector);
  EXPECT_THROW(modules.callEntryClass("subtractor", "s_subByJs::", args), HostError);
}

TEST_F(ModuleHostTest, AKeptEntryClassCallAnswersAsTheRuntimeDoesAfterEveryChange) {
  // Builds a class method that returns a fixed number.
  auto answering = [](int answer) { return [answer](objc::Args) { return objc::Value(answer); }; };
  // load() is never called here, and the class isn't registered yet, so constructing the host and
  // the kept calls must not fail.
  ModuleHost modules({.modules = {{"late", "TestLateEntryIndexTarvik"}}, .hooks = {}});
  EntryClassCall call(modules, "late", "s_valueByJs");
  EntryClassCall unknown(modules, "late", "s_otherByJs");
  // Until its class is registered, the call fails as callEntryClass does, and again after.
  for (int attempt = 0; attempt < 2; ++attempt) {
    try {
      call({});
      ADD_FAILURE() << "called an unregistered class";
    } catch (const HostError& e) {
      EXPECT_STREQ(e.what(),
                   "module 'late': class 'TestLateEntryIndexTarvik' is not registered "
                   "in the object runtime");
    }
  }
  objc::Runtime::shared().registerClass(
      {.name = "TestLateEntryIndexTarvik", .classMethods = {{"s_valueByJs", answering(1)}}});
  // Once the class is registered, the kept call finds it, and keeps finding it on a repeat.
  EXPECT_EQ(call({}), objc::Value(1));
  EXPECT_EQ(call({}), objc::Value(1));
  // The selector is missing from the registered class, so the runtime's UnrecognizedSelector comes
  // through.
  EXPECT_THROW(unknown({}), objc::UnrecognizedSelector);
  // A category replacing the method is answered from the next call on.
  objc::Runtime::shared().addCategory("TestLateEntryIndexTarvik", "Later", {},
                                      {{"s_valueByJs", answering(2)}});
  EXPECT_EQ(call({}), objc::Value(2));
  EXPECT_EQ(modules.callEntryClass("late", "s_valueByJs", {}), objc::Value(2));
}

}  // namespace
}  // namespace host
