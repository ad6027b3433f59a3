#include <tuple>

#include "attribution/apps_flyer_attribution.h"
#include "attribution/listener_slots.h"
#include "attribution/tests/bridge_test.h"
#include "platform/objc/argument_error.h"

namespace attribution::testing {
namespace {

using appsflyer::AppsFlyerControl;
using objc::Array;
using objc::Dictionary;
using objc::Null;
using objc::Value;

constexpr const char* kDevKeyError =
    "The operation couldn’t be completed. (No 'devKey' found or its empty error 0.)";
constexpr const char* kAppIdError =
    "The operation couldn’t be completed. (No 'appId' found or its empty error 1.)";
constexpr const char* kEventNameError =
    "The operation couldn’t be completed. (No 'eventName' found or its empty error 2.)";

TEST_F(BridgeTest, ExportTableListsTheThirteenMethods) {
  std::vector<std::tuple<int, std::string, std::string>> table;
  for (const auto& method : host::readExportTable("ZjHybAppsFlyerModule"))
    table.emplace_back(method.number, method.selector, method.methodName);
  EXPECT_EQ(table, (std::vector<std::tuple<int, std::string, std::string>>{
                       {17, "onAppOpenAttribution:withCallback:", "onAppOpenAttribution"},
                       {22, "registerDeepLink:withCallback:", "registerDeepLink"},
                       {27, "setCustomerUserId:cb:", "setCustomerUserId"},
                       {33, "getSdkVersion:", "getSdkVersion"},
                       {38, "getAppsFlyerUID:", "getAppsFlyerUID"},
                       {43, "setAppInviteOneLinkID:withCallback:", "setAppInviteOneLinkID"},
                       {49, "setOneLinkCustomDomain:withCallback:", "setOneLinkCustomDomain"},
                       {55, "setCurrencyCode:withCallback:", "setCurrencyCode"},
                       {61, "registerUninstall:", "registerUninstall"},
                       {66, "generateInviteLink:withCallback:", "generateInviteLink"},
                       {100, "initSdk:withCallback:", "initSdk"},
                       {111, "logEvent:withCallback:", "logEvent"},
                       {130, "logInvite:data:", "logInvite"},
                   }));
}

TEST_F(BridgeTest, FailedStartsAnswerTheFirstMissingValueAndChangeNothing) {
  const std::pair<Value, const char*> cases[] = {
      {Null{}, kDevKeyError},
      {Value(), kDevKeyError},
      {Dictionary{}, kDevKeyError},
      {Dictionary{{"devKey", ""}, {"appId", "a"}}, kDevKeyError},
      {Dictionary{{"devKey", Null{}}, {"appId", "a"}}, kDevKeyError},
      {Dictionary{{"devKey", 42}, {"appId", "a"}}, kDevKeyError},  // not a text: absent
      {Dictionary{{"devKey", "k"}}, kAppIdError},
      {Dictionary{{"devKey", "k"}, {"appId", ""}}, kAppIdError},
      {Dictionary{{"devKey", "k"}, {"appId", Array{"a"}}}, kAppIdError},
  };
  // The slot keeps what an earlier test of this process registered: it must stay as it is.
  const auto listenerBefore = ListenerSlots::shared().get(ListenerSlot::ConversionData);
  for (const auto& [options, message] : cases) {
    SCOPED_TRACE(options.describe());
    auto callback = recorder();
    call("initSdk", options, callback);
    ASSERT_EQ(callback->callCount(), 1u);
    EXPECT_EQ(callback->calls()[0].result, (Dictionary{{"code", -1}, {"msg", message}}));
    EXPECT_TRUE(callback->calls()[0].repeats);
  }
  EXPECT_TRUE(AppsFlyerControl::calls().empty());
  EXPECT_FALSE(AppsFlyerAttribution::shared()->isBridgeReady());
  EXPECT_EQ(ListenerSlots::shared().get(ListenerSlot::ConversionData), listenerBefore);
}

TEST_F(BridgeTest, StartConfiguresTheClientInOrderThenStartsIt) {
  for (bool storeRules : {false, true}) {
    SCOPED_TRACE(storeRules ? "store rules offered" : "no store rules");
    AppsFlyerControl::reset();
    AppsFlyerControl::setOffersStoreRules(storeRules);
    Dictionary options = startOptions();
    options.set("isDebug", true);
    options.set("onDeepLinkListener", 1);
    options.set("timeToWaitForATTUserAuthorization", 2.5);
    auto callback = start(options);
    EXPECT_EQ(callback->calls()[0].result, success());
    EXPECT_TRUE(callback->calls()[0].repeats);

    std::vector<std::string> expected = {
        "setDelegate",   "setDeepLinkDelegate", "waitForATTUserAuthorizationWithTimeoutInterval",
        "setAppleAppID", "setAppsFlyerDevKey",  "setIsDebug",
        "start"};
    if (storeRules)
      expected.insert(expected.end() - 1, "setStoreRules");
    EXPECT_EQ(callNames(), expected);
    auto calls = AppsFlyerControl::calls();
    EXPECT_EQ(calls[2].values, Array{2.5});
    EXPECT_EQ(calls[3].values, Array{"id123"});
    EXPECT_EQ(calls[4].values, Array{"dev-key"});
    EXPECT_EQ(calls[5].values, Array{true});
    if (storeRules)
      EXPECT_EQ(AppsFlyerControl::callsNamed("setStoreRules")[0].values, Array{2});
    EXPECT_TRUE(AppsFlyerAttribution::shared()->isBridgeReady());
    EXPECT_EQ(ListenerSlots::shared().get(ListenerSlot::ConversionData), callback);
  }
}

TEST_F(BridgeTest, OptionsAreReadLeniently) {
  struct Case {
    const char* name;
    Dictionary extra;
    bool debug;
    bool conversion;
    bool deepLink;
    bool waits;
  };
  const Case cases[] = {
      {"defaults", {}, false, true, false, false},
      {"nulls take defaults",
       {{"isDebug", Null{}},
        {"onInstallConversionDataListener", Null{}},
        {"timeToWaitForATTUserAuthorization", Null{}}},
       false,
       true,
       false,
       false},
      {"texts take defaults",
       {{"isDebug", "true"},
        {"onInstallConversionDataListener", "false"},
        {"onDeepLinkListener", "yes"},
        {"timeToWaitForATTUserAuthorization", "10"}},
       false,
       true,
       false,
       false},
      {"numbers count unless zero",
       {{"isDebug", 0.5}, {"onInstallConversionDataListener", 0}, {"onDeepLinkListener", -1}},
       true,
       false,
       true,
       false},
      {"a truth value is no wait time",
       {{"timeToWaitForATTUserAuthorization", true}},
       false,
       true,
       false,
       false},
      {"whole seconds wait", {{"timeToWaitForATTUserAuthorization", 3}}, false, true, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AppsFlyerControl::reset();
    Dictionary options = startOptions();
    for (const auto& [key, value] : c.extra)
      options.set(key, value);
    auto callback = start(options);
    EXPECT_EQ(AppsFlyerControl::callsNamed("setIsDebug")[0].values, Array{c.debug});
    EXPECT_EQ(AppsFlyerControl::callsNamed("setDelegate").size(), c.conversion ? 1u : 0u);
    EXPECT_EQ(ListenerSlots::shared().get(ListenerSlot::ConversionData) == callback, c.conversion);
    EXPECT_EQ(AppsFlyerControl::callsNamed("setDeepLinkDelegate").size(), c.deepLink ? 1u : 0u);
    EXPECT_EQ(AppsFlyerControl::callsNamed("waitForATTUserAuthorizationWithTimeoutInterval").size(),
              c.waits ? 1u : 0u);
  }
}

TEST_F(BridgeTest, SettersHandTheirArgumentOnAndAnswerSuccessAtOnce) {
  struct Case {
    const char* method;
    Value argument;
    const char* clientCall;
    Value handed;
  };
  const Case cases[] = {
      {"setCustomerUserId", "user-1", "setCustomerUserID", "user-1"},
      {"setCustomerUserId", Value(), "setCustomerUserID", Value()},
      {"setAppInviteOneLinkID", "tmpl", "setAppInviteOneLinkID", "tmpl"},
      {"setOneLinkCustomDomain", Array{"a.example", "b.example"}, "setOneLinkCustomDomains",
       Array{"a.example", "b.example"}},
      // The currency is always US dollars, whatever the script asks for.
      {"setCurrencyCode", "EUR", "setCurrencyCode", "USD"},
      {"setCurrencyCode", Value(), "setCurrencyCode", "USD"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.method) + " " + c.argument.describe());
    AppsFlyerControl::reset();
    auto callback = recorder();
    call(c.method, c.argument, callback);
    ASSERT_EQ(callback->callCount(), 1u);
    EXPECT_EQ(callback->calls()[0].result, success());
    EXPECT_FALSE(callback->calls()[0].repeats);
    auto calls = AppsFlyerControl::callsNamed(c.clientCall);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].values, Array{c.handed});
  }
  // No callback: the setter still runs.
  call("setCustomerUserId", "user-2");
  EXPECT_EQ(AppsFlyerControl::callsNamed("setCustomerUserID").back().values, Array{"user-2"});
}

