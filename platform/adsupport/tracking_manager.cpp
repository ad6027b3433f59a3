#include "platform/adsupport/tracking_manager.h"

#include <exception>
#include <stdexcept>
#include <utility>

#include "platform/adsupport/adsupport_control.h"
#include "platform/adsupport/tracking_state.h"
#include "platform/dispatch/main_queue.h"
#include "platform/foundation/log.h"
#include "platform/objc/runtime.h"
#include "platform/uikit/device.h"

namespace adsupport {

namespace detail {

// Never destroyed: a system thread may still reach the state while the process exits.
std::mutex& trackingMutex() {
  static auto* mutex = new std::mutex();
  return *mutex;
}
TrackingState& trackingState() {
  static auto* state = new TrackingState();
  return *state;
}

SystemThreads& SystemThreads::shared() {
  static auto* threads = new SystemThreads();
  return *threads;
}

SystemThreads::SystemThreads() {
  dispatch::registerPendingProbe("tracking authorisation completions",
                                 [this] { return running(); });
}

void SystemThreads::run(std::function<void()> work) {
  // Counted before the thread starts, so the count is never zero while work is about to start.
  ++running_;
  std::thread thread([this, work = std::move(work)] {
    // An exception leaving a std::thread's function would call std::terminate, so each one is
    // logged here and the thread still lowers the count.
    try {
      work();
    } catch (const std::exception& e) {
      foundation::NSLog("ATTrackingManager: a completion handler threw: %@", {e.what()});
    } catch (...) {
      foundation::NSLog("ATTrackingManager: a completion handler threw");
    }
    --running_;
  });
  std::lock_guard lock(mutex_);
  threads_.push_back(std::move(thread));
}

void SystemThreads::joinAll() {
  for (;;) {
    std::vector<std::thread> started;
    {
      std::lock_guard lock(mutex_);
      // Taking the list out under the lock and joining outside it lets running work start new
      // threads without deadlocking. The loop repeats until a pass finds none.
      started.swap(threads_);
    }
    if (started.empty())
      return;
    for (auto& thread : started)
      thread.join();
  }
}

void answerOnSystemThread(std::vector<ATTrackingManager::CompletionHandler> completions,
                          ATTrackingManagerAuthorizationStatus status) {
  SystemThreads::shared().run([completions = std::move(completions), status] {
    for (const auto& completion : completions) {
      // Empty completions are skipped, so a request made with none still counts but hears nothing.
      if (completion)
        completion(status);
    }
  });
}

}  // namespace detail

namespace {

void requireAvailable(const char* selector) {
  if (!uikit::isSystemVersionAtLeast(14, 0, 0)) {
    throw objc::UnrecognizedSelector(std::string("+[ATTrackingManager ") + selector +
                                     "]: ATTrackingManager is not available before iOS 14.0");
  }
}

}  // namespace

ATTrackingManagerAuthorizationStatus ATTrackingManager::trackingAuthorizationStatus() {
  requireAvailable("trackingAuthorizationStatus");
  std::lock_guard lock(detail::trackingMutex());
  return detail::trackingState().status;
}

void ATTrackingManager::requestTrackingAuthorizationWithCompletionHandler(
    CompletionHandler completion) {
  // Checked before the state is touched, so calls before 14.0 neither count a request nor show a
  // prompt.
  requireAvailable("requestTrackingAuthorizationWithCompletionHandler:");
  ATTrackingManagerAuthorizationStatus decided;
  {
    std::lock_guard lock(detail::trackingMutex());
    auto& state = detail::trackingState();
    ++state.requests;
    if (state.status == ATTrackingManagerAuthorizationStatusNotDetermined) {
      // Only the first undecided request shows the prompt; later ones wait in the same list for
      // its answer.
      if (!state.promptShowing) {
        state.promptShowing = true;
        ++state.promptsShown;
      }
      state.waiting.push_back(std::move(completion));
      return;
    }
    decided = state.status;
  }
  std::vector<CompletionHandler> one;
  one.push_back(std::move(completion));
  detail::answerOnSystemThread(std::move(one), decided);
}

void AdSupportControl::setTrackingAuthorizationStatus(ATTrackingManagerAuthorizationStatus status) {
  std::lock_guard lock(detail::trackingMutex());
  detail::trackingState().status = status;
}

std::size_t AdSupportControl::trackingRequests() {
  std::lock_guard lock(detail::trackingMutex());
  return detail::trackingState().requests;
}

std::size_t AdSupportControl::promptsShown() {
  std::lock_guard lock(detail::trackingMutex());
  return detail::trackingState().promptsShown;
}

bool AdSupportControl::isPromptShowing() {
  std::lock_guard lock(detail::trackingMutex());
  return detail::trackingState().promptShowing;
}

void AdSupportControl::answerPrompt(ATTrackingManagerAuthorizationStatus answer) {
  // The answer is checked before the lock is taken, so a rejected answer leaves the prompt and its
  // waiting completions as they were.
  if (answer != ATTrackingManagerAuthorizationStatusDenied &&
      answer != ATTrackingManagerAuthorizationStatusAuthorized) {
    throw std::invalid_argument(
        "the tracking prompt is answered with Denied (2) or Authorized (3)");
  }
  std::vector<ATTrackingManager::CompletionHandler> waiting;
  {
    std::lock_guard lock(detail::trackingMutex());
    auto& state = detail::trackingState();
    if (!state.promptShowing)
      throw std::logic_error("no tracking prompt is showing");
    state.promptShowing = false;
    // The status is set before the completions are dispatched, so a completion that reads
    // trackingAuthorizationStatus sees the answer.
    state.status = answer;
    waiting.swap(state.waiting);
  }
  detail::answerOnSystemThread(std::move(waiting), answer);
}

void AdSupportControl::waitForCompletions() {
  detail::SystemThreads::shared().joinAll();
}

void AdSupportControl::reset() {
  waitForCompletions();
  detail::TrackingState fresh;
  std::lock_guard lock(detail::trackingMutex());
  // The old state ends up in fresh, which is destroyed after the lock is released, so completions
  // still waiting for a prompt are dropped uncalled.
  std::swap(detail::trackingState(), fresh);
}

}  // namespace adsupport
