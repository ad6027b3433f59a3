#pragma once
// Test support for the purchase module: a fixture that starts each test from a fresh store
// (the catalogue below), a fresh device (system 17.0) and no listener, captures the module's
// log, and drives the module through its entry class as the host does. The module's product
// cache lives as long as the process: a test that needs the module to ask the store for a
// product uses one that no earlier test has seen (productNotSeenBefore). Main thread only.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/concurrency/testing/run_awaitable.h"
#include "platform/foundation/log.h"
#include "platform/host/recording_callbacks.h"
#include "platform/objc/runtime.h"
#include "platform/objc/value.h"
#include "platform/storekit/test_session.h"

namespace tollbook::test {

// coins (consumable), noads (non-consumable), pro.month (auto-renewable, one month, with an
// up-front and a monthly pricing term), basic.week (auto-renewable, one week, no terms).
extern const char* const kCatalogue;

class PurchaseModuleTest : public testing_support::AsyncTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  static std::shared_ptr<host::RecordingScriptCallback> newCallback() {
    return host::RecordingScriptCallback::make();
  }

  // Sends a class method of the entry class, as the host does.
  template <class... A>
  static objc::Value send(std::string_view selector, A&&... args) {
    return objc::sendClass("TsqSDKModulesVeltoStorekit2IndexTarvik", selector,
                           std::forward<A>(args)...);
  }

  // The callback's answer at `index`, once it has come: checks that it came as one invoke with
  // one JSON text holding an object with "code" and "message", and gives that object.
  static objc::Dictionary answerAt(const host::RecordingScriptCallback& callback,
                                   std::size_t index = 0);
  // The only answer; checks that no second one came.
  static objc::Dictionary onlyAnswer(const host::RecordingScriptCallback& callback);
  // The raw text of the answer at `index`, once it has come.
  static std::string answerTextAt(const host::RecordingScriptCallback& callback,
                                  std::size_t index = 0);

  // The module's log lines ("[VeltoSK2] ..."), in order.
  std::vector<std::string> moduleLog() const { return log_->linesStartingWith("[VeltoSK2] "); }
  void clearLog() { log_->clear(); }

  // Adds to the store a product of `type` ("Fresh", $0.99) under an identifier that no earlier
  // test of this process has used, and gives the identifier.
  static std::string productNotSeenBefore(
      const storekit::ProductType& type = storekit::ProductType::consumable);

  static objc::Array textArray(std::initializer_list<const char*> texts);
  // The dictionary's keys, in its order.
  static std::vector<std::string> keysOf(const objc::Dictionary& dictionary);

 private:
  std::optional<foundation::LogCapture> log_;
};

// Parses an answer text; fails the test when it is no JSON object.
objc::Dictionary parseAnswer(const std::string& text);

}  // namespace tollbook::test
