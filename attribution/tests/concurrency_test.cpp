#include <atomic>
#include <thread>

#include "attribution/apps_flyer_attribution.h"
#include "attribution/tests/bridge_test.h"

namespace attribution::testing {
namespace {

using appsflyer::AppsFlyerControl;
using objc::Dictionary;
using objc::Value;

std::size_t totalCalls(const std::vector<Recorder>& listeners) {
  std::size_t total = 0;
  for (const auto& listener : listeners)
    total += listener->callCount();
  return total;
}

TEST_F(BridgeTest, EventsArriveWhileListenersAreReplacedOnOtherThreads) {
  Dictionary options = startOptions();
  options.set("onDeepLinkListener", true);
  start(options);
  std::vector<Recorder> appOpen{recorder()};
  std::vector<Recorder> deepLinks{recorder()};
  call("onAppOpenAttribution", Value(), appOpen[0]);
  call("registerDeepLink", Value(), deepLinks[0]);

  constexpr int kEvents = 200;
  std::thread client([] {
    for (int i = 0; i < kEvents; ++i) {
      AppsFlyerControl::deliverAppOpenAttribution({{"n", i}});
      AppsFlyerControl::deliverDeepLink({.status = appsflyer::AFSDKDeepLinkResultStatusNotFound});
    }
  });
  // The script registers new listeners meanwhile, from a thread of the host's.
  testing_support::runOnOtherThread([&] {
    for (int i = 0; i < 100; ++i) {
      appOpen.push_back(recorder());
      deepLinks.push_back(recorder());
      call("onAppOpenAttribution", Value(), appOpen.back());
      call("registerDeepLink", Value(), deepLinks.back());
    }
  });
  client.join();
  settle();
  // Every event went to exactly one listener, on the main thread, in order.
  EXPECT_EQ(totalCalls(appOpen), static_cast<std::size_t>(kEvents));
  EXPECT_EQ(totalCalls(deepLinks), static_cast<std::size_t>(kEvents));
  std::int64_t last = -1;
  for (const auto& listener : appOpen) {
    for (const auto& event : listener->calls()) {
      EXPECT_TRUE(event.onMainThread);
      std::int64_t n =
          event.result.get("data").asDictionary().get("data").asDictionary().get("n").asSigned();
      EXPECT_GT(n, last);
      last = n;
    }
  }
}

TEST_F(BridgeTest, AUrlOpenedWhileTheBridgeStartsReachesTheClientOnce) {
  auto url = foundation::NSURL::URLWithString("app://racing");
  std::atomic<bool> go{false};
  std::thread opener([&] {
    while (!go.load()) {
    }
    AppsFlyerAttribution::shared()->handleOpenUrlOptions(url, Dictionary{});
  });
  testing_support::runOnOtherThread([&] {
    go = true;
    start();
  });
  opener.join();
  EXPECT_EQ(AppsFlyerControl::callsNamed("handleOpenUrl").size(), 1u);
  EXPECT_EQ(AppsFlyerAttribution::shared()->url(), nullptr);
}

TEST(AppsFlyerAttributionTest, TheSharedBufferIsMadeOnceAcrossThreads) {
  std::vector<std::shared_ptr<AppsFlyerAttribution>> seen(8);
  std::vector<std::thread> threads;
  for (auto& slot : seen)
    threads.emplace_back([&slot] { slot = AppsFlyerAttribution::shared(); });
  for (auto& thread : threads)
    thread.join();
  for (const auto& buffer : seen)
    EXPECT_EQ(buffer, seen[0]);
}

}  // namespace
}  // namespace attribution::testing
