#pragma once
// The bridge's test fixture: the test thread is the main thread, the attribution client
// starts fresh, the entry-point buffer holds nothing and waits for a start, NSLog lines are
// captured, and the module is reached the way the host reaches it — an instance made by class
// name, exported methods called by method name.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "attribution/apps_flyer_attribution.h"
#include "host/script_module.h"
#include "platform/appsflyer/control.h"
#include "platform/foundation/log.h"
#include "platform/host/recording_callbacks.h"
#include "platform/objc/runtime.h"
#include "platform/testing/main_thread_test.h"

namespace attribution::testing {

using host::RecordingBridgeCallback;
using Recorder = std::shared_ptr<RecordingBridgeCallback>;

// Options that start the client, with every other option at its default.
inline objc::Dictionary startOptions() {
  return {{"devKey", "dev-key"}, {"appId", "id123"}};
}
inline objc::Dictionary success() {
  return {{"code", 0}, {"msg", "Success"}};
}

class BridgeTest : public testing_support::MainThreadTest {
 protected:
  void SetUp() override {
    MainThreadTest::SetUp();
    appsflyer::AppsFlyerControl::reset();
    clearEntryPointBuffer();
  }
  void TearDown() override {
    settle();
    MainThreadTest::TearDown();
  }

  // The buffer is shared by the process: an earlier test may have started the bridge or left
  // an entry point held. Not ready, a held entry point is replaced by the one handed over.
  static void clearEntryPointBuffer() {
    auto buffer = AppsFlyerAttribution::shared();
    buffer->setIsBridgeReady(false);
    buffer->handleOpenUrlOptions(nullptr, std::nullopt);
    buffer->continueUserActivityRestorationHandler(nullptr, nullptr);
  }

  // Calls an exported method by its method name, as the host does.
  template <class... A>
  void call(std::string_view methodName, A&&... args) {
    objc::Value values[] = {objc::Value(std::forward<A>(args))...};
    host::callExportedMethod(module, methodName, values);
  }

  static Recorder recorder() { return RecordingBridgeCallback::make(); }

  // A successful start; its callback (also the conversion listener) is returned.
  Recorder start(objc::Dictionary options = startOptions()) {
    auto callback = recorder();
    call("initSdk", std::move(options), callback);
    EXPECT_EQ(callback->callCount(), 1u);
    return callback;
  }

  // Lets the client's thread finish and runs what it queued for the main thread.
  void settle() {
    EXPECT_TRUE(appsflyer::AppsFlyerControl::waitUntilIdle());
    pump();
  }

  static std::vector<std::string> callNames() {
    std::vector<std::string> names;
    for (const auto& call : appsflyer::AppsFlyerControl::calls())
      names.push_back(call.name);
    return names;
  }

  objc::Id module = objc::Runtime::shared().createInstance("ZjHybAppsFlyerModule");
  foundation::LogCapture log;
};

}  // namespace attribution::testing
