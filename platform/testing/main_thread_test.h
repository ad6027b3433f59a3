#pragma once
// A GoogleTest fixture that owns the main loop: the test thread is the main thread, the
// test pumps the main queue, and teardown fails when blocks or tasks are left over.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

namespace testing_support {

class MainThreadTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Pumps the main queue until `done` answers true; fails the test after `timeout`.
  bool pumpUntil(const std::function<bool()>& done,
                 std::chrono::milliseconds timeout = std::chrono::seconds(10));
  // Runs every main-queue block that is ready now.
  void pump();
  // Pumps until nothing is outstanding anywhere in the platform.
  bool pumpUntilIdle(std::chrono::milliseconds timeout = std::chrono::seconds(10));
};

// Runs `body` on a new thread and waits for it, pumping the main queue meanwhile so that
// work it hands to the main thread can run.
void runOnOtherThread(const std::function<void()>& body);

}  // namespace testing_support
