#pragma once
// The executor a task's steps run on: the task's strand (or the main queue), which also marks
// the thread that runs a step with the task's cancellation for as long as the step runs. Code
// inside a task thereby sees a cancel() the moment it returns, on whatever thread: the
// cancellation itself reaches the task's awaits only at its next turn on the executor, and a
// task that keeps its turn (a run of elements already waiting) would otherwise go on for a
// while after it.

#include <asio/any_io_executor.hpp>
#include <asio/execution.hpp>
#include <atomic>
#include <memory>
#include <utility>

namespace concurrency::detail {

// Whether the task whose step this thread runs now has been cancelled; false outside a task.
bool runningTaskCancelled();

// Marks this thread as running a step of the task with this cancellation flag, until the
// scope ends (steps may nest: the outer task is marked again after).
class RunningTaskScope {
 public:
  explicit RunningTaskScope(const std::atomic<bool>* cancelled);
  ~RunningTaskScope();
  RunningTaskScope(const RunningTaskScope&) = delete;
  RunningTaskScope& operator=(const RunningTaskScope&) = delete;

 private:
  const std::atomic<bool>* outer_;
};

class TaskExecutor {
 public:
  TaskExecutor(asio::any_io_executor inner, std::shared_ptr<const std::atomic<bool>> cancelled)
      : inner_(std::move(inner)), cancelled_(std::move(cancelled)) {}

  template <class Function>
  void execute(Function&& function) const {
    asio::execution::execute(
        inner_, [function = std::forward<Function>(function), cancelled = cancelled_]() mutable {
          RunningTaskScope scope(cancelled.get());
          std::move(function)();
        });
  }

  asio::execution_context& query(asio::execution::context_t) const noexcept {
    return asio::query(inner_, asio::execution::context);
  }
  TaskExecutor require(asio::execution::blocking_t::never_t never) const {
    return TaskExecutor(asio::require(inner_, never), cancelled_);
  }
  template <class Property>
  requires asio::can_prefer<const asio::any_io_executor&, const Property&>::value TaskExecutor
  prefer(const Property& property)
  const { return TaskExecutor(asio::prefer(inner_, property), cancelled_); }

  friend bool operator==(const TaskExecutor& a, const TaskExecutor& b) noexcept {
    return a.inner_ == b.inner_ && a.cancelled_ == b.cancelled_;
  }
  friend bool operator!=(const TaskExecutor& a, const TaskExecutor& b) noexcept {
    return !(a == b);
  }

 private:
  asio::any_io_executor inner_;
  std::shared_ptr<const std::atomic<bool>> cancelled_;
};

}  // namespace concurrency::detail
