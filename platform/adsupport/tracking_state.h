#pragma once
// The stand-in's shared state: the tracking status, the prompt and its waiting requests, the
// device's identifier, and the system threads that run completions. Internal to
// platform/adsupport.

#include <atomic>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/adsupport/tracking_manager.h"
#include "platform/foundation/uuid.h"

namespace adsupport::detail {

struct TrackingState {
  ATTrackingManagerAuthorizationStatus status = ATTrackingManagerAuthorizationStatusNotDetermined;
  foundation::UUID identifier = foundation::UUID::random();
  bool promptShowing = false;
  std::size_t promptsShown = 0;
  std::size_t requests = 0;
  std::vector<ATTrackingManager::CompletionHandler> waiting;  // for the prompt's answer
};

std::mutex& trackingMutex();  // guards trackingState()
TrackingState& trackingState();

// Threads of the system's own, on which completions run.
class SystemThreads {
 public:
  static SystemThreads& shared();

  void run(std::function<void()> work);
  // Joins every thread started so far, and those their work starts.
  void joinAll();
  std::size_t running() const { return running_.load(); }

 private:
  SystemThreads();

  std::mutex mutex_;  // guards threads_
  std::vector<std::thread> threads_;
  std::atomic<std::size_t> running_{0};
};

// Runs each completion with `status` on one system thread, in order.
void answerOnSystemThread(std::vector<ATTrackingManager::CompletionHandler> completions,
                          ATTrackingManagerAuthorizationStatus status);

}  // namespace adsupport::detail
