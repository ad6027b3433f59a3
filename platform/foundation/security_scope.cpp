/*
 * Keeps a per-URL record of refusal and of start and stop counts in one process-wide map guarded
 * by a mutex, keyed by the URL's absolute string. Every access goes through withRecord, which
 * takes the lock and hands the record to a callback.
 */
#include "platform/foundation/security_scope.h"

#include <map>
#include <mutex>

namespace foundation {

namespace {

struct Record {
  bool refused = false;
  int starts = 0;
  int stops = 0;
};

struct Registry {
  std::mutex mutex;  // guards records
  std::map<std::string, Record, std::less<>> records;
};

Registry& registry() {
  // Allocated once and never deleted, so the registry is still usable while the process exits.
  static auto* instance = new Registry();
  return *instance;
}

template <class F>
auto withRecord(const NSURL& url, F&& f) {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  // Indexing with [] inserts a default record, so querying a URL never seen before adds an entry
  // and answers zero counts, not refused.
  return f(r.records[url.absoluteString()]);
}

}  // namespace

void SecurityScopedAccess::refuse(const NSURL& url) {
  withRecord(url, [](Record& record) { record.refused = true; });
}

int SecurityScopedAccess::startCount(const NSURL& url) {
  return withRecord(url, [](Record& record) { return record.starts; });
}

int SecurityScopedAccess::stopCount(const NSURL& url) {
  return withRecord(url, [](Record& record) { return record.stops; });
}

void SecurityScopedAccess::reset() {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  r.records.clear();
}

// The start is counted even when the URL refuses, so startCount includes refused attempts.
bool SecurityScopedAccess::start(const NSURL& url) {
  return withRecord(url, [](Record& record) {
    ++record.starts;
    return !record.refused;
  });
}

void SecurityScopedAccess::stop(const NSURL& url) {
  withRecord(url, [](Record& record) { ++record.stops; });
}

}  // namespace foundation