TEST_F(BridgeTest, VersionAndDeviceIdentifierBothTravelUnderUid) {
  AppsFlyerControl::setSDKVersion("6.1.2");
  AppsFlyerControl::setAppsFlyerUID("1700000000000-42");
  auto version = recorder();
  auto uid = recorder();
  call("getSdkVersion", version);
  call("getAppsFlyerUID", uid);
  EXPECT_EQ(version->calls().at(0).result, (Dictionary{{"code", 0}, {"uid", "6.1.2"}}));
  EXPECT_EQ(uid->calls().at(0).result, (Dictionary{{"code", 0}, {"uid", "1700000000000-42"}}));
  EXPECT_FALSE(uid->calls()[0].repeats);
}

TEST_F(BridgeTest, UninstallTokenIsStrictBase64) {
  const std::pair<Value, Value> cases[] = {
      {"AQID", objc::Bytes{1, 2, 3}},
      {"", objc::Bytes{}},
      {"AQI=", objc::Bytes{1, 2}},
      {"AQ ID", Value()},
      {"AQID\n", Value()},
      {"AQI", Value()},
      {"A-_B", Value()},
      {Null{}, Value()},
      {Value(), Value()},
  };
  for (const auto& [text, token] : cases) {
    SCOPED_TRACE(text.describe());
    AppsFlyerControl::reset();
    call("registerUninstall", text);
    auto calls = AppsFlyerControl::callsNamed("registerUninstall");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].values, Array{token});
  }
}

