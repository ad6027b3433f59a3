#pragma once
// The one client's state, shared by its API face and its control face (not for the app).
// Read and replace it only through withState, which holds the state's lock for the length of
// the given function: never call a listener or completion from inside it.

#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/appsflyer/completion_handler.h"
#include "platform/appsflyer/control.h"
#include "platform/appsflyer/delegates.h"

namespace appsflyer::detail {

struct PendingEventLog {
  EventLogRequest request;
  CompletionHandler<foundation::Error> completion;
};

struct PendingInviteLink {
  InviteLinkRequest request;
  CompletionHandler<std::shared_ptr<foundation::NSURL>> completion;
};

struct ClientState {
  std::vector<ClientCall> calls;
  std::weak_ptr<AppsFlyerLibDelegate> delegate;
  std::weak_ptr<AppsFlyerDeepLinkDelegate> deepLinkDelegate;
  bool started = false;
  bool offersStoreRules = false;
  std::string sdkVersion;
  std::string appsFlyerUID;
  std::deque<PendingEventLog> eventLogs;
  std::deque<PendingInviteLink> inviteLinks;
};

// A fresh state: the default version and a newly made device identifier.
ClientState freshState();

std::mutex& stateMutex();  // guards the state behind withState
ClientState& stateLocked();

template <class F>
auto withState(F&& use) {
  std::lock_guard lock(stateMutex());
  return use(stateLocked());
}

inline void record(std::string name, objc::Array values = {}) {
  withState([&](ClientState& state) {
    state.calls.push_back({std::move(name), std::move(values)});
  });
}

}  // namespace appsflyer::detail
