/*
 * Keeps the module's one shared State behind a pointer made once and never freed. All four
 * accessors take the same mutex, and only for a single map lookup, map insert or slot swap, so
 * callers on any thread see whole entries and a whole slot.
 */
#include "modules/purchase/module_state.h"

#include <map>
#include <mutex>
#include <utility>

namespace tollbook {

namespace {

struct State {
  std::mutex mutex;  // guards productCache and updatesTask
  std::map<std::string, storekit::Product, std::less<>> productCache;
  std::optional<concurrency::TaskHandle> updatesTask;
};

State& state() {
  static auto* shared = new State();  // never destroyed: tasks may still use it at exit
  return *shared;
}

}  // namespace

// Hands back a copy of the cached product, or nullopt for an identifier that was never cached.
std::optional<storekit::Product> ModuleState::cachedProduct(const std::string& productId) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  auto found = s.productCache.find(productId);
  if (found == s.productCache.end())
    return std::nullopt;
  return found->second;
}

void ModuleState::cacheProduct(const std::string& productId, const storekit::Product& product) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  s.productCache.insert_or_assign(productId, product);
}

bool ModuleState::fillListenerSlotIfEmpty(const std::function<concurrency::TaskHandle()>& start) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  // A filled slot is left alone and `start` is not called, so a second start while one listener
  // runs creates nothing.
  if (s.updatesTask)
    return false;
  s.updatesTask = start();
  return true;
}

std::optional<concurrency::TaskHandle> ModuleState::takeListener() {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  // The slot is left empty whatever it held, so a later fill can start a fresh listener; a second
  // take in a row gets nullopt.
  return std::exchange(s.updatesTask, std::nullopt);
}

}  // namespace tollbook
