#pragma once
// The attribution client's own thread: a serial queue on which the client runs its
// completions and listener callbacks, never on the main thread. Work runs one item at a
// time in the order posted. Posting is safe from any thread. Outstanding work is reported
// to dispatch's pending-work probes, so a test's teardown sees callbacks still on their way.

#include <chrono>
#include <cstddef>
#include <thread>

#include "platform/appsflyer/completion_handler.h"

namespace appsflyer {

class ClientThread {
 public:
  static ClientThread& shared();

  void post(CompletionHandler<> work);

  // Work posted and not yet finished.
  std::size_t outstanding() const;
  std::thread::id id() const;
  // Waits (without running the main queue) until no work is outstanding.
  bool waitUntilIdle(std::chrono::milliseconds timeout) const;

  ClientThread(const ClientThread&) = delete;
  ClientThread& operator=(const ClientThread&) = delete;

 private:
  class Impl;
  explicit ClientThread(Impl* impl) : impl_(impl) {}
  Impl* impl_;  // never freed: work may still be posted while the process exits
};

}  // namespace appsflyer
