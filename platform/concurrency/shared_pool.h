#pragma once
// The task runtime's shared pool: a few threads, one pool per process, on which every task
// that is bound to no actor runs. It is created on first use and stopped at exit, so no pool
// thread is still running while the process tears down its statics. Safe from any thread.

#include <asio/thread_pool.hpp>

namespace concurrency {

asio::thread_pool& sharedPool();
// How many threads the shared pool runs.
unsigned sharedPoolThreads();

}  // namespace concurrency
