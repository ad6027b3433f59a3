/*
 * Tests the attribution client through its two faces: each test drives AppsFlyerLib or the invite
 * helper as the app would, then inspects or answers through AppsFlyerControl. Completions and
 * callbacks arrive on the client's thread, so tests wait with waitUntilIdle before reading what
 * they captured, and listener data is guarded by a mutex. The fixture resets the shared client
 * before each test and drains its thread after it.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <mutex>
#include <thread>

#include "platform/appsflyer/apps_flyer_lib.h"
#include "platform/appsflyer/control.h"
#include "platform/appsflyer/share_invite_helper.h"
#include "platform/objc/runtime.h"
#include "platform/testing/main_thread_test.h"

namespace appsflyer {
namespace {

class AttributionClientTest : public testing_support::MainThreadTest {
 protected:
  void SetUp() override {
    MainThreadTest::SetUp();
    // The client is one per process, so resetting it here keeps calls, listeners and waiting
    // requests from leaking between tests.
    AppsFlyerControl::reset();
  }
  void TearDown() override {
    // Draining the client's thread first keeps a late completion from running after the test's
    // locals, which its lambdas capture by reference, are gone.
    AppsFlyerControl::waitUntilIdle();
    MainThreadTest::TearDown();
  }
  AppsFlyerLib& client = AppsFlyerLib::shared();
};

// Records what reaches it and on which thread.
class RecordingListener : public AppsFlyerLibDelegate, public AppsFlyerDeepLinkDelegate {
 public:
  void onConversionDataSuccess(const objc::Dictionary& data) override { add("conversion", data); }
  void onConversionDataFail(const foundation::Error& e) override {
    add("conversionFailure", e->localizedDescription());
  }
  void onAppOpenAttribution(const objc::Dictionary& data) override { add("appOpen", data); }
  void onAppOpenAttributionFailure(const foundation::Error& e) override {
    add("appOpenFailure", e->localizedDescription());
  }
  void didResolveDeepLink(const AppsFlyerDeepLinkResult& result) override {
    // A result without a link records its raw status number, which lets a test see a status the
    // enum lacks.
    add("deepLink",
        result.deepLink ? objc::Value(result.deepLink->clickEvent) : objc::Value(result.status));
  }

  std::vector<std::pair<std::string, objc::Value>> heard() const {
    std::lock_guard lock(mutex_);
    return heard_;
  }
  bool allOnClientThread() const {
    std::lock_guard lock(mutex_);
    return onClientThread_;
  }

 private:
  void add(std::string what, objc::Value value) {
    std::lock_guard lock(mutex_);
    heard_.emplace_back(std::move(what), std::move(value));
    // The flag starts true and can only turn false, so a single callback off the client's thread
    // fails allOnClientThread; with no callbacks it stays true.
    onClientThread_ =
        onClientThread_ && std::this_thread::get_id() == AppsFlyerControl::clientThread();
  }
  mutable std::mutex mutex_;  // guards heard_ and onClientThread_
  std::vector<std::pair<std::string, objc::Value>> heard_;
  bool onClientThread_ = true;
};

TEST_F(AttributionClientTest, RecordsEveryCallWithItsValuesInOrder) {
  client.setAppleAppID("id123");
  client.setAppsFlyerDevKey("key");
  client.setIsDebug(true);
  client.setCustomerUserID(objc::Value());
  client.registerUninstall(objc::Bytes{1, 2});
  client.registerUninstall(std::nullopt);
  auto calls = AppsFlyerControl::calls();
  ASSERT_EQ(calls.size(), 6u);
  EXPECT_EQ(calls[0].name, "setAppleAppID");
  EXPECT_EQ(calls[1].values, objc::Array{"key"});
  EXPECT_EQ(calls[2].values, objc::Array{true});
  // A nil value is recorded as one nil element, not as an empty list.
  EXPECT_EQ(calls[3].values, objc::Array{objc::Value()});
  EXPECT_EQ(AppsFlyerControl::callsNamed("registerUninstall")[0].values,
            (objc::Array{objc::Bytes{1, 2}}));
  // Index 5 is the nullopt registerUninstall, recorded as nil, while callsNamed found the earlier
  // one that carried the bytes.
  EXPECT_EQ(calls[5].values, objc::Array{objc::Value()});
  EXPECT_FALSE(AppsFlyerControl::isStarted());
  client.start();
  EXPECT_TRUE(AppsFlyerControl::isStarted());
}

TEST_F(AttributionClientTest, StoreRulesExistOnlyWhereTheVersionOffersThem) {
  EXPECT_FALSE(client.respondsToStoreRules());
  // Without the setting offered, the call throws, and the next line shows that it leaves no
  // record.
  EXPECT_THROW(client.setStoreRules(2), objc::UnrecognizedSelector);
  EXPECT_TRUE(AppsFlyerControl::callsNamed("setStoreRules").empty());
  AppsFlyerControl::setOffersStoreRules(true);
  ASSERT_TRUE(client.respondsToStoreRules());
  client.setStoreRules(2);
  EXPECT_EQ(AppsFlyerControl::callsNamed("setStoreRules")[0].values, objc::Array{2});
}

TEST_F(AttributionClientTest, VersionAndIdentifierAreStableUntilChanged) {
  std::string uid = client.getAppsFlyerUID();
  EXPECT_EQ(uid.find('-'), 13u) << uid;
  EXPECT_EQ(uid.size(), 33u) << uid;
  // Reading twice shows the identifier freshState made is kept, not remade per call, until the
  // control replaces it.
  EXPECT_EQ(client.getAppsFlyerUID(), uid);
  EXPECT_FALSE(client.getSDKVersion().empty());
  AppsFlyerControl::setSDKVersion("9.9.9");
  AppsFlyerControl::setAppsFlyerUID("abc");
  EXPECT_EQ(client.getSDKVersion(), "9.9.9");
  EXPECT_EQ(client.getAppsFlyerUID(), "abc");
}

TEST_F(AttributionClientTest, EventLogsCompleteOnceOnTheClientThreadInOrder) {
  std::mutex mutex;
  std::vector<std::string> answers;  // guarded by mutex
  // Atomic because each completion writes it on the client's thread while the test thread reads it
  // after waiting.
  std::atomic<bool> onClientThread{true};
  auto completion = [&](std::string name) {
    return [&, name](foundation::Error error) {
      onClientThread =
          onClientThread && std::this_thread::get_id() == AppsFlyerControl::clientThread();
      std::lock_guard lock(mutex);
      answers.push_back(name + (error ? ": " + error->localizedDescription() : ": ok"));
    };
  };
  client.logEvent("first", objc::Dictionary{{"a", 1}}, completion("first"));
  client.logEvent("second", objc::Value(), completion("second"));
  auto pending = AppsFlyerControl::pendingEventLogs();
  ASSERT_EQ(pending.size(), 2u);
  EXPECT_EQ(pending[0].eventName, "first");
  EXPECT_EQ(pending[0].eventValues, objc::Value(objc::Dictionary{{"a", 1}}));

  // Answers go to the oldest first: null to first, giving ok, then the error to second, giving
  // offline; the third call finds none waiting.
  EXPECT_TRUE(AppsFlyerControl::completeEventLog());
  EXPECT_TRUE(AppsFlyerControl::completeEventLog(foundation::NSError::make("net", 5, "offline")));
  EXPECT_FALSE(AppsFlyerControl::completeEventLog());
  // completeEventLog only posts the completions, so the answers exist once the client's thread is
  // idle.
  ASSERT_TRUE(AppsFlyerControl::waitUntilIdle());
  std::lock_guard lock(mutex);
  EXPECT_EQ(answers, (std::vector<std::string>{"first: ok", "second: offline"}));
  EXPECT_TRUE(onClientThread);
}

TEST_F(AttributionClientTest, InviteLinkGeneratorRunsAtOnceAndTheLinkComesLater) {
  std::thread::id generatorThread;
  std::vector<std::string> links;  // written on the client thread, read after waiting
  auto answer = [&](std::shared_ptr<foundation::NSURL> url) {
    links.push_back(url ? url->absoluteString() : "none");
  };
  AppsFlyerShareInviteHelper::generateInviteUrlWithLinkGenerator(
      [&](std::shared_ptr<AppsFlyerLinkGenerator> generator) {
        generatorThread = std::this_thread::get_id();
        generator->setCampaign("spring");
        generator->setChannel("mail");
        generator->addParameters({{"x", "1"}});
        return generator;
      },
      answer);
  AppsFlyerShareInviteHelper::generateInviteUrlWithLinkGenerator(
      [](std::shared_ptr<AppsFlyerLinkGenerator>) { return nullptr; }, answer);
  // The generator block has already run on this thread before the call returned.
  EXPECT_EQ(generatorThread, std::this_thread::get_id());
  auto pending = AppsFlyerControl::pendingInviteLinks();
  ASSERT_EQ(pending.size(), 2u);
  std::vector<std::string> keys;
  for (const auto& [key, value] : pending[0].values)
    keys.push_back(key.str());
  // Keys come in the order the block set them.
  EXPECT_EQ(keys, (std::vector<std::string>{"campaign", "channel"}));
  EXPECT_EQ(pending[0].parameters, (objc::Dictionary{{"x", "1"}}));
  EXPECT_TRUE(pending[1].values.empty());

  EXPECT_TRUE(
      AppsFlyerControl::answerInviteLink(foundation::NSURL::URLWithString("https://l.ink/a")));
  EXPECT_TRUE(AppsFlyerControl::answerInviteLink(nullptr));
  // Both requests are answered, so a third answer finds none and returns false.
  EXPECT_FALSE(AppsFlyerControl::answerInviteLink(nullptr));
  ASSERT_TRUE(AppsFlyerControl::waitUntilIdle());
  EXPECT_EQ(links, (std::vector<std::string>{"https://l.ink/a", "none"}));
}

TEST_F(AttributionClientTest, CallbacksReachLiveListenersOnlyAfterStart) {
  auto listener = std::make_shared<RecordingListener>();
  client.setDelegate(listener);
  client.setDeepLinkDelegate(listener);
  // Sent before start with live listeners set, it is dropped, so the listener hears nothing.
  AppsFlyerControl::deliverConversionData({{"before", "start"}});
  ASSERT_TRUE(AppsFlyerControl::waitUntilIdle());
  EXPECT_TRUE(listener->heard().empty());

  client.start();
  AppsFlyerControl::deliverConversionData({{"af_status", "Organic"}});
  AppsFlyerControl::deliverConversionFailure(foundation::NSError::make("d", 1, "no data"));
  AppsFlyerControl::deliverAppOpenAttribution({{"link", "x"}});
  AppsFlyerControl::deliverAttributionFailure(foundation::NSError::make("d", 2, "no link"));
  // Status 7 is outside the enum, yet it travels as a plain int and is heard as 7.
  AppsFlyerControl::deliverDeepLink({.status = 7});
  AppsFlyerControl::deliverDeepLink(
      {.status = AFSDKDeepLinkResultStatusFound,
       .deepLink = AppsFlyerDeepLink{.clickEvent = {{"deep_link_value", "p"}}}});
  ASSERT_TRUE(AppsFlyerControl::waitUntilIdle());
  auto heard = listener->heard();
  ASSERT_EQ(heard.size(), 6u);
  EXPECT_EQ(heard[0], (std::pair<std::string, objc::Value>{
                          "conversion", objc::Dictionary{{"af_status", "Organic"}}}));
  EXPECT_EQ(heard[1].second, objc::Value("no data"));
  EXPECT_EQ(heard[2].first, "appOpen");
  EXPECT_EQ(heard[3].second, objc::Value("no link"));
  EXPECT_EQ(heard[4].second, objc::Value(7));
  EXPECT_EQ(heard[5].second, objc::Value(objc::Dictionary{{"deep_link_value", "p"}}));
  EXPECT_TRUE(listener->allOnClientThread());

  // Listeners are held weakly: once gone, callbacks are dropped.
  listener.reset();
  // The listener was released before this send, so the weak pointer taken now fails to lock on the
  // client's thread; the test only checks that the thread drains.
  AppsFlyerControl::deliverConversionData({{"after", "release"}});
  EXPECT_TRUE(AppsFlyerControl::waitUntilIdle());
}

TEST_F(AttributionClientTest, WhatIsSentBeforeTheStartStaysDroppedWhenTheStartComesFirst) {
  auto listener = std::make_shared<RecordingListener>();
  client.setDelegate(listener);
  client.setDeepLinkDelegate(listener);
  // Keep the client's thread busy, so that the start comes before it reaches what was sent.
  std::promise<void> busy;
  std::promise<void> release;
  // This completion blocks the client's thread until release is set, after first signalling busy
  // so the test knows it is running.
  client.logEvent("busy", objc::Value(), [&](foundation::Error) {
    busy.set_value();
    release.get_future().wait();
  });
  ASSERT_TRUE(AppsFlyerControl::completeEventLog());
  busy.get_future().wait();

  // These three are sent while started is still false, so they capture empty listeners and queue
  // behind the blocked completion.
  AppsFlyerControl::deliverConversionData({{"before", "start"}});
  AppsFlyerControl::deliverAppOpenAttribution({{"before", "start"}});
  AppsFlyerControl::deliverDeepLink({.status = AFSDKDeepLinkResultStatusNotFound});
  // The start lands before the client's thread reaches those deliveries, yet they stay dropped.
  client.start();
  release.set_value();
  ASSERT_TRUE(AppsFlyerControl::waitUntilIdle());
  EXPECT_TRUE(listener->heard().empty());
}

}  // namespace
}  // namespace appsflyer
