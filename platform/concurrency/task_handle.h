#pragma once
// TaskHandle: the caller's hold on one started task. It can cancel the task and tell whether
// the task has been cancelled or has ended. Dropping the handle does not cancel the task.
// Copies refer to the same task. Every member is safe from any thread.
//
// Cancellation is cooperative: it reaches the task at its current or next await. Awaits on
// async sequences then end ("no more elements"; they answer no element once cancel() has
// returned, even in a run the task reads without handing its turn back), awaitCompletion
// throws, and the task can ask isCurrentTaskCancelled(); nothing else is interrupted.

#include <memory>

namespace concurrency {

namespace detail {
struct TaskControl;
}

class TaskHandle {
 public:
  // A handle that refers to no task: cancel() does nothing and both answers are false.
  TaskHandle() = default;
  explicit TaskHandle(std::shared_ptr<detail::TaskControl> control);

  // Asks the task to stop. Idempotent; the task may still be running when this returns.
  void cancel() const;
  bool isCancelled() const;
  // True once the task's coroutine has returned or thrown and its frames are gone.
  bool isFinished() const;

  bool refersToTask() const { return control_ != nullptr; }

 private:
  std::shared_ptr<detail::TaskControl> control_;
};

}  // namespace concurrency
