#pragma once
// Starting tasks of the task runtime. A task is a coroutine (asio::awaitable<void>); the
// starter returns at once and the task begins later, never on the starter's own stack.
//
// - spawn: an unstructured task bound to no actor; it runs on the shared pool, one step at a
//   time (its own strand), resuming on any pool thread.
// - spawnOnMainActor: a task bound to the main actor; it runs on the main queue and resumes
//   on the main thread after every await.
// - detached: like spawn; its caller keeps the handle to cancel it.
//
// None of them has a name or a priority. An exception that escapes a task is logged with
// NSLog and ends that task only. Every task is counted from its start until it has ended;
// the count is registered as outstanding work ("running tasks") with the dispatch layer.
// All functions are safe from any thread.

#include <asio/awaitable.hpp>
#include <cstddef>
#include <functional>

#include "platform/concurrency/task_handle.h"

namespace concurrency {

// The handle may be dropped; the task runs on regardless.
TaskHandle spawn(asio::awaitable<void> task);
TaskHandle spawnOnMainActor(asio::awaitable<void> task);
// Cancelling it also calls `onCancel` (when given) once, at once, on the cancelling thread,
// before cancel() returns. The task's own reads see the cancel at once anyway; `onCancel`
// reaches what is outside the task, such as a sequence's writers (a stopper makes their
// writes refused and the sequence no longer counted as listening).
[[nodiscard]] TaskHandle detached(asio::awaitable<void> task, std::function<void()> onCancel = {});

// Inside a task: whether the task has been cancelled, from the moment cancel() returns (its
// awaits end only once the cancellation reaches them, at the task's next turn). Always false
// in code that is not running in a task started here.
asio::awaitable<bool> isCurrentTaskCancelled();

// Tasks started and not yet ended.
std::size_t runningTasks();

}  // namespace concurrency
