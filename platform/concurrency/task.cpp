#include "platform/concurrency/task.h"

#include <asio/any_io_executor.hpp>
#include <asio/bind_cancellation_slot.hpp>
#include <asio/cancellation_signal.hpp>
#include <asio/co_spawn.hpp>
#include <asio/post.hpp>
#include <asio/strand.hpp>
#include <asio/this_coro.hpp>
#include <asio/use_awaitable.hpp>
#include <atomic>
#include <exception>
#include <mutex>
#include <utility>

#include "platform/concurrency/shared_pool.h"
#include "platform/concurrency/task_executor.h"
#include "platform/dispatch/main_queue.h"
#include "platform/foundation/log.h"

namespace concurrency {

namespace detail {

struct TaskControl {
  TaskControl(asio::any_io_executor executor, std::function<void()> onCancel)
      : executor(std::move(executor)), onCancel(std::move(onCancel)) {}

  // Runs the task one step at a time: a strand of the pool, or the main queue.
  const asio::any_io_executor executor;
  // Called by the first cancel(), on its thread; may be empty.
  const std::function<void()> onCancel;
  // Not thread-safe: emitted only on `executor`, where the task's coroutine runs.
  asio::cancellation_signal signal;
  // Shared with the task's executor, which shows it to the task's steps as they run.
  const std::shared_ptr<std::atomic<bool>> cancelled = std::make_shared<std::atomic<bool>>(false);
  std::atomic<bool> finished{false};
};

namespace {
thread_local const std::atomic<bool>* runningTask = nullptr;
}  // namespace

bool runningTaskCancelled() {
  return runningTask && runningTask->load();
}

RunningTaskScope::RunningTaskScope(const std::atomic<bool>* cancelled)
    : outer_(std::exchange(runningTask, cancelled)) {}

RunningTaskScope::~RunningTaskScope() {
  runningTask = outer_;
}

}  // namespace detail

namespace {

std::atomic<std::size_t> runningCount{0};

void registerRunningTasksProbe() {
  static std::once_flag registered;
  dispatch::once(registered, [] {
    dispatch::registerPendingProbe("running tasks", [] { return runningCount.load(); });
  });
}

// Counts one task from the moment it is started until its coroutine frame is destroyed,
// whether the task returned, threw, or was abandoned unstarted.
class TaskScope {
 public:
  explicit TaskScope(std::shared_ptr<detail::TaskControl> control) : control_(std::move(control)) {
    ++runningCount;
  }
  TaskScope(TaskScope&& other) noexcept : control_(std::exchange(other.control_, nullptr)) {}
  TaskScope(const TaskScope&) = delete;
  TaskScope& operator=(const TaskScope&) = delete;
  TaskScope& operator=(TaskScope&&) = delete;
  ~TaskScope() {
    if (!control_)
      return;
    --runningCount;
    control_->finished = true;
  }

 private:
  std::shared_ptr<detail::TaskControl> control_;
};

asio::awaitable<void> runTask(asio::awaitable<void> body, [[maybe_unused]] TaskScope scope) {
  // Cancellation is cooperative: awaits that honour it end by themselves, and the rest of the
  // task's awaits carry on instead of throwing.
  co_await asio::this_coro::throw_if_cancelled(false);
  // Begin on a later turn of the executor, also when started from the thread that runs it.
  co_await asio::post(asio::use_awaitable);
  try {
    co_await std::move(body);
  } catch (const std::exception& error) {
    foundation::NSLog("Task ended by an uncaught exception: %@", {error.what()});
  } catch (...) {
    foundation::NSLog("Task ended by an uncaught exception of unknown type");
  }
}

TaskHandle start(asio::any_io_executor executor, asio::awaitable<void> body,
                 std::function<void()> onCancel = {}) {
  registerRunningTasksProbe();
  auto control = std::make_shared<detail::TaskControl>(std::move(executor), std::move(onCancel));
  // The completion keeps the control, and with it the signal that the coroutine machinery
  // points into, until a turn after the coroutine's last frame is gone.
  auto completed = [control](std::exception_ptr) { asio::post(control->executor, [control] {}); };
  asio::co_spawn(detail::TaskExecutor(control->executor, control->cancelled),
                 runTask(std::move(body), TaskScope(control)),
                 asio::bind_cancellation_slot(control->signal.slot(), std::move(completed)));
  return TaskHandle(control);
}

}  // namespace

TaskHandle::TaskHandle(std::shared_ptr<detail::TaskControl> control)
    : control_(std::move(control)) {}

void TaskHandle::cancel() const {
  if (!control_ || control_->cancelled->exchange(true))
    return;
  if (control_->onCancel)
    control_->onCancel();
  asio::post(control_->executor,
             [control = control_] { control->signal.emit(asio::cancellation_type::terminal); });
}

bool TaskHandle::isCancelled() const {
  return control_ && control_->cancelled->load();
}

bool TaskHandle::isFinished() const {
  return control_ && control_->finished.load();
}

TaskHandle spawn(asio::awaitable<void> task) {
  return start(asio::make_strand(sharedPool()), std::move(task));
}

TaskHandle spawnOnMainActor(asio::awaitable<void> task) {
  return start(dispatch::MainQueue::shared().context().get_executor(), std::move(task));
}

TaskHandle detached(asio::awaitable<void> task, std::function<void()> onCancel) {
  return start(asio::make_strand(sharedPool()), std::move(task), std::move(onCancel));
}

asio::awaitable<bool> isCurrentTaskCancelled() {
  asio::cancellation_state state = co_await asio::this_coro::cancellation_state;
  co_return state.cancelled() != asio::cancellation_type::none || detail::runningTaskCancelled();
}

std::size_t runningTasks() {
  return runningCount.load();
}

}  // namespace concurrency
