#pragma once
// AsyncSequence<T>: an awaitable iterator over elements that a producer hands in from any
// thread, and SequenceWriter<T>, the producer's side. Elements arrive in the order they were
// written; the buffer is unbounded, so writing never blocks and never drops.
//
// next() answers the next element, or nullopt ("no more elements") when the writer has
// finished, every copy of the writer is gone, the sequence has been stopped (stopper()), or
// the awaiting task has been cancelled. After the first nullopt it keeps answering nullopt. A
// cancelled task gets no element that reaches it after the cancellation.
//
//   while (auto update = co_await updates.next()) { ... }
//
// A task's cancellation reaches its awaits only when the task hands its executor back, which a
// run of elements already waiting does not do for a while; but the task's cancel(), like a
// stop, is seen between any two elements, from the moment it returns.
//
// Threading: writers and stoppers are copyable and safe from any thread. A sequence has one
// consumer (it is move-only) that awaits next() from any executor and keeps the sequence
// alive across the await.

#include <asio/awaitable.hpp>
#include <asio/error_code.hpp>
#include <asio/experimental/concurrent_channel.hpp>
#include <asio/redirect_error.hpp>
#include <asio/this_coro.hpp>
#include <asio/use_awaitable.hpp>
#include <atomic>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "platform/concurrency/shared_pool.h"
#include "platform/concurrency/task.h"
#include "platform/concurrency/task_executor.h"

namespace concurrency {

namespace detail {

// The consumer owns the channel; writers only watch it, so a writer learns when the consumer
// has gone. An empty optional is the end marker: closing the channel would drop elements
// still buffered in it.
template <class T>
struct SequenceChannel {
  SequenceChannel()
      : channel(sharedPool().get_executor(), std::numeric_limits<std::size_t>::max()) {}

  asio::experimental::concurrent_channel<void(asio::error_code, std::optional<T>)> channel;
  // Set once, by a stopper. Writers look at it before handing an element in, and the consumer
  // before answering each element. The stopper sets it and writers read it sequentially
  // consistent: a write that begins after the stop by any order the program can observe
  // (its own thread, a lock, a counter both sides use) finds it set.
  std::atomic<bool> stopped{false};
};

template <class T>
class SequenceFeed {
 public:
  explicit SequenceFeed(std::weak_ptr<SequenceChannel<T>> target) : target_(std::move(target)) {}
  // The last writer gone ends the sequence, so the consumer never waits for nobody.
  ~SequenceFeed() { finish(); }
  SequenceFeed(const SequenceFeed&) = delete;
  SequenceFeed& operator=(const SequenceFeed&) = delete;

  bool yield(T element) {
    std::lock_guard lock(mutex_);
    if (finished_)
      return false;
    auto target = target_.lock();
    return target && !target->stopped.load() &&
           target->channel.try_send(asio::error_code{}, std::optional<T>(std::move(element)));
  }

  void finish() {
    std::lock_guard lock(mutex_);
    if (std::exchange(finished_, true))
      return;
    if (auto target = target_.lock())
      target->channel.try_send(asio::error_code{}, std::optional<T>());
  }

  bool isActive() const {
    std::lock_guard lock(mutex_);
    if (finished_)
      return false;
    auto target = target_.lock();
    return target && !target->stopped.load();
  }

 private:
  const std::weak_ptr<SequenceChannel<T>> target_;
  // Guards finished_, and keeps every element ahead of the end marker.
  mutable std::mutex mutex_;
  bool finished_ = false;
};

}  // namespace detail

template <class T>
class SequenceWriter {
 public:
  explicit SequenceWriter(std::shared_ptr<detail::SequenceFeed<T>> feed) : feed_(std::move(feed)) {}

  // Hands one element to the consumer. False when the sequence has finished or its consumer
  // is gone: the element went nowhere.
  bool yield(T element) const { return feed_->yield(std::move(element)); }
  // Ends the sequence after the elements already written. Idempotent.
  void finish() const { feed_->finish(); }
  // Whether elements written now can still reach a consumer.
  bool isActive() const { return feed_->isActive(); }

 private:
  std::shared_ptr<detail::SequenceFeed<T>> feed_;
};

// Stops one sequence from any thread, without waiting for its consumer's turn. Once stop()
// has returned, elements written go nowhere (yield answers false, isActive false), and the
// consumer answers no element it had not answered by the time it sees the stop, which it
// looks for before answering each one, also one already waiting or taken ahead: no element
// written after stop() returned is ever answered. A consumer waiting for an element wakes
// and ends. Idempotent; does nothing once the sequence is gone.
template <class T>
class SequenceStopper {
 public:
  explicit SequenceStopper(std::weak_ptr<detail::SequenceChannel<T>> target)
      : target_(std::move(target)) {}

  void stop() const {
    auto target = target_.lock();
    if (!target || target->stopped.exchange(true))
      return;
    // Wakes a consumer that waits; any element it wakes with is not answered.
    target->channel.try_send(asio::error_code{}, std::optional<T>());
  }

