#pragma once
// Test support for async code: a test on the main thread runs an awaitable to completion as a
// task of its own, pumping the main queue meanwhile, and gets its result or its exception.
// AsyncTest is a main-thread fixture whose teardown first lets tasks that are finishing
// end, then fails as usual for whatever is left (a listener nobody stopped).
//
// Main thread only: both pump the main queue.

#include <asio/awaitable.hpp>
#include <atomic>
#include <chrono>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>

#include "platform/concurrency/task.h"
#include "platform/dispatch/main_queue.h"
#include "platform/testing/main_thread_test.h"

namespace testing_support {

enum class RunOn { sharedPool, mainActor };

namespace detail {

template <class T>
struct AwaitableOutcome {
  using Value = std::conditional_t<std::is_void_v<T>, bool, T>;
  std::optional<Value> value;
  std::exception_ptr error;
};

template <class T>
asio::awaitable<void> captureOutcome(asio::awaitable<T> work,
                                     std::shared_ptr<AwaitableOutcome<T>> outcome) {
  try {
    if constexpr (std::is_void_v<T>) {
      co_await std::move(work);
      outcome->value = true;
    } else {
      T value = co_await std::move(work);
      outcome->value.emplace(std::move(value));
    }
  } catch (...) {
    outcome->error = std::current_exception();
  }
}

}  // namespace detail

template <class T>
T runAwaitable(asio::awaitable<T> work, RunOn where = RunOn::sharedPool,
               std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
  if (!dispatch::isMainThread())
    throw std::logic_error("runAwaitable runs on the main thread");
  auto outcome = std::make_shared<detail::AwaitableOutcome<T>>();
  auto body = detail::captureOutcome(std::move(work), outcome);
  concurrency::TaskHandle task = where == RunOn::mainActor
                                     ? concurrency::spawnOnMainActor(std::move(body))
                                     : concurrency::spawn(std::move(body));
  // The task's end publishes the outcome to this thread.
  bool ended = dispatch::MainQueue::shared().runUntil([&] { return task.isFinished(); }, timeout);
  if (!ended) {
    task.cancel();
    throw std::runtime_error("awaitable did not finish within " + std::to_string(timeout.count()) +
                             " ms");
  }
  if (outcome->error)
    std::rethrow_exception(outcome->error);
  if constexpr (!std::is_void_v<T>)
    return std::move(*outcome->value);
}

class AsyncTest : public MainThreadTest {
 protected:
  void TearDown() override {
    dispatch::MainQueue::shared().runUntil([] { return concurrency::runningTasks() == 0; },
                                           std::chrono::seconds(2));
    MainThreadTest::TearDown();
  }
};

}  // namespace testing_support
