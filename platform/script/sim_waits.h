#pragma once
// Waits of the app script for the world it plays: `sim.<section>.when...(fn)` runs `fn` once
// the platform shows what the script means to answer (a sign-in waiting for the user, a
// document picker on screen, the tracking prompt, a request waiting for a remote service).
//
// A wait is outstanding work (dispatch's pending probe "script waits for the platform"), so a
// run goes on while one waits. It is checked on the turn after it was made and then every
// millisecond; once met it is dropped and `fn` gets the details. A wait that is still not met
// while nothing else is outstanding (no queued block, no task, no timer, no answer on its
// way) can never be met: it is reported and ends the run with status 1.
//
// The interactions themselves are not outstanding work: only the script can answer them, so
// one that no timer, answer or wait of the script can reach any more stays unanswered, and the
// run ends when nothing more can happen, as it would on a device the user put down.
//
// Main thread only; the probe may be asked from any thread.

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "host/script_callback.h"
#include "platform/objc/value.h"
#include "platform/script/sim_registry.h"

namespace script {

struct SimWait {
  // What the script waits for, for the report: "a Google sign-in".
  std::string what;
  // The details to hand to the handler once met; none while not. It may throw
  // std::exception: the run then ends with the message.
  std::function<std::optional<objc::Value>()> check;
  std::shared_ptr<host::ScriptCallback> handler;
};

void startSimWait(SimWait wait);
// Waits not met yet, in every engine of the process.
std::size_t pendingSimWaits();

// A sim function `when...(fn)` that starts a wait with `check`.
SimFunction simWaitFunction(std::string what, std::function<std::optional<objc::Value>()> check);

}  // namespace script
