/*
 * Tests LineSink and LineCapture. While a capture lives, put hands each line to the capture and
 * not to the given writer. Only one capture may exist per sink at a time, and a new capture starts
 * empty. The second test has eight threads put lines at once and checks that every line arrives
 * whole and that each thread's lines keep their order.
 */
#include "platform/foundation/line_sink.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

namespace foundation {
namespace {

TEST(LineSinkTest, ACaptureTakesTheLinesInsteadOfTheWriterWhileItLives) {
  LineSink sink("TestCapture");
  std::vector<std::string> written;
  auto write = [&written](const std::string& line) { written.push_back(line); };

  sink.put("before", write);
  {
    LineCapture capture(sink);
    sink.put("during", write);
    EXPECT_EQ(capture.lines(), std::vector<std::string>{"during"});
    // Constructing a second capture while the first lives throws logic_error, whose message
    // includes the name the sink was made with.
    try {
      LineCapture second(sink);
      ADD_FAILURE() << "a second capture started";
    } catch (const std::logic_error& error) {
      EXPECT_STREQ(error.what(), "only one TestCapture at a time");
    }
    capture.clear();
    EXPECT_TRUE(capture.lines().empty());
  }
  sink.put("after", write);
  // The writer saw only the lines put while no capture was alive; "during" went to the capture
  // alone.
  EXPECT_EQ(written, (std::vector<std::string>{"before", "after"}));

  LineCapture fresh(sink);  // the earlier capture's lines are gone with it
  EXPECT_TRUE(fresh.lines().empty());
}

TEST(LineSinkTest, LinesFromManyThreadsAreAllCollectedWhole) {
  LineSink sink("TestCapture");
  LineCapture capture(sink);
  constexpr int kThreads = 8;
  constexpr int kLines = 250;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&sink, t] {
      for (int i = 0; i < kLines; ++i)
        sink.put(std::to_string(t) + ":" + std::to_string(i), [](const std::string&) {});
    });
  }
  for (auto& thread : threads)
    thread.join();

  auto lines = capture.lines();
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(kThreads * kLines));
  for (int t = 0; t < kThreads; ++t) {
    std::string prefix = std::to_string(t) + ":";
    int next = 0;  // each thread's lines in the order it put them
    for (const auto& line : lines) {
      if (line.starts_with(prefix))
        EXPECT_EQ(line, prefix + std::to_string(next++));
    }
    EXPECT_EQ(next, kLines);
  }
}

}  // namespace
}  // namespace foundation
