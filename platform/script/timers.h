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

class Timers {
 public:
  explicit Timers(ScriptEngine& engine);
  ~Timers();
  Timers(const Timers&) = delete;
  Timers& operator=(const Timers&) = delete;

  // Starts a timer for the function on top of the stack (popped); returns its id.
  std::uint64_t start(double milliseconds);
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
