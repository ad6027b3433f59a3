#include <gtest/gtest.h>

#include "host/host_platform.h"
#include "platform/foundation/url.h"
#include "platform/host/control.h"
#include "platform/objc/runtime.h"
#include "platform/script/host_push_support.h"
#include "platform/script/tests/script_test.h"
#include "platform/uikit/application.h"
#include "platform/uikit/operating_system.h"
#include "platform/uikit/shortcut_item.h"
#include "platform/uikit/text_field.h"
#include "platform/uikit/user_activity.h"
#include "platform/uikit/view_controller.h"

namespace script::testing {
namespace {

struct DelegateCall {
  std::string selector;
  objc::Array args;
};

// An application delegate that records the operating system's events it answers.
class SimTestDelegate : public objc::Object {
 public:
  std::string_view className() const override { return "SimTestDelegate"; }
  std::vector<DelegateCall> calls;
};

std::shared_ptr<SimTestDelegate> installDelegate() {
  auto& runtime = objc::Runtime::shared();
  if (!runtime.hasClass("SimTestDelegate")) {
    objc::ClassSpec spec{.name = "SimTestDelegate",
                         .factory = [] { return std::make_shared<SimTestDelegate>(); }};
    for (const char* selector :
         {"application:openURL:options:", "application:continueUserActivity:restorationHandler:",
          "applicationDidBecomeActive:", "applicationWillResignActive:",
          "applicationDidEnterBackground:", "applicationWillEnterForeground:",
          "applicationDidReceiveMemoryWarning:",
          "application:performActionForShortcutItem:completionHandler:"}) {
      spec.instanceMethods[selector] = [selector](const objc::Id& self, objc::Args args) {
        std::static_pointer_cast<SimTestDelegate>(self)->calls.push_back(
            {selector, objc::Array(args.begin(), args.end())});
        return objc::Value(true);
      };
    }
    runtime.registerClass(std::move(spec));
  }
  auto delegate =
      std::static_pointer_cast<SimTestDelegate>(runtime.createInstance("SimTestDelegate"));
  uikit::UIApplication::sharedApplication()->setDelegate(delegate);
  return delegate;
}

std::vector<std::string> selectorsOf(const SimTestDelegate& delegate) {
  std::vector<std::string> selectors;
  for (const auto& call : delegate.calls)
    selectors.push_back(call.selector);
  return selectors;
}

class SimTest : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    uikit::OperatingSystem::reset();
    host::resetHostStandIn();
    makeEngine(nullptr, /*trace=*/true);
  }
  void TearDown() override {
    ScriptTest::TearDown();
    uikit::OperatingSystem::reset();
    host::resetHostStandIn();
  }
};

TEST_F(SimTest, OperatingSystemEventsReachTheDelegateOnALaterTurn) {
  auto delegate = installDelegate();
  ASSERT_TRUE(run(R"(
    sim.os.openURL('lanthor://open?item=1', {UIApplicationOpenURLOptionsSourceApplicationKey: 'x'});
    sim.os.continueUserActivity('https://example.com/invite/abc');
    sim.os.continueUserActivity({type: 'com.example.view', userInfo: {k: 1}});
    sim.os.becomeActive();
    sim.os.resignActive();
    sim.os.enterBackground();
    sim.os.enterForeground();
    sim.os.memoryWarning();
    sim.os.shortcut('com.example.scan', 'Scan');
  )"));
  EXPECT_TRUE(delegate->calls.empty());  // queued, as the system delivers them
  pumpUntilIdle();
  EXPECT_EQ(
      selectorsOf(*delegate),
      (std::vector<std::string>{
          "application:openURL:options:", "application:continueUserActivity:restorationHandler:",
          "application:continueUserActivity:restorationHandler:", "applicationDidBecomeActive:",
          "applicationWillResignActive:", "applicationDidEnterBackground:",
          "applicationWillEnterForeground:", "applicationDidReceiveMemoryWarning:",
          "application:performActionForShortcutItem:completionHandler:"}));
  const auto& open = delegate->calls[0].args;
  EXPECT_EQ(open[1].as<foundation::NSURL>()->absoluteString(), "lanthor://open?item=1");
  EXPECT_EQ(open[2].asDictionary().get("UIApplicationOpenURLOptionsSourceApplicationKey"),
            objc::Value("x"));
  auto web = delegate->calls[1].args[1].as<uikit::NSUserActivity>();
  EXPECT_EQ(web->activityType(), uikit::NSUserActivityTypeBrowsingWeb);
  EXPECT_EQ(web->webpageURL()->description(), "https://example.com/invite/abc");
  auto custom = delegate->calls[2].args[1].as<uikit::NSUserActivity>();
  EXPECT_EQ(custom->activityType(), "com.example.view");
  EXPECT_EQ(custom->userInfo(), (objc::Dictionary{{"k", 1}}));
  EXPECT_EQ(delegate->calls[8].args[1].as<uikit::UIApplicationShortcutItem>()->localizedTitle(),
            "Scan");
  EXPECT_EQ(console().front(), R"({"sim":"os.openURL","args":["lanthor://open?item=1",)"
                               R"({"UIApplicationOpenURLOptionsSourceApplicationKey":"x"}]})");
}

TEST_F(SimTest, TheHostsPushSupportTurnsNotificationsAndTokensIntoEngineEvents) {
  auto delegate = installDelegate();
  addHostPushSupport(delegate);
  ASSERT_TRUE(run(R"(
    sim.os.remoteNotification({aps: {alert: 'hi'}});
    sim.os.pushToken('0a1B');
    sim.os.pushToken(new Uint8Array([255]));
  )"));
  pumpUntilIdle();
  auto events = host::EngineControl::systemEvents();
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].code, 7);
  EXPECT_EQ(events[0].object,
            objc::Value(objc::Dictionary{{"aps", objc::Dictionary{{"alert", "hi"}}}}));
  EXPECT_EQ(events[1].code, 8);
  EXPECT_EQ(events[1].object, objc::Value(objc::Bytes{0x0a, 0x1b}));
  EXPECT_EQ(events[2].object, objc::Value(objc::Bytes{0xff}));
  EXPECT_TRUE(delegate->calls.empty());  // answered by the host's additions
}