TEST_F(BridgeTest, EventNameProblemsAnswerAtOnceWithoutTheClient) {
  const Value cases[] = {Null{},
                         Value(),
                         Dictionary{},
                         Dictionary{{"eventName", ""}},
                         Dictionary{{"eventName", Null{}}},
                         Dictionary{{"eventName", 7}, {"eventValues", Dictionary{}}}};
  for (const auto& options : cases) {
    SCOPED_TRACE(options.describe());
    auto callback = recorder();
    call("logEvent", options, callback);
    ASSERT_EQ(callback->callCount(), 1u);
    EXPECT_EQ(callback->calls()[0].result, (Dictionary{{"code", -1}, {"msg", kEventNameError}}));
    EXPECT_FALSE(callback->calls()[0].repeats);
  }
  EXPECT_TRUE(AppsFlyerControl::calls().empty());
}

TEST_F(BridgeTest, EventLoggingAnswersOnTheClientThreadWhenTheClientCompletes) {
  auto logged = recorder();
  auto failed = recorder();
  call("logEvent",
       Dictionary{{"eventName", "af_purchase"}, {"eventValues", Dictionary{{"af_revenue", 9.99}}}},
       logged);
  call("logEvent", Dictionary{{"eventName", "tap"}, {"eventValues", Null{}}}, failed);
  auto pending = AppsFlyerControl::pendingEventLogs();
  ASSERT_EQ(pending.size(), 2u);
  EXPECT_EQ(pending[0].eventName, "af_purchase");
  EXPECT_EQ(pending[0].eventValues, Value(Dictionary{{"af_revenue", 9.99}}));
  EXPECT_EQ(pending[1].eventValues, Value());
  EXPECT_EQ(logged->callCount(), 0u);

  AppsFlyerControl::completeEventLog();
  AppsFlyerControl::completeEventLog(foundation::NSError::make("NSURLErrorDomain", -1009,
                                                               "The Internet connection appears "
                                                               "to be offline."));
  ASSERT_TRUE(logged->waitForCalls(1));
  ASSERT_TRUE(failed->waitForCalls(1));
  EXPECT_EQ(logged->calls()[0].result, success());
  EXPECT_EQ(failed->calls()[0].result,
            (Dictionary{{"code", -1}, {"msg", "The Internet connection appears to be offline."}}));
  for (const auto& answered : {logged, failed}) {
    EXPECT_EQ(answered->calls()[0].thread, AppsFlyerControl::clientThread());
    EXPECT_FALSE(answered->calls()[0].repeats);
  }
}

