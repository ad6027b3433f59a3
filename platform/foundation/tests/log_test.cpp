/*
 * Tests log formatting and capture: %@ takes the next argument in order, %% gives a literal
 * percent, and a missing argument prints (null). A LogCapture collects NSLog lines from any thread
 * and refuses a second capture while it lives.
 */
#include "platform/foundation/log.h"

#include <gtest/gtest.h>

#include <thread>

namespace foundation {
namespace {

TEST(NSLogTest, FormatsObjectMarkersInOrder) {
  EXPECT_EQ(formatLogMessage("[VeltoSK2] %@", {"hello"}), "[VeltoSK2] hello");
  EXPECT_EQ(formatLogMessage("%@ and %@ at 100%%", {1, "two"}), "1 and two at 100%");
  EXPECT_EQ(formatLogMessage("missing %@", {}), "missing (null)");
}

TEST(NSLogTest, CaptureCollectsLinesFromEveryThread) {
  LogCapture capture;
  NSLog("first %@", {"line"});
  std::thread([] { NSLog("[VeltoSK2] %@", {"from a worker"}); }).join();
  EXPECT_EQ(capture.lines(), (std::vector<std::string>{"first line", "[VeltoSK2] from a worker"}));
  EXPECT_EQ(capture.linesStartingWith("[VeltoSK2]").size(), 1u);
  EXPECT_THROW(LogCapture second, std::logic_error);
}

}  // namespace
}  // namespace foundation
