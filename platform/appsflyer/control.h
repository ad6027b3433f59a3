#pragma once
// The attribution client's control face: tests and the simulator see every call the app made
// and every value it handed over, play the client's service (finish an event log, make an
// invite link or not) and deliver listener callbacks.
//
// Everything may be called from any thread. Completions and deliveries are queued on the
// client's thread and run there, in the order queued; waitUntilIdle waits for them.

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/appsflyer/delegates.h"
#include "platform/foundation/error.h"
#include "platform/foundation/url.h"
#include "platform/objc/value.h"

namespace appsflyer {

// One call to the client, named after its selector, with the values handed over (nil for an
// absent one).
struct ClientCall {
  std::string name;
  objc::Array values;
};

struct EventLogRequest {
  std::string eventName;
  objc::Value eventValues;
};

struct InviteLinkRequest {
  objc::Dictionary values;      // generator values in the order set
  objc::Dictionary parameters;  // extra link parameters
};

class AppsFlyerControl {
 public:
  // Every call, in order, and those of one name.
  static std::vector<ClientCall> calls();
  static std::vector<ClientCall> callsNamed(std::string_view name);

  // Whether this client version offers the store-rules setting (off at first).
  static void setOffersStoreRules(bool offers);
  static void setSDKVersion(std::string version);
  static void setAppsFlyerUID(std::string uid);

  // Event logs waiting for the service, oldest first. Completing one answers its completion
  // with `error` (null: logged). False when none waits.
  static std::vector<EventLogRequest> pendingEventLogs();
  static bool completeEventLog(foundation::Error error = nullptr);

  // Invite-link requests waiting for the service, oldest first. Answering one hands its
  // completion `url` (null: no link made). False when none waits.
  static std::vector<InviteLinkRequest> pendingInviteLinks();
  static bool answerInviteLink(std::shared_ptr<foundation::NSURL> url);

  // Listener callbacks, delivered on the client's thread to the listener of that role. The
  // listener is the one set when the callback is sent, and only if the client had started by
  // then: what is sent before the start is dropped, however soon the start follows. A
  // listener gone by the time the client's thread runs the callback misses it too.
  static void deliverConversionData(objc::Dictionary conversionInfo);
  static void deliverConversionFailure(foundation::Error error);
  static void deliverAppOpenAttribution(objc::Dictionary attributionData);
  static void deliverAttributionFailure(foundation::Error error);
  static void deliverDeepLink(AppsFlyerDeepLinkResult result);

  static bool isStarted();
  static std::thread::id clientThread();
  // Waits until the client's thread has run everything queued so far.
  static bool waitUntilIdle(std::chrono::milliseconds timeout = std::chrono::seconds(10));

  // A fresh client: no configuration, listeners, calls or waiting requests; not started; no
  // store-rules setting; the default version and identifier.
  static void reset();
};

}  // namespace appsflyer