TEST_F(BridgeTest, InviteLinkGeneratorGetsTheOptionsInOrder) {
  auto callback = recorder();
  call("generateInviteLink",
       Dictionary{{"brandDomain", "brand.example"},
                  {"userParams", Dictionary{{"ref", "42"}}},
                  {"campaign", "spring"},
                  {"unknown", "ignored"},
                  {"referrerImageUrl", "https://img.example/a.png"},
                  {"channel", "mail"},
                  {"deeplinkPath", "/offer"},
                  {"customerID", "c-1"},
                  {"referrerName", Null{}},
                  {"baseDeeplink", "app://base"}},
       callback);
  auto pending = AppsFlyerControl::pendingInviteLinks();
  ASSERT_EQ(pending.size(), 1u);
  std::vector<std::pair<std::string, Value>> values(pending[0].values.begin(),
                                                    pending[0].values.end());
  EXPECT_EQ(values, (std::vector<std::pair<std::string, Value>>{
                        {"channel", "mail"},
                        {"referrerCustomerId", "c-1"},
                        {"campaign", "spring"},
                        {"referrerImageURL", "https://img.example/a.png"},
                        {"deeplinkPath", "/offer"},
                        {"baseDeeplink", "app://base"},
                        {"brandDomain", "brand.example"},
                    }));
  EXPECT_EQ(pending[0].parameters, (Dictionary{{"ref", "42"}}));

  AppsFlyerControl::answerInviteLink(foundation::NSURL::URLWithString("https://go.example/x1"));
  ASSERT_TRUE(callback->waitForCalls(1));
  EXPECT_EQ(callback->calls()[0].result,
            (Dictionary{{"code", 0}, {"msg", "Success"}, {"oneLinkUrl", "https://go.example/x1"}}));
  EXPECT_EQ(callback->calls()[0].thread, AppsFlyerControl::clientThread());
  EXPECT_FALSE(callback->calls()[0].repeats);
}

TEST_F(BridgeTest, InviteLinkOptionsThatAreNullAbsentOrNoObject) {
  auto nullOptions = recorder();
  call("generateInviteLink", Null{}, nullOptions);
  EXPECT_TRUE(AppsFlyerControl::pendingInviteLinks().empty());

  // Absent options make a link with no values; a null "userParams" adds none.
  auto absent = recorder();
  auto nullParams = recorder();
  call("generateInviteLink", Value(), absent);
  call("generateInviteLink", Dictionary{{"userParams", Null{}}}, nullParams);
  auto pending = AppsFlyerControl::pendingInviteLinks();
  ASSERT_EQ(pending.size(), 2u);
  for (const auto& request : pending) {
    EXPECT_TRUE(request.values.empty());
    EXPECT_TRUE(request.parameters.empty());
  }
  AppsFlyerControl::answerInviteLink(nullptr);
  AppsFlyerControl::answerInviteLink(nullptr);
  ASSERT_TRUE(absent->waitForCalls(1));
  ASSERT_TRUE(nullParams->waitForCalls(1));
  EXPECT_EQ(absent->calls()[0].result, (Dictionary{{"code", -1}, {"msg", "获取失败"}}));
  settle();
  EXPECT_EQ(nullOptions->callCount(), 0u);
}

