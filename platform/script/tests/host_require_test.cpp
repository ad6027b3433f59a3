#include <gtest/gtest.h>

#include "host/bridge_callback.h"
#include "platform/script/tests/script_test.h"
#include "platform/script/tests/test_modules.h"

namespace script::testing {
namespace {

class HostRequireTest : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    registerTestModules();
    clearModuleCalls();
    makeEngine(std::make_shared<host::ModuleHost>(testModuleConfiguration()), /*trace=*/true);
  }
};

TEST_F(HostRequireTest, ATypedModuleGivesOneFunctionPerEntryClassMethod) {
  EXPECT_EQ(eval("Object.keys(host.require('shop')).sort().join()"),
            objc::Value("answerNow,buy,echo,fail,object,receipt,version"));
  EXPECT_EQ(eval("host.require('shop') === host.require('shop')"), objc::Value(true));
  EXPECT_EQ(eval("host.require('shop').version()"), objc::Value("1.2"));
  EXPECT_EQ(eval("JSON.stringify(host.modules())"), objc::Value(R"(["shop","bridge"])"));
  EXPECT_EQ(eval("JSON.stringify(host.require('shop').receipt())"),
            objc::Value(R"({"code":0,"msg":"ok"})"));
  EXPECT_EQ(eval("host.require('shop').object().className"), objc::Value("TestOpaque"));
  // An object handed out comes back as itself.
  objc::Value handed = eval("var shop = host.require('shop'); var o = shop.object(); o");
  ASSERT_TRUE(handed.isObject());
  EXPECT_EQ(eval("shop.echo(o)"), handed);
  EXPECT_EQ(moduleCalls().back().args[0], handed);
}

TEST_F(HostRequireTest, AnOptionsObjectBecomesTheConfiguredClassFilledByItsSetters) {
  ASSERT_TRUE(run(R"(
    var shop = host.require('shop');
    shop.buy('gold', {quantity: 2, done: function () {}}, function (receipt, note) {
      console.log('answer', receipt.msg, note);
    });
  )"));
  auto calls = moduleCalls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_TRUE(calls[0].onMainThread);
  EXPECT_EQ(calls[0].args[0], objc::Value("gold"));
  auto options = calls[0].args[1].as<TestShopBuyOptions>();
  ASSERT_NE(options, nullptr);
  EXPECT_EQ(options->quantity, objc::Value(2));
  EXPECT_NE(options->done, nullptr);
  EXPECT_NE(calls[0].args[2].as<host::ScriptCallback>(), nullptr);

  ASSERT_TRUE(pumpUntil([&] { return console().size() == 3; }));
  EXPECT_EQ(
      console(),
      (std::vector<std::string>{
          R"({"call":"shop.buy","args":["gold",{"quantity":2,"done":"<function>"},"<function>"]})",
          R"({"answer":"shop.buy","values":[{"code":0,"msg":"bought gold"},"thanks"]})",
          "answer bought gold thanks",
      }));
}

TEST_F(HostRequireTest, OnlyTheOptionsArgumentBecomesAnOptionsObject) {
  // shop.buy takes its options as argument 2; objects elsewhere stay dictionaries, for the
  // module to take or refuse as what they are.
  eval("host.require('shop').buy({quantity: 1}, null, {quantity: 2, colour: 'red'})");
  auto calls = moduleCalls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].args[0], (objc::Value(objc::Dictionary{{"quantity", 1}})));
  EXPECT_TRUE(calls[0].args[1].isNull());
  EXPECT_EQ(calls[0].args[2], (objc::Value(objc::Dictionary{{"quantity", 2}, {"colour", "red"}})));
}

TEST_F(HostRequireTest, CallErrorsAreScriptErrorsTheScriptCanCatch) {
  const std::pair<const char*, const char*> cases[] = {
      {"host.require('nothing')", "no script module 'nothing' in the module configuration"},
      {"host.require(3)", "host.require needs a module name"},
      {"host.require('shop').fail()", "shop.fail: the shop is closed"},
      {"host.require('shop').version(1)", "shop.version takes 0 argument(s), not 1"},
      {"host.require('shop').buy('x', {colour: 'red'})",
       "shop.buy: 'colour' is not an option of TestShopBuyJSONObject"},
      {"host.require('shop').buy('x', {quantity: 'two'})",
       "shop.buy: argument 2: option \"quantity\": expected a number"},
      {"host.require('shop').echo(new Date())",
       "shop.echo: argument 1: a Date cannot be passed to native code"},
  };
  for (const auto& [expression, message] : cases) {
    SCOPED_TRACE(expression);
    EXPECT_EQ(eval(std::string("(function () { try { ") + expression +
                   "; return 'no error'; } catch (e) { return e.message; } })()"),
              objc::Value(message));
  }
  EXPECT_FALSE(status_.has_value());  // caught: the run goes on
}

TEST_F(HostRequireTest, AnAnswerGivenAtOnceComesBetweenTheCallAndItsReturn) {
  ASSERT_TRUE(run(R"(
    var shop = host.require('shop');
    shop.answerNow(function (n) { console.log('answered', n); });
    console.log('returned', shop.version());
  )"));
  EXPECT_EQ(console(), (std::vector<std::string>{
                           R"({"call":"shop.answerNow","args":["<function>"]})",
                           R"({"answer":"shop.answerNow","values":[7]})",
                           "answered 7",
                           R"({"call":"shop.version","args":[]})",
                           R"({"return":"shop.version","value":"1.2"})",
                           "returned 1.2",
                       }));
}

TEST_F(HostRequireTest, ABridgeModuleGivesItsExportedMethodsWithBridgeCallbacks) {
  EXPECT_EQ(eval("Object.keys(host.require('bridge')).join()"), objc::Value("track,stop"));
  ASSERT_TRUE(run(R"(
    host.require('bridge').track('open', function (result, repeats) {
      console.log(result.event, result.code, repeats);
    });
  )"));
  auto calls = moduleCalls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_NE(calls[0].args[1].as<host::BridgeCallback>(), nullptr);
  ASSERT_TRUE(pumpUntil([&] { return console().size() == 5; }));
  EXPECT_EQ(console()[1], R"({"answer":"bridge.track","values":[{"code":0,"event":"open"},true]})");
  EXPECT_EQ(console()[2], "open 0 true");
}

TEST_F(HostRequireTest, WithoutModulesRequireSaysSo) {
  makeEngine();
  EXPECT_NE(errorOf("host.require('shop')").find("the app has no module configuration"),
            std::string::npos);
}

}  // namespace
}  // namespace script::testing
