// Run under ThreadSanitizer: the process-wide Foundation state used from many threads.

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/file_manager.h"
#include "platform/foundation/json_serialization.h"
#include "platform/foundation/security_scope.h"

namespace foundation {
namespace {

constexpr int kThreads = 8;

// Starts kThreads threads, each given its index, and joins every one before returning, so checks
// after the call see all threads' work.
template <class F>
void onThreads(F body) {
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i)
    threads.emplace_back(body, i);
  for (auto& t : threads)
    t.join();
}

// A set of the paths seen would hold more than one entry if the threads raced and each made its
// own folder.
TEST(FoundationConcurrencyTest, TemporaryDirectoryIsMadeOnceForAllThreads) {
  std::mutex mutex;
  std::set<std::string> seen;
  onThreads([&](int) {
    std::string path = NSFileManager::defaultManager().temporaryDirectory()->path();
    std::lock_guard lock(mutex);
    seen.insert(path);
  });
  EXPECT_EQ(seen.size(), 1u);
}

TEST(FoundationConcurrencyTest, AnArmedFailureIsTakenByExactlyOneCall) {
  auto& manager = NSFileManager::defaultManager();
  auto folder = manager.temporaryDirectory();
  Error armed = NSError::make(NSCocoaErrorDomain, NSFileWriteUnknownError, "armed");
  manager.failNextRemove(armed);
  // Atomic because several threads may count at once.
  std::atomic<int> failures = 0;
  onThreads([&](int i) {
    // Each thread removes its own missing item, so only the armed error is counted.
    Error e = manager.removeItemAtURL(folder->URLByAppendingPathComponent(std::to_string(i)));
    if (e == armed)
      ++failures;
  });
  // Two or more would mean one armed error was handed to several calls; zero would mean it was
  // lost.
  EXPECT_EQ(failures, 1);
}

TEST(FoundationConcurrencyTest, SecurityScopeCountsEveryCall) {
  // Clears earlier refusals so every start succeeds and is paired with a stop; both counts must
  // then be 8 × 100 = 800.
  SecurityScopedAccess::reset();
  auto url = NSURL::fileURLWithPath("/shared/doc.pdf");
  onThreads([&](int) {
    for (int k = 0; k < 100; ++k) {
      if (url->startAccessingSecurityScopedResource())
        url->stopAccessingSecurityScopedResource();
    }
  });
  EXPECT_EQ(SecurityScopedAccess::startCount(*url), kThreads * 100);
  EXPECT_EQ(SecurityScopedAccess::stopCount(*url), kThreads * 100);
}

TEST(FoundationConcurrencyTest, WritersOnManyThreadsEachGetTheirOwnText) {
  std::atomic<int> wrong{0};
  onThreads([&](int thread) {
    for (int i = 0; i < 200; ++i) {
      // Thread t writes texts of length t*37+i made of its own letter, e.g. thread 2 at i=5 writes
      // 79 'c's, so output mixed with another thread's would not match.
      std::string mine(static_cast<std::size_t>(thread * 37 + i), static_cast<char>('a' + thread));
      auto text = JSONSerialization::dataWithJSONObject(objc::Array{mine});
      if (!text || *text != "[\"" + mine + "\"]")
        ++wrong;
    }
  });
  EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
}  // namespace foundation