// Arguments of the wrong kind. Options are answered through the callback in the bridge's own
// answer format; anything the bridge cannot answer for is a script error naming the method
// and the argument, and the client is asked nothing.
TEST_F(BridgeTest, RefusedArgumentsAreAnsweredOrNamedInTheError) {
  struct Answered {
    const char* method;
    Value options;
    const char* msg;
    bool repeats;
  };
  const Answered answered[] = {
      {"initSdk", "devKey=k", "argument 1 (options) must be a dictionary, not a text", true},
      {"logEvent", 7, "argument 1 (options) must be a dictionary, not a number", false},
      {"generateInviteLink", Array{"mail"}, "argument 1 (options) must be a dictionary, not a list",
       false},
  };
  for (const auto& c : answered) {
    SCOPED_TRACE(c.method);
    auto callback = recorder();
    call(c.method, c.options, callback);
    ASSERT_EQ(callback->callCount(), 1u);
    EXPECT_EQ(callback->calls()[0].result, (Dictionary{{"code", -1}, {"msg", c.msg}}));
    EXPECT_EQ(callback->calls()[0].repeats, c.repeats);
  }

  struct Refused {
    const char* method;
    std::vector<Value> arguments;
    const char* error;
  };
  const Refused refused[] = {
      {"logEvent",
       {Dictionary{{"eventName", "x"}}, 7},
       "logEvent: argument 2 (callback) must be a function, not a number"},
      {"initSdk",
       {startOptions(), "f"},
       "initSdk: argument 2 (callback) must be a function, not a text"},
      {"onAppOpenAttribution",
       {Value(), Dictionary{}},
       "onAppOpenAttribution: argument 2 (callback) must be a function, not a dictionary"},
      {"getSdkVersion",
       {true},
       "getSdkVersion: argument 1 (callback) must be a function, not a truth value"},
      {"registerUninstall",
       {12},
       "registerUninstall: argument 1 (token) must be a text, not a number"},
      {"logInvite",
       {"mail", "ref=42"},
       "logInvite: argument 2 (parameters) must be a dictionary, not a text"},
  };
  const auto listenerBefore = ListenerSlots::shared().get(ListenerSlot::OpenAttribution);
  for (const auto& c : refused) {
    SCOPED_TRACE(c.method);
    try {
      host::callExportedMethod(module, c.method, c.arguments);
      ADD_FAILURE() << "not refused";
    } catch (const objc::ArgumentError& e) {
      EXPECT_STREQ(e.what(), c.error);
    }
  }
  EXPECT_TRUE(AppsFlyerControl::calls().empty());
  EXPECT_TRUE(AppsFlyerControl::pendingInviteLinks().empty());
  EXPECT_EQ(ListenerSlots::shared().get(ListenerSlot::OpenAttribution), listenerBefore);
}

TEST_F(BridgeTest, InviteLoggingHandsNoParametersForEmptyOrMissingOnes) {
  const std::pair<Value, Value> cases[] = {
      {Dictionary{{"ref", "42"}}, Dictionary{{"ref", "42"}}},
      {Dictionary{}, Value()},
      {Null{}, Value()},
      {Value(), Value()},
  };
  for (const auto& [parameters, handed] : cases) {
    SCOPED_TRACE(parameters.describe());
    AppsFlyerControl::reset();
    call("logInvite", "mail", parameters);
    auto calls = AppsFlyerControl::callsNamed("logInvite");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].values, (Array{"mail", handed}));
  }
}

}  // namespace
}  // namespace attribution::testing
