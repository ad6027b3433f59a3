#include <future>
#include <limits>
#include <stdexcept>

#include "attribution/tests/bridge_test.h"
#include "attribution/zj_hyb_apps_flyer_module.h"
#include "platform/foundation/date.h"

namespace attribution::testing {
namespace {

using appsflyer::AppsFlyerControl;
using appsflyer::AppsFlyerDeepLink;
using appsflyer::AppsFlyerDeepLinkResult;
using objc::Dictionary;
using objc::Value;

Dictionary withDeepLinks() {
  Dictionary options = startOptions();
  options.set("onDeepLinkListener", true);
  return options;
}

// The one event a listener received: its message, after checking the event's frame.
Dictionary onlyMessage(const Recorder& listener, std::size_t index = 0) {
  auto calls = listener->calls();
  EXPECT_GT(calls.size(), index);
  if (calls.size() <= index)
    return {};
  const auto& event = calls[index];
  EXPECT_TRUE(event.repeats);
  EXPECT_TRUE(event.onMainThread);
  EXPECT_EQ(event.result.get("code"), Value(0));
  return event.result.get("data").isDictionary() ? event.result.get("data").asDictionary()
                                                 : Dictionary{};
}

TEST_F(BridgeTest, ConversionDataReachesTheStartCallbackOnTheMainThread) {
  auto started = start();
  Dictionary data{{"af_status", "Non-organic"}, {"is_first_launch", true}, {"clicks", 3}};
  AppsFlyerControl::deliverConversionData(data);
  ASSERT_TRUE(started->waitForCalls(2));
  EXPECT_EQ(onlyMessage(started, 1),
            (Dictionary{
                {"status", "success"}, {"type", "onInstallConversionDataLoaded"}, {"data", data}}));
  EXPECT_EQ(
      log.linesStartingWith("jsonMessageStr = "),
      std::vector<std::string>{
          "jsonMessageStr = {\"status\":\"success\",\"type\":\"onInstallConversionDataLoaded\","
          "\"data\":{\"af_status\":\"Non-organic\",\"is_first_launch\":true,\"clicks\":3}}"});
}

// A script function that holds the thread it is answered on until released.
class GateCallback : public host::BridgeCallback {
 public:
  void call(objc::Dictionary, bool) override {
    entered_.set_value();
    released_.get_future().wait();
  }
  void waitUntilEntered() { entered_.get_future().wait(); }
  void release() { released_.set_value(); }

