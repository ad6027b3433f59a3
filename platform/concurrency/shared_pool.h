#pragma once
// The task runtime's shared pool: a few threads, one pool per process, on which every task
// that is bound to no actor runs. It is created on first use. Safe from any thread.
//
// The process stops it as it ends (stopSharedPool), before static destructors and library
// exit handlers run: a step still running on a pool thread may be calling a library (the
// crypto library, while the store draws its key) that those handlers tear down.

#include <asio/thread_pool.hpp>

namespace concurrency {

asio::thread_pool& sharedPool();
// How many threads the shared pool runs.
unsigned sharedPoolThreads();

// Stops the pool and joins its threads: work still queued never runs, and a step running now
// finishes first. Work given to the pool afterwards never runs either. Does nothing when the
// pool was never made; a second call does nothing more. Not from a pool thread. The pool is
// also stopped at exit, for a process that never stopped it.
void stopSharedPool();

}  // namespace concurrency
