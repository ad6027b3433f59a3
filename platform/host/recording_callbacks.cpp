/*
 * Implements the recording callbacks on top of CallLog, a list guarded by a mutex with a condition
 * variable. invoke and call stamp each call with its thread and whether that is the main thread,
 * pass it to the optional observer, then append it to the log, which wakes every waiter. waitFor
 * either blocks on the condition variable or, on the main thread, runs the main queue until enough
 * calls have come or the timeout passes.
 */
#include "platform/host/recording_callbacks.h"

#include "platform/dispatch/main_queue.h"

namespace host {
namespace detail {

template <class Call>
void CallLog<Call>::add(Call call) {
  {
    std::lock_guard lock(mutex_);
    calls_.push_back(std::move(call));
  }
  // Notifying after the lock is released lets a woken waiter take the mutex at once; notify_all
  // wakes every waiter so each rechecks its own count.
  arrived_.notify_all();
}

template <class Call>
std::vector<Call> CallLog<Call>::calls() const {
  std::lock_guard lock(mutex_);
  // Returns a copy, so the caller can read it while more calls keep arriving.
  return calls_;
}

template <class Call>
std::size_t CallLog<Call>::count() const {
  std::lock_guard lock(mutex_);
  return calls_.size();
}

template <class Call>
bool CallLog<Call>::waitFor(std::size_t count, std::chrono::milliseconds timeout) const {
  if (dispatch::isMainThread()) {
    // Calls may be queued on this very thread: run the queue while waiting.
    return dispatch::MainQueue::shared().runUntil([&] { return this->count() >= count; }, timeout);
  }
  // The predicate is checked under the lock, so a call added between the check and the wait is not
  // missed; false means the timeout passed with fewer than count calls.
  std::unique_lock lock(mutex_);
  return arrived_.wait_for(lock, timeout, [&] { return calls_.size() >= count; });
}

// The member definitions live only in this file, so each Call type used elsewhere must be
// instantiated here.
template class CallLog<ScriptCall>;
template class CallLog<BridgeCall>;

}  // namespace detail

RecordingScriptCallback::RecordingScriptCallback(Observer observer)
    : observer_(std::move(observer)) {}

std::shared_ptr<RecordingScriptCallback> RecordingScriptCallback::make(Observer observer) {
  return std::make_shared<RecordingScriptCallback>(std::move(observer));
}

void RecordingScriptCallback::invoke(std::vector<objc::Value> values) {
  ScriptCall call{std::move(values), std::this_thread::get_id(), dispatch::isMainThread()};
  // The observer runs before the call is logged, so a test that waits for the call also
  // sees what the observer did.
  if (observer_)
    observer_(call);
  log_.add(std::move(call));
}

std::vector<ScriptCall> RecordingScriptCallback::calls() const {
  return log_.calls();
}
std::size_t RecordingScriptCallback::callCount() const {
  return log_.count();
}
bool RecordingScriptCallback::waitForCalls(std::size_t count,
                                           std::chrono::milliseconds timeout) const {
  return log_.waitFor(count, timeout);
}

RecordingBridgeCallback::RecordingBridgeCallback(Observer observer)
    : observer_(std::move(observer)) {}

std::shared_ptr<RecordingBridgeCallback> RecordingBridgeCallback::make(Observer observer) {
  return std::make_shared<RecordingBridgeCallback>(std::move(observer));
}

void RecordingBridgeCallback::call(objc::Dictionary result, bool repeats) {
  BridgeCall call{std::move(result), repeats, std::this_thread::get_id(), dispatch::isMainThread()};
  if (observer_)
    observer_(call);
  log_.add(std::move(call));
}

std::vector<BridgeCall> RecordingBridgeCallback::calls() const {
  return log_.calls();
}
std::size_t RecordingBridgeCallback::callCount() const {
  return log_.count();
}
bool RecordingBridgeCallback::waitForCalls(std::size_t count,
                                           std::chrono::milliseconds timeout) const {
  return log_.waitFor(count, timeout);
}

}  // namespace host
