/*
 * Keeps each script timer's function in a bare object in the Duktape heap stash, keyed by timer
 * id, and schedules the timer on the main queue: mainAsync when there is no delay, otherwise an
 * asio steady timer on the main queue's context. start stores the function and a pending_ entry,
 * and fire and cancel each remove both. Whichever of them comes first wins, and the later one
 * finds no entry and does nothing. A process-wide counter of waiting timers, shared by every
 * engine, feeds a pending-work probe that is registered once.
 */
#include "platform/script/timers.h"

#include <atomic>
#include <chrono>
#include <cmath>

#include <duktape.h>

#include "platform/dispatch/main_queue.h"
#include "platform/script/script_engine.h"

namespace script {

namespace {

constexpr const char* kTimersKey = "timers";

// Timers waiting in every engine of the process.
std::atomic<std::size_t> waitingTimers{0};

void registerProbe() {
  static std::once_flag once;
  dispatch::once(once, [] {
    dispatch::registerPendingProbe("script timers", [] { return waitingTimers.load(); });
  });
}

// Leaves the timers object on top of the stack, creating and stashing an empty bare object on
// first use; the dup keeps one copy on the stack while the other goes into the stash.
void pushTimerFunctions(duk_context* ctx) {
  duk_push_heap_stash(ctx);
  if (!duk_get_prop_string(ctx, -1, kTimersKey)) {
    duk_pop(ctx);
    duk_push_bare_object(ctx);
    duk_dup_top(ctx);
    duk_put_prop_string(ctx, -3, kTimersKey);
  }
  duk_remove(ctx, -2);
}

}  // namespace

std::int32_t timerNumber(double number) {
  if (!std::isfinite(number))
    return 0;
  // Example: 4294967297.5 truncates to 4294967297 and wraps to 1; -1 wraps to 4294967295, which
  // reads back as -1.
  double wrapped = std::fmod(std::trunc(number), 4294967296.0);  // exact, within ±2^32
  if (wrapped < 0)
    wrapped += 4294967296.0;
  auto bits = static_cast<std::uint32_t>(wrapped);
  return static_cast<std::int32_t>(bits);  // two's complement, as the web platform reads it
}

Timers::Timers(ScriptEngine& engine) : engine_(engine) {
  registerProbe();
}

Timers::~Timers() {
  cancelAll();
}

std::uint64_t Timers::start(std::int32_t milliseconds) {
  duk_context* ctx = engine_.context();
  std::uint64_t id = next_++;
  pushTimerFunctions(ctx);
  // The stack was [function, timers]; the swap puts the function on top so the put stores it under
  // id and pops it.
  duk_swap_top(ctx, -2);
  duk_put_prop_index(ctx, -2, static_cast<duk_uarridx_t>(id));
  duk_pop(ctx);

  ++waitingTimers;
  if (milliseconds <= 0) {
    // No delay: behind the blocks queued so far, in order, as the main queue runs them.
    pending_.emplace(id, nullptr);
    // The weak reference lets a callback that outlives its engine do nothing.
    dispatch::mainAsync([engine = engine_.weak_from_this(), id] {
      if (auto live = engine.lock())
        live->timers().fire(id);
    });
    return id;
  }
  auto delay = std::chrono::milliseconds(milliseconds);
  auto timer = std::make_unique<asio::steady_timer>(dispatch::MainQueue::shared().context(), delay);
  timer->async_wait([engine = engine_.weak_from_this(), id](const std::error_code& error) {
    if (error)
      return;  // cancelled
    if (auto live = engine.lock())
      live->timers().fire(id);
  });
  pending_.emplace(id, std::move(timer));
  return id;
}

void Timers::cancel(std::uint64_t id) {
  auto it = pending_.find(id);
  if (it == pending_.end())
    return;
  // Destroying the steady timer ends its wait with an error, so its handler returns without
  // firing.
  pending_.erase(it);  // the timer's wait ends as cancelled
  --waitingTimers;
  duk_context* ctx = engine_.context();
  pushTimerFunctions(ctx);
  duk_del_prop_index(ctx, -1, static_cast<duk_uarridx_t>(id));
  duk_pop(ctx);
}

void Timers::cancelAll() {
  while (!pending_.empty())
    cancel(pending_.begin()->first);
}

void Timers::fire(std::uint64_t id) {
  auto it = pending_.find(id);
  if (it == pending_.end())
    return;
  // The function is removed before it is called, so it may start or cancel timers, including
  // reusing nothing of its own entry.
  pending_.erase(it);
  --waitingTimers;
  duk_context* ctx = engine_.context();
  pushTimerFunctions(ctx);
  duk_get_prop_index(ctx, -1, static_cast<duk_uarridx_t>(id));
  duk_del_prop_index(ctx, -2, static_cast<duk_uarridx_t>(id));
  duk_remove(ctx, -2);
  engine_.callTopFunction("a timer");
}

}  // namespace script
