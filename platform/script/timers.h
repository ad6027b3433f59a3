#pragma once
// The script's timers (setTimeout / clearTimeout) on the main queue. A timer without delay
// runs behind the blocks already queued, in order; others run when they expire. A pending
// timer counts as outstanding work ("script timers"), so a run does not end while one waits.
// Main thread only; internal to platform/script.

#include <cstdint>
#include <map>
#include <memory>

#include <asio/steady_timer.hpp>

namespace script {

class ScriptEngine;

// A script number as the web platform reads a timer's delay or id (a 32-bit `long`): NaN and
// infinities are 0, fractions are cut off, and the rest wraps around modulo 2^32.
std::int32_t timerNumber(double number);

class Timers {
 public:
  explicit Timers(ScriptEngine& engine);
  ~Timers();
  Timers(const Timers&) = delete;
  Timers& operator=(const Timers&) = delete;

  // Starts a timer for the function on top of the stack (popped); returns its id. A delay of
  // 0 or less runs it without delay.
  std::uint64_t start(std::int32_t milliseconds);
  void cancel(std::uint64_t id);
  void cancelAll();

 private:
  void fire(std::uint64_t id);

  ScriptEngine& engine_;
  std::uint64_t next_ = 1;
  // The waiting timers; no steady timer for those queued without delay.
  std::map<std::uint64_t, std::unique_ptr<asio::steady_timer>> pending_;
};

}  // namespace script