 private:
  std::promise<void> entered_;
  std::promise<void> released_;
};

TEST_F(BridgeTest, ConversionDataSentBeforeTheStartNeverReachesTheStartCallback) {
  // The client's thread is busy answering an event log while the service sends the install
  // conversion data and the script starts the bridge: the start comes first on every run.
  auto gate = std::make_shared<GateCallback>();
  call("logEvent", Dictionary{{"eventName", "busy"}}, gate);
  ASSERT_TRUE(AppsFlyerControl::completeEventLog());
  gate->waitUntilEntered();
  AppsFlyerControl::deliverConversionData({{"af_status", "Organic"}});
  auto started = start();
  gate->release();
  settle();
  EXPECT_EQ(started->callCount(), 1u);
  EXPECT_TRUE(log.linesStartingWith("jsonMessageStr").empty());

  AppsFlyerControl::deliverConversionData({{"af_status", "Non-organic"}});
  ASSERT_TRUE(started->waitForCalls(2));
  EXPECT_EQ(onlyMessage(started, 1).get("data"), Value(Dictionary{{"af_status", "Non-organic"}}));
}

TEST_F(BridgeTest, EachMessageKindReachesItsOwnListener) {
  start(withDeepLinks());
  auto appOpen = recorder();
  auto deepLinks = recorder();
  call("onAppOpenAttribution", Value(), appOpen);
  call("registerDeepLink", "ignored", deepLinks);

  Dictionary click{{"deep_link_value", "offer-7"}, {"campaign", "spring"}};
  AppsFlyerControl::deliverAppOpenAttribution({{"link", "https://go.example/a"}});
  AppsFlyerControl::deliverDeepLink({.status = appsflyer::AFSDKDeepLinkResultStatusNotFound});
  AppsFlyerControl::deliverDeepLink({.status = appsflyer::AFSDKDeepLinkResultStatusFound,
                                     .deepLink = AppsFlyerDeepLink{click, true}});
  AppsFlyerControl::deliverDeepLink({.status = appsflyer::AFSDKDeepLinkResultStatusFound,
                                     .deepLink = AppsFlyerDeepLink{click, false}});
  AppsFlyerControl::deliverDeepLink(
      {.status = appsflyer::AFSDKDeepLinkResultStatusFailure,
       .error = foundation::NSError::make("NSURLErrorDomain", -1001, "The request timed out.")});
  ASSERT_TRUE(appOpen->waitForCalls(1));
  ASSERT_TRUE(deepLinks->waitForCalls(4));
  settle();

  EXPECT_EQ(appOpen->callCount(), 1u);
  EXPECT_EQ(onlyMessage(appOpen),
            (Dictionary{{"code", 0},
                        {"status", "success"},
                        {"type", "onAppOpenAttribution"},
                        {"data", Dictionary{{"link", "https://go.example/a"}}}}));
  const Dictionary expectedDeepLinks[] = {
      {{"status", "failure"},
       {"type", "onDeepLinking"},
       {"deepLinkStatus", "NOT_FOUND"},
       {"data", "deep link not found"},
       {"isDeffered", false}},
      {{"status", "success"},
       {"type", "onDeepLinking"},
       {"deepLinkStatus", "FOUND"},
       {"data", click},
       {"isDeffered", true}},
      {{"status", "success"},
       {"type", "onDeepLinking"},
       {"deepLinkStatus", "FOUND"},
       {"data", click},
       {"isDeffered", false}},
      {{"status", "failure"},
       {"type", "onDeepLinking"},
       {"deepLinkStatus", "Error"},
       {"data", "The request timed out."},
       {"isDeffered", false}},
  };
  ASSERT_EQ(deepLinks->callCount(), 4u);
  for (std::size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(onlyMessage(deepLinks, i), expectedDeepLinks[i]);
  }
}

TEST_F(BridgeTest, FailureEventsAreLoggedButReachNoListener) {
  auto started = start();
  auto appOpen = recorder();
  call("onAppOpenAttribution", Value(), appOpen);
  AppsFlyerControl::deliverConversionFailure(
      foundation::NSError::make("AppsFlyer", 400, "conversion data unavailable"));
  AppsFlyerControl::deliverAttributionFailure(
      foundation::NSError::make("AppsFlyer", 404, "no attribution"));
  settle();
  EXPECT_EQ(started->callCount(), 1u);
  EXPECT_EQ(appOpen->callCount(), 0u);
  EXPECT_EQ(log.linesStartingWith("[DEBUG] AppsFlyer = "),
            (std::vector<std::string>{"[DEBUG] AppsFlyer = conversion data unavailable",
                                      "[DEBUG] AppsFlyer = no attribution"}));
  EXPECT_EQ(log.linesStartingWith("jsonMessageStr = "),
            (std::vector<std::string>{
                "jsonMessageStr = {\"status\":\"failure\",\"type\":\"onInstallConversionFailure\","
                "\"data\":\"conversion data unavailable\"}",
                "jsonMessageStr = {\"code\":-1,\"status\":\"failure\",\"type\":"
                "\"onAttributionFailure\",\"data\":\"no attribution\"}"}));
}

TEST_F(BridgeTest, MessagesThatAreNotJsonAreDropped) {
  auto started = start();
  const Value notJson[] = {
      foundation::NSDate::dateWithTimeIntervalSince1970(1.7e9),
      std::numeric_limits<double>::quiet_NaN(),
      objc::Bytes{1, 2},
      Dictionary{{"nested", objc::Array{Value()}}},
  };
  for (const auto& value : notJson)
    AppsFlyerControl::deliverConversionData({{"install_time", value}});
  AppsFlyerControl::deliverConversionData({{"fine", "yes"}});
  ASSERT_TRUE(started->waitForCalls(2));
  settle();
  EXPECT_EQ(started->callCount(), 2u);
  EXPECT_EQ(onlyMessage(started, 1).get("data"), Value(Dictionary{{"fine", "yes"}}));
  EXPECT_EQ(log.linesStartingWith("failed to parse Response").size(), 4u);
}

TEST_F(BridgeTest, ACallbackOnTheMainThreadIsStillQueued) {
  start();
  auto appOpen = recorder();
  call("onAppOpenAttribution", Value(), appOpen);
  auto bridge = std::dynamic_pointer_cast<ZjHybAppsFlyerModule>(module);
  ASSERT_NE(bridge, nullptr);
  // A client that calls back on the main thread: the event waits for the main queue, behind
  // what is already queued, rather than running inside the client's call.
  bridge->onAppOpenAttribution({{"n", 1}});
  EXPECT_EQ(appOpen->callCount(), 0u);
  pump();
  EXPECT_EQ(appOpen->callCount(), 1u);
  EXPECT_EQ(onlyMessage(appOpen).get("data"), Value(Dictionary{{"n", 1}}));
}

TEST_F(BridgeTest, ListenerRegisteredLaterGetsOnlyLaterEvents) {
  start();
  AppsFlyerControl::deliverAppOpenAttribution({{"n", 1}});
  settle();
  auto appOpen = recorder();
  call("onAppOpenAttribution", Value(), appOpen);
  AppsFlyerControl::deliverAppOpenAttribution({{"n", 2}});
  ASSERT_TRUE(appOpen->waitForCalls(1));
  settle();
  EXPECT_EQ(appOpen->callCount(), 1u);
  EXPECT_EQ(onlyMessage(appOpen).get("data"), Value(Dictionary{{"n", 2}}));
}

TEST_F(BridgeTest, LatestRegistrationWins) {
  start(withDeepLinks());
  auto first = recorder();
  auto second = recorder();
  call("registerDeepLink", Value(), first);
  call("registerDeepLink", Value(), second);
  AppsFlyerControl::deliverDeepLink({.status = appsflyer::AFSDKDeepLinkResultStatusNotFound});
  ASSERT_TRUE(second->waitForCalls(1));
  settle();
  EXPECT_EQ(first->callCount(), 0u);

  // A second start: its callback becomes the conversion listener.
  auto firstStart = start();
  auto secondStart = start();
  AppsFlyerControl::deliverConversionData({{"n", 1}});
  ASSERT_TRUE(secondStart->waitForCalls(2));
  settle();
  EXPECT_EQ(firstStart->callCount(), 1u);
}

TEST_F(BridgeTest, ARegistrationOrStartWithoutAFunctionKeepsTheListener) {
  auto started = start(withDeepLinks());
  auto appOpen = recorder();
  auto deepLinks = recorder();
  call("onAppOpenAttribution", Value(), appOpen);
  call("registerDeepLink", Value(), deepLinks);
  // No function at all, and null: the slots keep what they held.
  call("onAppOpenAttribution", Value(), Value());
  call("registerDeepLink", Value(), objc::Null{});
  call("initSdk", withDeepLinks(), Value());
  EXPECT_EQ(AppsFlyerControl::callsNamed("start").size(), 2u);

  AppsFlyerControl::deliverConversionData({{"n", 1}});
  AppsFlyerControl::deliverAppOpenAttribution({{"n", 2}});
  AppsFlyerControl::deliverDeepLink({.status = appsflyer::AFSDKDeepLinkResultStatusNotFound});
  ASSERT_TRUE(started->waitForCalls(2));
  ASSERT_TRUE(appOpen->waitForCalls(1));
  ASSERT_TRUE(deepLinks->waitForCalls(1));
  settle();
  EXPECT_EQ(onlyMessage(started, 1).get("data"), Value(Dictionary{{"n", 1}}));
}

TEST_F(BridgeTest, WithoutTheirRolesAtStartNoEventsCome) {
  Dictionary options = startOptions();
  options.set("onInstallConversionDataListener", false);
  auto started = start(options);
  auto appOpen = recorder();
  auto deepLinks = recorder();
  call("onAppOpenAttribution", Value(), appOpen);
  call("registerDeepLink", Value(), deepLinks);
  AppsFlyerControl::deliverConversionData({{"n", 1}});
  AppsFlyerControl::deliverAppOpenAttribution({{"n", 2}});
  AppsFlyerControl::deliverDeepLink({.status = appsflyer::AFSDKDeepLinkResultStatusNotFound});
  settle();
  EXPECT_EQ(started->callCount(), 1u);
  EXPECT_EQ(appOpen->callCount(), 0u);
  EXPECT_EQ(deepLinks->callCount(), 0u);
  EXPECT_TRUE(log.linesStartingWith("jsonMessageStr").empty());
}

TEST_F(BridgeTest, AnUnknownDeepLinkStatusIsLoggedAndLaterEventsGoOn) {
  start(withDeepLinks());
  auto deepLinks = recorder();
  call("registerDeepLink", Value(), deepLinks);
  AppsFlyerControl::deliverDeepLink({.status = 3});
  AppsFlyerControl::deliverDeepLink({.status = appsflyer::AFSDKDeepLinkResultStatusNotFound});
  ASSERT_TRUE(deepLinks->waitForCalls(1));
  settle();
  EXPECT_EQ(deepLinks->callCount(), 1u);
  EXPECT_EQ(onlyMessage(deepLinks).get("deepLinkStatus"), Value("NOT_FOUND"));
  EXPECT_EQ(log.linesStartingWith("Unexpected FormatType."),
            std::vector<std::string>{"Unexpected FormatType."});
}

// A script function whose delivery fails in the host.
class ThrowingCallback : public host::BridgeCallback {
 public:
  void call(objc::Dictionary, bool) override { throw std::runtime_error("listener broke"); }
};

TEST_F(BridgeTest, AListenerThatThrowsIsLoggedAndLaterEventsGoOn) {
  start();
  call("onAppOpenAttribution", Value(), std::make_shared<ThrowingCallback>());
  AppsFlyerControl::deliverAppOpenAttribution({{"n", 1}});
  settle();
  EXPECT_EQ(log.linesStartingWith("AppsFlyer Debug: listener broke").size(), 1u);
  // The message is still logged after the failed delivery.
  EXPECT_EQ(log.linesStartingWith("jsonMessageStr = ").size(), 1u);

  auto appOpen = recorder();
  call("onAppOpenAttribution", Value(), appOpen);
  AppsFlyerControl::deliverAppOpenAttribution({{"n", 2}});
  ASSERT_TRUE(appOpen->waitForCalls(1));
}

}  // namespace
}  // namespace attribution::testing
