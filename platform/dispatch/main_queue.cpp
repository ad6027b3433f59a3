/*
 * A run queue for the thread marked as main, built on an asio io_context. Any thread hands it
 * blocks through async(), and the main thread runs them through run(), runUntil() or drain(). The
 * work guard keeps the context from running out of work, so run() blocks until stop(). A count of
 * queued blocks and a list of registered probes feed pendingWork(), which reports what is still
 * outstanding by name.
 */
#include "platform/dispatch/main_queue.h"

#include <asio/post.hpp>

namespace dispatch {

MainQueue& MainQueue::shared() {
  // Never destroyed: blocks may still be queued from other threads at exit.
  static MainQueue* queue = new MainQueue();
  return *queue;
}

MainQueue::MainQueue()
    : keepAlive_(asio::make_work_guard(context_)), mainThread_(std::this_thread::get_id()) {}

void MainQueue::async(std::function<void()> block) {
  // The count is raised before posting and lowered inside the handler just before the block runs,
  // so a block that is posted but not yet run is always counted, and a running block is not.
  ++queued_;
  asio::post(context_, [this, block = std::move(block)] {
    --queued_;
    block();
  });
}

void MainQueue::makeCurrentThreadMain() {
  mainThread_ = std::this_thread::get_id();
}

bool MainQueue::isMainThread() const {
  return mainThread_.load() == std::this_thread::get_id();
}

void MainQueue::run() {
  // A context that returned after stop() stays stopped until it is restarted, so each entry point
  // restarts it first.
  context_.restart();
  context_.run();
}

void MainQueue::stop() {
  context_.stop();
}

bool MainQueue::runUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  context_.restart();
  while (!done()) {
    auto now = std::chrono::steady_clock::now();
    if (now >= deadline)
      break;
    // Each wait is capped at 5 ms so that done() is checked again even when no block arrives, for
    // example when the condition depends on pool threads. With 3 ms left before the deadline, the
    // slice is 3 ms.
    auto slice =
        std::min<std::chrono::steady_clock::duration>(deadline - now, std::chrono::milliseconds(5));
    context_.run_one_for(slice);
    // A block that calls stop() would leave later run_one_for calls returning at once, so the loop
    // restarts the context and keeps pumping.
    if (context_.stopped())
      context_.restart();
  }
  // done() is asked once more so that a condition met right at the deadline still counts as
  // success.
  return done();
}

std::size_t MainQueue::drain() {
  context_.restart();
  std::size_t ran = 0;
  // poll() runs only ready handlers and never waits. Looping until it runs none also runs blocks
  // that those handlers posted.
  while (std::size_t n = context_.poll())
    ran += n;
  return ran;
}

namespace {
struct Probe {
  const char* name;
  std::function<std::size_t()> probe;
};
std::mutex& probesMutex() {
  static std::mutex m;
  return m;
}
std::vector<Probe>& probes() {  // guarded by probesMutex()
  static std::vector<Probe> p;
  return p;
}
}  // namespace

void registerPendingProbe(const char* name, std::function<std::size_t()> probe) {
  std::lock_guard lock(probesMutex());
  probes().push_back({name, std::move(probe)});
}

std::vector<PendingWork> pendingWork() {
  std::vector<PendingWork> work;
  // Sources with a count of zero are left out, so an idle process answers an empty list.
  if (auto n = MainQueue::shared().queuedBlocks())
    work.push_back({"main queue blocks", n});
  std::vector<Probe> copy;
  {
    std::lock_guard lock(probesMutex());
    // The probes are copied under the lock and called outside it, so a probe that registers
    // another probe or takes its own locks cannot deadlock on probesMutex().
    copy = probes();
  }
  for (const auto& p : copy) {
    if (auto n = p.probe())
      work.push_back({p.name, n});
  }
  return work;
}

}  // namespace dispatch
