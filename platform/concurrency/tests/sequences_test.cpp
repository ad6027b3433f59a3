// Async sequences and broadcast sources.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <latch>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/concurrency/async_sequence.h"
#include "platform/concurrency/broadcast.h"
#include "platform/concurrency/task.h"
#include "platform/concurrency/testing/run_awaitable.h"

namespace concurrency {
namespace {

using testing_support::runAwaitable;
using SequenceTest = testing_support::AsyncTest;

// Reads to the end, then asks once more: an ended sequence stays ended.
asio::awaitable<std::vector<int>> readAll(AsyncSequence<int> sequence) {
  std::vector<int> elements;
  while (auto element = co_await sequence.next())
    elements.push_back(*element);
  std::optional<int> afterEnd = co_await sequence.next();
  if (afterEnd)
    throw std::logic_error("element after the end");
  co_return elements;
}

std::vector<int> upTo(int count) {
  std::vector<int> values;
  for (int i = 0; i < count; ++i)
    values.push_back(i);
  return values;
}

TEST_F(SequenceTest, KeepsTheOrderOfOneProducerOnAnotherThread) {
  auto [sequence, writer] = AsyncSequence<int>::make();
  std::thread producer([writer = writer] {
    for (int value : upTo(2000))
      EXPECT_TRUE(writer.yield(value));
    writer.finish();
  });
  EXPECT_EQ(runAwaitable(readAll(std::move(sequence))), upTo(2000));
  producer.join();
}

// Reads `count` elements, asking before each read whether one is waiting, then has `writer`
// end the sequence and reads the end.
asio::awaitable<void> readAskingReady(AsyncSequence<int> sequence, SequenceWriter<int> writer,
                                      int count) {
  for (int i = 0; i < count; ++i) {
    EXPECT_TRUE(sequence.ready()) << "before element " << i;
    std::optional<int> element = co_await sequence.next();
    EXPECT_EQ(element, i);
  }
  EXPECT_FALSE(sequence.ready());
  writer.finish();
  EXPECT_TRUE(sequence.ready());  // the end is waiting
  std::optional<int> end = co_await sequence.next();
  EXPECT_EQ(end, std::nullopt);
}

TEST_F(SequenceTest, SaysWhetherAnElementOrTheEndIsWaiting) {
  // More than the reader takes from the channel in one go: elements taken ahead of their
  // reading are waiting too.
  constexpr int kElements = 150;
  auto [sequence, writer] = AsyncSequence<int>::make();
  for (int value : upTo(kElements))
    writer.yield(value);
  runAwaitable(readAskingReady(std::move(sequence), writer, kElements));
}

// Reads the elements waiting, writing more at the given readings from the reading task
// itself, so that the new ones land while earlier ones are taken ahead; then ends.
asio::awaitable<std::vector<int>> readWritingAlong(AsyncSequence<int> sequence,
                                                   SequenceWriter<int> writer, int waiting,
                                                   std::vector<int> writeAt) {
  std::vector<int> elements;
  int written = waiting;
  for (int read = 0; read < written; ++read) {
    std::optional<int> element = co_await sequence.next();
    if (!element)
      break;
    elements.push_back(*element);
    if (std::find(writeAt.begin(), writeAt.end(), read + 1) != writeAt.end())
      writer.yield(written++);
  }
  writer.finish();
  std::optional<int> end = co_await sequence.next();
  if (end)
    throw std::logic_error("element after the end");
  co_return elements;
}

TEST_F(SequenceTest, ElementsTakenAheadComeOnceAndInOrderAcrossEveryRun) {
  // More waiting than one run takes without handing the task back, with writes landing
  // inside a go, at the edges of goes and at the edges of runs.
  constexpr int kWaiting = 2500;
  auto [sequence, writer] = AsyncSequence<int>::make();
  for (int value : upTo(kWaiting))
    writer.yield(value);
  std::vector<int> writeAt = {1, 10, 63, 64, 65, 128, 1023, 1024, 1025, 2048, 2500};
  EXPECT_EQ(runAwaitable(readWritingAlong(std::move(sequence), writer, kWaiting, writeAt)),
            upTo(kWaiting + static_cast<int>(writeAt.size())));
}

// Reads `before` elements, waits at `paused` until the test lets it go on, then reads on to
// the end.
asio::awaitable<void> readPausing(AsyncSequence<int> sequence, int before, std::latch& paused,
                                  std::latch& goOn, std::vector<int>& read) {
  for (int i = 0; i < before; ++i) {
    std::optional<int> element = co_await sequence.next();
    if (!element)
      co_return;
    read.push_back(*element);
  }
  // Blocking here holds the reading task's turn: nothing of it runs until the test goes on.
  paused.count_down();
  goOn.wait();
  while (std::optional<int> element = co_await sequence.next())
    read.push_back(*element);
}

TEST_F(SequenceTest, AStopTakesEffectAtOnceEvenInTheMiddleOfARun) {
  enum class Stop { byStopper, byCancellingTheTask };
  struct Case {
    int readBefore;  // in a go, at the edge of one, past a whole run
    Stop how;
  };
  for (Case c : {Case{1, Stop::byStopper}, Case{64, Stop::byStopper}, Case{1030, Stop::byStopper},
                 Case{0, Stop::byStopper}, Case{1, Stop::byCancellingTheTask},
                 Case{1030, Stop::byCancellingTheTask}}) {
    SCOPED_TRACE(testing::Message() << "stopped after " << c.readBefore << " read, "
                                    << (c.how == Stop::byStopper ? "by the stopper" : "by cancel"));
    constexpr int kWaiting = 2000;
    auto [sequence, writer] = AsyncSequence<int>::make();
    for (int value : upTo(kWaiting))
      writer.yield(value);
    auto stopper = sequence.stopper();
    std::latch paused(1), goOn(1);
    std::vector<int> read;
    concurrency::TaskHandle task =
        concurrency::detached(readPausing(std::move(sequence), c.readBefore, paused, goOn, read),
                              [stopper] { stopper.stop(); });
    paused.wait();
    if (c.how == Stop::byStopper)
      stopper.stop();
    else
      task.cancel();
    // Nothing written from now on gets in, and the writer knows.
    EXPECT_FALSE(writer.isActive());
    EXPECT_FALSE(writer.yield(-1));
    goOn.count_down();
    ASSERT_TRUE(dispatch::MainQueue::shared().runUntil([&] { return task.isFinished(); },
                                                       std::chrono::seconds(10)));
    // Whatever was waiting or taken ahead stays unread.
    EXPECT_EQ(read, upTo(c.readBefore));
  }
}

// Reads to the end, counting the elements as they come.
asio::awaitable<void> countReads(AsyncSequence<int> sequence, std::atomic<int>& count) {
  while (co_await sequence.next())
    ++count;
}

TEST_F(SequenceTest, AStopWakesAReaderThatWaitsAndEndsItsSubscriptionAtOnce) {
  Broadcast<int> source;
  AsyncSequence<int> sequence = source.subscribe();
  auto stopper = sequence.stopper();
  std::atomic<int> count{0};
  concurrency::TaskHandle reader = concurrency::spawn(countReads(std::move(sequence), count));
  EXPECT_EQ(source.send(1), 1u);
  auto& queue = dispatch::MainQueue::shared();
  ASSERT_TRUE(queue.runUntil([&] { return count == 1; }, std::chrono::seconds(10)));
  // Nothing is waiting: the reader waits, and a stop alone, with no cancellation, ends it.
  stopper.stop();
  EXPECT_EQ(source.subscriberCount(), 0u);
  EXPECT_EQ(source.send(2), 0u);
  ASSERT_TRUE(queue.runUntil([&] { return reader.isFinished(); }, std::chrono::seconds(10)));
  EXPECT_EQ(count, 1);
}

TEST_F(SequenceTest, ElementsWrittenBeforeTheEndAreAllRead) {
  // A finished snapshot; a sequence whose last writer is gone; an empty snapshot.
  EXPECT_EQ(runAwaitable(readAll(AsyncSequence<int>::of({3, 1, 2}))), (std::vector<int>{3, 1, 2}));
  auto [sequence, writer] = AsyncSequence<int>::make();
  {
    auto lastWriter = std::move(writer);
    lastWriter.yield(4);
    lastWriter.yield(5);
  }
  EXPECT_EQ(runAwaitable(readAll(std::move(sequence))), (std::vector<int>{4, 5}));
  EXPECT_TRUE(runAwaitable(readAll(AsyncSequence<int>::of({}))).empty());
}

TEST_F(SequenceTest, WritingFailsOnceTheSequenceHasFinishedOrItsConsumerIsGone) {
  auto [finished, finishedWriter] = AsyncSequence<std::string>::make();
  finishedWriter.finish();
  finishedWriter.finish();
  EXPECT_FALSE(finishedWriter.yield("late"));
  EXPECT_FALSE(finishedWriter.isActive());

  std::optional<AsyncSequence<std::string>> consumer;
  auto [sequence, writer] = AsyncSequence<std::string>::make();
  consumer.emplace(std::move(sequence));
  EXPECT_TRUE(writer.isActive());
  EXPECT_TRUE(writer.yield("kept"));
  consumer.reset();
  EXPECT_FALSE(writer.isActive());
  EXPECT_FALSE(writer.yield("nobody listens"));
}

TEST_F(SequenceTest, ASubscriberSeesWhatItBeginsWithThenOnlyElementsSentAfterItSubscribed) {
  Broadcast<int> source;
  EXPECT_EQ(source.send(1), 0u);
  AsyncSequence<int> early = source.subscribe();
  EXPECT_EQ(source.send(2), 1u);
  std::optional<AsyncSequence<int>> dropped = source.subscribe();
  AsyncSequence<int> late = source.subscribe({20, 21});  // begins with what it is given
  EXPECT_EQ(source.subscriberCount(), 3u);
  dropped.reset();
  EXPECT_EQ(source.subscriberCount(), 2u);
  EXPECT_EQ(source.send(3), 2u);
  source.finish();
  EXPECT_EQ(runAwaitable(readAll(std::move(early))), (std::vector<int>{2, 3}));
  EXPECT_EQ(runAwaitable(readAll(std::move(late))), (std::vector<int>{20, 21, 3}));
  EXPECT_TRUE(runAwaitable(readAll(source.subscribe())).empty());
  EXPECT_EQ(runAwaitable(readAll(source.subscribe({4}))), (std::vector<int>{4}));
}

TEST_F(SequenceTest, ConcurrentSendsReachEverySubscriberInTheSameOrder) {
  std::optional<Broadcast<int>> source(std::in_place);
  AsyncSequence<int> first = source->subscribe();
  AsyncSequence<int> second = source->subscribe();
  std::vector<std::thread> senders;
  for (int sender = 0; sender < 3; ++sender) {
    senders.emplace_back([&, sender] {
      for (int i = 0; i < 300; ++i)
        source->send(sender * 1000 + i);
    });
  }
  for (auto& thread : senders)
    thread.join();
  source.reset();  // the source gone ends its subscriptions
  std::vector<int> firstSaw = runAwaitable(readAll(std::move(first)));
  EXPECT_EQ(firstSaw.size(), 900u);
  EXPECT_EQ(runAwaitable(readAll(std::move(second))), firstSaw);
  // Each sender's own elements stay in its order.
  for (int sender = 0; sender < 3; ++sender) {
    std::vector<int> own;
    for (int value : firstSaw) {
      if (value / 1000 == sender)
        own.push_back(value % 1000);
    }
    EXPECT_EQ(own, upTo(300));
  }
}

}  // namespace
}  // namespace concurrency
