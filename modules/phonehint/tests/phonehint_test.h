#pragma once
// The module's test fixture: the test thread is the main thread, and the host and the
// platform start fresh (no view controller shown, a freshly booted device).

#include "platform/host/control.h"
#include "platform/testing/main_thread_test.h"
#include "platform/uikit/operating_system.h"

namespace dialmark::testing {

class PhoneHintTest : public testing_support::MainThreadTest {
 protected:
  void SetUp() override {
    MainThreadTest::SetUp();
    resetStandIns();
  }
  void TearDown() override {
    resetStandIns();
    MainThreadTest::TearDown();
  }

  static void resetStandIns() {
    host::resetHostStandIn();
    uikit::OperatingSystem::reset();
  }
};

}  // namespace dialmark::testing
