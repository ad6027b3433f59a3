/*
 * Implements the control face on top of the shared ClientState and the ClientThread queue. Every
 * read or write of the state goes through withState. Anything that runs app code, a completion or
 * a listener callback, is first taken out of the state under the lock and only then posted to the
 * client's thread, so none of it runs while the lock is held. Service answers take the oldest
 * waiting request. Deliveries pick their listener on the sending thread and check on the client's
 * thread that it is still alive.
 */
#include "platform/appsflyer/control.h"

#include <deque>
#include <utility>
#include <vector>

#include "platform/appsflyer/client_state.h"
#include "platform/appsflyer/client_thread.h"

namespace appsflyer {

using detail::ClientState;
using detail::withState;

namespace {

// The listener of one role, taken when the service sends: a client that has not started yet
// drops what is sent, even if it starts before its thread gets to the callback. Held weakly
// until then, as the client holds its listeners.
std::weak_ptr<AppsFlyerLibDelegate> conversionListener() {
  // Returning an empty weak pointer instead of a flag lets each deliver method take one path:
  // lock() on it fails later and the callback does nothing.
  return withState([](const ClientState& state) {
    return state.started ? state.delegate : std::weak_ptr<AppsFlyerLibDelegate>();
  });
}

std::weak_ptr<AppsFlyerDeepLinkDelegate> deepLinkListener() {
  return withState([](const ClientState& state) {
    return state.started ? state.deepLinkDelegate : std::weak_ptr<AppsFlyerDeepLinkDelegate>();
  });
}

// The requests that wait in one of the client's queues, oldest first.
template <class Pending>
auto waitingRequests(std::deque<Pending> ClientState::*queue) {
  // Each request is copied under the lock, so the vector is a snapshot that later answers or new
  // requests do not change.
  return withState([queue](const ClientState& state) {
    std::vector<decltype(Pending::request)> requests;
    for (const auto& pending : state.*queue)
      requests.push_back(pending.request);
    return requests;
  });
}

// Answers the oldest request waiting in the queue with `value`, on the client's thread; false
// when none waits.
template <class Pending, class Value>
bool answerOldest(std::deque<Pending> ClientState::*queue, Value value) {
  decltype(Pending::completion) completion;
  bool found = withState([&](ClientState& state) {
    auto& waiting = state.*queue;
    if (waiting.empty())
      return false;
    // Taking the completion and popping its entry in one locked pass means two answers racing from
    // different threads each get a different request; with two waiting, a third answer finds the
    // queue empty and returns false.
    completion = std::move(waiting.front().completion);
    waiting.pop_front();
    return true;
  });
  // The post comes after withState has returned, keeping the completion out of the lock's scope;
  // answers given from one thread run in the order given.
  if (found) {
    ClientThread::shared().post(
        [completion = std::move(completion), value = std::move(value)]() mutable {
          std::move(completion)(std::move(value));
        });
  }
  return found;
}

}  // namespace

std::vector<ClientCall> AppsFlyerControl::calls() {
  return withState([](const ClientState& state) { return state.calls; });
}

std::vector<ClientCall> AppsFlyerControl::callsNamed(std::string_view name) {
  std::vector<ClientCall> named;
  // Filters a copy from calls(), so moving its elements out touches no shared state; a name never
  // called yields an empty vector.
  for (auto& call : calls()) {
    if (call.name == name)
      named.push_back(std::move(call));
  }
  return named;
}

void AppsFlyerControl::setOffersStoreRules(bool offers) {
  withState([&](ClientState& state) { state.offersStoreRules = offers; });
}

void AppsFlyerControl::setSDKVersion(std::string version) {
  withState([&](ClientState& state) { state.sdkVersion = std::move(version); });
}

void AppsFlyerControl::setAppsFlyerUID(std::string uid) {
  withState([&](ClientState& state) { state.appsFlyerUID = std::move(uid); });
}

std::vector<EventLogRequest> AppsFlyerControl::pendingEventLogs() {
  return waitingRequests(&ClientState::eventLogs);
}

bool AppsFlyerControl::completeEventLog(foundation::Error error) {
  return answerOldest(&ClientState::eventLogs, std::move(error));
}

std::vector<InviteLinkRequest> AppsFlyerControl::pendingInviteLinks() {
  return waitingRequests(&ClientState::inviteLinks);
}

bool AppsFlyerControl::answerInviteLink(std::shared_ptr<foundation::NSURL> url) {
  return answerOldest(&ClientState::inviteLinks, std::move(url));
}

void AppsFlyerControl::deliverConversionData(objc::Dictionary conversionInfo) {
  // The listener is captured when the lambda is built, on the caller's thread, not when the
  // client's thread runs it.
  ClientThread::shared().post([to = conversionListener(), info = std::move(conversionInfo)] {
    if (auto listener = to.lock())
      listener->onConversionDataSuccess(info);
  });
}

void AppsFlyerControl::deliverConversionFailure(foundation::Error error) {
  ClientThread::shared().post([to = conversionListener(), error = std::move(error)] {
    if (auto listener = to.lock())
      listener->onConversionDataFail(error);
  });
}

void AppsFlyerControl::deliverAppOpenAttribution(objc::Dictionary attributionData) {
  ClientThread::shared().post([to = conversionListener(), data = std::move(attributionData)] {
    if (auto listener = to.lock())
      listener->onAppOpenAttribution(data);
  });
}

void AppsFlyerControl::deliverAttributionFailure(foundation::Error error) {
  ClientThread::shared().post([to = conversionListener(), error = std::move(error)] {
    if (auto listener = to.lock())
      listener->onAppOpenAttributionFailure(error);
  });
}

void AppsFlyerControl::deliverDeepLink(AppsFlyerDeepLinkResult result) {
  ClientThread::shared().post([to = deepLinkListener(), result = std::move(result)] {
    if (auto listener = to.lock())
      listener->didResolveDeepLink(result);
  });
}

bool AppsFlyerControl::isStarted() {
  return withState([](const ClientState& state) { return state.started; });
}

std::thread::id AppsFlyerControl::clientThread() {
  return ClientThread::shared().id();
}

bool AppsFlyerControl::waitUntilIdle(std::chrono::milliseconds timeout) {
  return ClientThread::shared().waitUntilIdle(timeout);
}

// The old state and any waiting completions are destroyed when this function ends, after the lock
// is released; reset calls none of them, and work already posted to the client's thread still
// runs.
void AppsFlyerControl::reset() {
  // Completions dropped here must not run their captures' destructors under the lock.
  ClientState old =
      withState([](ClientState& state) { return std::exchange(state, detail::freshState()); });
}

}  // namespace appsflyer
