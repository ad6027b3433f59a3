/*
 * Keeps one process-wide AppRunner behind a mutex. Installing swaps it in, and reading returns a
 * shared copy.
 */
#include "platform/host/app_runner.h"

#include <mutex>
#include <utility>

namespace host {

namespace {
// Heap-allocated and never deleted, so the runner stays reachable while static objects are torn
// down at exit.
std::mutex& runnerMutex() {
  static auto* mutex = new std::mutex();
  return *mutex;
}
std::shared_ptr<AppRunner>& runner() {  // guarded by runnerMutex()
  static auto* installed = new std::shared_ptr<AppRunner>();
  return *installed;
}
}  // namespace

void installAppRunner(std::shared_ptr<AppRunner> replacement) {
  // Declared before the lock, so the replaced runner is destroyed after the lock_guard releases.
  // Its destructor can then call installedAppRunner without deadlocking.
  std::shared_ptr<AppRunner> previous;  // released outside the lock
  std::lock_guard lock(runnerMutex());
  previous = std::exchange(runner(), std::move(replacement));
}

std::shared_ptr<AppRunner> installedAppRunner() {
  std::lock_guard lock(runnerMutex());
  return runner();
}

}  // namespace host