 private:
  std::weak_ptr<detail::SequenceChannel<T>> target_;
};

template <class T>
class AsyncSequence {
 public:
  // A new sequence and the writer that feeds it.
  static std::pair<AsyncSequence, SequenceWriter<T>> make() {
    auto channel = std::make_shared<detail::SequenceChannel<T>>();
    SequenceWriter<T> writer(std::make_shared<detail::SequenceFeed<T>>(channel));
    return {AsyncSequence(std::move(channel)), std::move(writer)};
  }

  // A finite sequence of the given elements, already finished.
  static AsyncSequence of(std::vector<T> elements) {
    auto [sequence, writer] = make();
    for (auto& element : elements)
      writer.yield(std::move(element));
    writer.finish();
    return std::move(sequence);
  }

  AsyncSequence(AsyncSequence&&) noexcept = default;
  AsyncSequence& operator=(AsyncSequence&&) noexcept = default;
  AsyncSequence(const AsyncSequence&) = delete;
  AsyncSequence& operator=(const AsyncSequence&) = delete;

  asio::awaitable<std::optional<T>> next();
  // A stopper for this sequence, to hand to whoever may have to stop it from another thread.
  SequenceStopper<T> stopper() const { return SequenceStopper<T>(channel_); }
  // Whether the sequence has been stopped.
  bool isStopped() const { return channel_ && channel_->stopped.load(std::memory_order_acquire); }
  // Whether an element, or the end, is already waiting for next(); a consumer may hold work
  // back while more is coming at once.
  bool ready() const {
    return aheadRead_ < ahead_.size() || (channel_ && channel_->channel.ready());
  }

 private:
  explicit AsyncSequence(std::shared_ptr<detail::SequenceChannel<T>> channel)
      : channel_(std::move(channel)) {}

  // Elements taken in a row without waiting, at most kMostTakenAtOnce: each hand-back to the
  // executor may move the task to another thread, which a long burst pays for; the hand-back
  // now and then lets the executor run what else is queued on it. Neither a stop nor the
  // task's cancel() waits for it: both are looked for before each element is answered.
  static constexpr int kMostTakenAtOnce = 1024;
  // Elements taken from the channel in one go, while writers on other threads keep adding:
  // the channel's lock stays with the reader for the run instead of changing threads with
  // every element.
  static constexpr int kMostTakenInOneGo = 64;

  // Takes what is already waiting into ahead_, which has all been answered, without waiting.
  void takeWaiting();

  std::shared_ptr<detail::SequenceChannel<T>> channel_;
  bool ended_ = false;
  int takenAtOnce_ = 0;
  // Taken from the channel in the last go, in order, answered up to aheadRead_; an empty
  // optional is the end. Made only when first taken into, and kept for the next go.
  std::vector<std::optional<T>> ahead_;
  std::size_t aheadRead_ = 0;
};

template <class T>
asio::awaitable<std::optional<T>> AsyncSequence<T>::next() {
  if (ended_ || !channel_)
    co_return std::nullopt;
  asio::cancellation_state before = co_await asio::this_coro::cancellation_state;
  if (before.cancelled() != asio::cancellation_type::none || detail::runningTaskCancelled()) {
    ended_ = true;
    co_return std::nullopt;
  }
  std::optional<T> element;
  // Elements already waiting are taken at once, without handing the task back to its
  // executor: a burst of elements costs no thread wake-up each. Now and then the task lets
  // its executor run what else is queued.
  if (aheadRead_ == ahead_.size() && takenAtOnce_ < kMostTakenAtOnce)
    takeWaiting();
  if (aheadRead_ < ahead_.size()) {
    element = std::move(ahead_[aheadRead_++]);
  } else {
    takenAtOnce_ = 0;
    // Held for the wait: the channel's count of holders is left alone while elements are
    // taken at once, as writers on other threads touch it with every element.
    auto channel = channel_;
    // A cancellation that reaches the task while it waits cancels the receive.
    asio::error_code error;
    element =
        co_await channel->channel.async_receive(asio::redirect_error(asio::use_awaitable, error));
    asio::cancellation_state after = co_await asio::this_coro::cancellation_state;
    if (error || after.cancelled() != asio::cancellation_type::none)
      element.reset();
  }
  // An element written after the stop never got in (its writer looked first); one already
  // waiting or taken ahead is not answered once the stop, or the task's cancel(), is seen.
  if (!element || isStopped() || detail::runningTaskCancelled()) {
    ended_ = true;
    co_return std::nullopt;
  }
  co_return element;
}

template <class T>
void AsyncSequence<T>::takeWaiting() {
  ahead_.clear();
  aheadRead_ = 0;
  for (int i = 0; i < kMostTakenInOneGo; ++i) {
    std::optional<T> value;
    bool taken = channel_->channel.try_receive(
        [&value](asio::error_code, std::optional<T> element) { value = std::move(element); });
    if (!taken)
      return;
    ++takenAtOnce_;
    bool isEnd = !value;
    ahead_.push_back(std::move(value));
    if (isEnd)
      return;
  }
}

}  // namespace concurrency