TEST_F(SimTest, TheDeviceIsSetAndReadFromTheScript) {
  ASSERT_TRUE(run(R"(
    sim.os.setSystemVersion('26.4');
    sim.os.setIdiom('pad');
    sim.os.rotate('landscapeLeft');
  )"));
  pumpUntilIdle();
  EXPECT_EQ(eval("JSON.stringify(sim.os.state())"),
            objc::Value(R"({"systemVersion":"26.4","idiom":"pad",)"
                        R"("applicationState":"inactive","orientation":"landscapeLeft"})"));
}

TEST_F(SimTest, ScenesConnectAndDisconnectAtOnceAndFollowTheApplication) {
  ASSERT_TRUE(run(R"(
    sim.os.connectScene();
    sim.os.connectScene({window: false, state: 'background'});
    sim.os.becomeActive();
  )"));
  auto scenes = [&] { return eval("JSON.stringify(sim.os.scenes())"); };
  // Connected before the application's event arrived, in the state it was then in.
  EXPECT_EQ(scenes(), objc::Value(R"([{"window":true,"state":"foregroundInactive"},)"
                                  R"({"window":false,"state":"background"}])"));
  pumpUntilIdle();
  EXPECT_EQ(scenes(), objc::Value(R"([{"window":true,"state":"foregroundActive"},)"
                                  R"({"window":false,"state":"foregroundActive"}])"));
  eval("sim.os.disconnectScene(0)");
  EXPECT_EQ(scenes(), objc::Value(R"([{"window":false,"state":"foregroundActive"}])"));
  eval("sim.os.disconnectScene()");
  EXPECT_EQ(scenes(), objc::Value("[]"));
  eval("sim.os.connectScene({state: 'unattached'})");
  EXPECT_EQ(scenes(), objc::Value(R"([{"window":true,"state":"unattached"}])"));
}

TEST_F(SimTest, BadArgumentsAreScriptErrorsNamingTheFunction) {
  const std::pair<const char*, const char*> cases[] = {
      {"sim.os.setSystemVersion('seventeen')", "sim.os.setSystemVersion: "},
      {"sim.os.setIdiom('watch')", "sim.os.setIdiom: unknown idiom 'watch'"},
      {"sim.os.openURL('not a url')", "sim.os.openURL: 'not a url' is not a URL"},
      {"sim.os.openURL(3)", "sim.os.openURL: argument 1 (the URL) must be a text, not a number"},
      {"sim.os.rotate('sideways')", "sim.os.rotate: unknown orientation 'sideways'"},
      {"sim.os.rotate(9)", "sim.os.rotate: not an interface orientation: 9"},
      {"sim.os.pushToken('abc')", "sim.os.pushToken: the push token must be an even number"},
      {"sim.os.pushToken('zz')", "sim.os.pushToken: the push token must be hex digits"},
      {"sim.os.remoteNotification('x')",
       "sim.os.remoteNotification: argument 1 (the payload) must be a dictionary, not a text"},
      {"sim.os.continueUserActivity({colour: 1})",
       "sim.os.continueUserActivity: the activity has no field 'colour'"},
      {"sim.os.connectScene({state: 'asleep'})",
       "sim.os.connectScene: unknown scene state 'asleep'"},
      {"sim.os.connectScene({kind: 'window'})",
       "sim.os.connectScene: the scene has no field 'kind'"},
      {"sim.os.disconnectScene(0)", "sim.os.disconnectScene: there is no scene at place 0"},
      {"sim.os.disconnectScene(0.5)",
       "sim.os.disconnectScene: argument 1 (the scene's place) must be a whole number from"},
      {"sim.screen.show({type: 'button'})", "sim.screen.show: unknown view type 'button'"},
      {"sim.screen.show({secure: true})", "sim.screen.show: 'secure' belongs to text fields"},
      {"sim.screen.show({type: 'textField', keyboard: 'tiny'})",
       "sim.screen.show: unknown keyboard 'tiny'"},
      {"sim.screen.show({children: 'none'})",
       "sim.screen.show: argument 1 (a view's children) must be a list, not a text"},
      {"sim.screen.show({children: [{hidden: 'yes'}]})",
       "sim.screen.show: argument 1 (a view's hidden) must be a truth value, not a text"},
  };
  for (const auto& [call, message] : cases) {
    SCOPED_TRACE(call);
    std::string error = errorOf(call);
    EXPECT_TRUE(error.starts_with(message)) << error;
  }
  EXPECT_FALSE(status_.has_value());
}

// The platform carries truth values as numbers; a script's `true` is still not one.
TEST_F(SimTest, TruthValuesAreRefusedWhereANumberIsTaken) {
  constexpr const char* kWhole = "must be a whole number, not a truth value";
  const std::pair<const char*, std::string> cases[] = {
      {"sim.store.setClock(true)",
       "sim.store.setClock: argument 1 (the time) must be a text, milliseconds since 1970 or "
       "null, not a truth value"},
      {"sim.store.addTransaction({productId: 'coins', purchaseDate: false})",
       "sim.store.addTransaction: argument 1 (the transaction's purchaseDate) must be a number, "
       "not a truth value"},
      {"sim.store.addTransaction({productId: 'coins', transactionId: true})",
       std::string("sim.store.addTransaction: argument 1 (the transaction's transactionId) ") +
           kWhole},
      {"sim.store.failNextSync({code: true})",
       std::string("sim.store.failNextSync: argument 1 (the error's code) ") + kWhole},
      {"sim.os.rotate(true)", std::string("sim.os.rotate: argument 1 (the orientation) ") + kWhole},
      {"sim.os.disconnectScene(false)",
       std::string("sim.os.disconnectScene: argument 1 (the scene's place) ") + kWhole},
      {"sim.os.setTrackingStatus(true)",
       std::string("sim.os.setTrackingStatus: argument 1 (the tracking status) ") + kWhole},
      {"sim.screen.show({type: 'textField', keyboard: true})",
       std::string("sim.screen.show: argument 1 (a view's keyboard) ") + kWhole},
      {"sim.appsflyer.deliverDeepLink({status: true})",
       std::string("sim.appsflyer.deliverDeepLink: argument 1 (the deep-link result's status) ") +
           kWhole},
  };
  for (const auto& [call, message] : cases) {
    SCOPED_TRACE(call);
    EXPECT_EQ(errorOf(call), message);
  }
  EXPECT_FALSE(status_.has_value());
}

TEST_F(SimTest, TheScreenIsAViewTreeOfTheActiveViewController) {
  ASSERT_TRUE(run(R"(
    sim.screen.show({children: [
      {type: 'textField', id: 'phone', placeholder: 'Phone', keyboard: 'phonePad'},
      {type: 'textField', id: 'password', secure: true},
      {id: 'panel', hidden: true, children: [
        {type: 'textField', id: 'inPanel', text: '555'},
        {type: 'textField', id: 'hidden', hidden: true, contentType: 'email'},
      ]},
    ]});
  )"));
  auto controller = host::HostPlatform::activeViewController();
  ASSERT_NE(controller, nullptr);
  auto root = controller->view();
  ASSERT_EQ(root->subviews().size(), 3u);
  EXPECT_TRUE(root->subviews()[2]->isHidden());
  auto password = std::dynamic_pointer_cast<uikit::UITextField>(root->subviews()[1]);
  ASSERT_NE(password, nullptr);
  EXPECT_TRUE(password->isSecureTextEntry());
  // What a module does to a field shows in the script's reading of the screen.
  std::dynamic_pointer_cast<uikit::UITextField>(root->subviews()[0])->setTextContentType("tel");

  EXPECT_EQ(eval("JSON.stringify(sim.screen.fields().map(function (f) {"
                 "  return [f.id, f.contentType, f.keyboard, f.secure, f.hidden, f.text]; }))"),
            objc::Value(R"([["phone","tel","phonePad",false,false,""],)"
                        R"(["password","","default",true,false,""],)"
                        R"(["inPanel","","default",false,false,"555"],)"
                        R"(["hidden","email","default",false,true,""]])"));
}

}  // namespace
}  // namespace script::testing
