#pragma once
// awaitCompletion: awaits an operation written in completion-callback style, e.g. a stand-in
// whose store purchase completes later on some other thread.
//
//   Result result = co_await awaitCompletion<Result>([&](std::function<void(Result)> done) {
//     store.purchaseLater(product, std::move(done));
//   });
//
// `start` runs at once on the awaiting task's thread and gets the completion callback. The
// callback may be called from any thread, also before `start` returns; only its first call
// counts. The awaiting task resumes on its own executor.
//
// Cancellation is honoured: if the awaiting task is cancelled before or while it waits (its
// handle's cancel(), or the losing side of `a || timer`), awaitCompletion throws
// std::system_error with asio::error::operation_aborted; `start` is not called when the task
// was cancelled already, and a completion that comes afterwards is dropped. If the operation
// releases every copy of the callback without calling it, awaitCompletion throws
// std::logic_error instead of waiting forever.

#include <asio/awaitable.hpp>
#include <asio/error.hpp>
#include <asio/error_code.hpp>
#include <asio/experimental/concurrent_channel.hpp>
#include <asio/redirect_error.hpp>
#include <asio/this_coro.hpp>
#include <asio/use_awaitable.hpp>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <utility>
#include <variant>

#include "platform/concurrency/task.h"

namespace concurrency {

namespace detail {

template <class T>
using CompletionChannel =
    asio::experimental::concurrent_channel<void(asio::error_code, std::optional<T>)>;

// Shared by every copy of one completion callback. When the last copy goes uncalled, it
// wakes the awaiting task with an empty answer.
template <class T>
class CompletionGuard {
 public:
  explicit CompletionGuard(std::shared_ptr<CompletionChannel<T>> channel)
      : channel_(std::move(channel)) {}
  ~CompletionGuard() {
    if (!called_.load())
      channel_->try_send(asio::error_code{}, std::optional<T>());
  }
  CompletionGuard(const CompletionGuard&) = delete;
  CompletionGuard& operator=(const CompletionGuard&) = delete;

  void complete(T value) {
    // The channel holds one answer: a second call finds it full and is dropped.
    if (!called_.exchange(true))
      channel_->try_send(asio::error_code{}, std::optional<T>(std::move(value)));
  }

 private:
  const std::shared_ptr<CompletionChannel<T>> channel_;
  std::atomic<bool> called_{false};
};

}  // namespace detail

template <class T>
asio::awaitable<T> awaitCompletion(std::function<void(std::function<void(T)>)> start) {
  bool cancelled = co_await isCurrentTaskCancelled();
  if (cancelled)
    throw std::system_error(asio::error::operation_aborted);
  auto executor = co_await asio::this_coro::executor;
  auto channel = std::make_shared<detail::CompletionChannel<T>>(executor, 1);
  {
    auto guard = std::make_shared<detail::CompletionGuard<T>>(channel);
    start([guard](T value) { guard->complete(std::move(value)); });
  }
  asio::error_code error;
  std::optional<T> answer =
      co_await channel->async_receive(asio::redirect_error(asio::use_awaitable, error));
  if (error)
    throw std::system_error(asio::error::operation_aborted);
  if (!answer)
    throw std::logic_error("completion callback released without being called");
  co_return std::move(*answer);
}

// For operations whose completion carries no value.
inline asio::awaitable<void> awaitCompletion(std::function<void(std::function<void()>)> start) {
  auto startWithValue = [start = std::move(start)](std::function<void(std::monostate)> done) {
    start([done = std::move(done)] { done(std::monostate{}); });
  };
  co_await awaitCompletion<std::monostate>(std::move(startWithValue));
}

}  // namespace concurrency
