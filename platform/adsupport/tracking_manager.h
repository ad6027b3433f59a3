#pragma once
// ATTrackingManager: the system's tracking-authorisation status and its request, available
// from system 14.0 on (before that the class is absent: every call throws
// objc::UnrecognizedSelector, as sending to it would).
//
// A request while the status is not determined shows the system's prompt (one at a time:
// requests made while it shows wait for the same answer); the user answers it through the
// control face (AdSupportControl). Each completion runs once, on a thread of the system's,
// never the caller's, with the status the request ends in; a request made when the status
// is already decided is answered that way at once, without a prompt.
//
// Thread-safe: any thread may read the status or make a request.

#include <cstdint>
#include <functional>

namespace adsupport {

using ATTrackingManagerAuthorizationStatus = std::uint64_t;
inline constexpr ATTrackingManagerAuthorizationStatus
    ATTrackingManagerAuthorizationStatusNotDetermined = 0;
inline constexpr ATTrackingManagerAuthorizationStatus
    ATTrackingManagerAuthorizationStatusRestricted = 1;
inline constexpr ATTrackingManagerAuthorizationStatus ATTrackingManagerAuthorizationStatusDenied =
    2;
inline constexpr ATTrackingManagerAuthorizationStatus
    ATTrackingManagerAuthorizationStatusAuthorized = 3;

class ATTrackingManager {
 public:
  using CompletionHandler = std::function<void(ATTrackingManagerAuthorizationStatus)>;

  static ATTrackingManagerAuthorizationStatus trackingAuthorizationStatus();
  // An empty completion is allowed: the request is made and its answer goes nowhere.
  static void requestTrackingAuthorizationWithCompletionHandler(CompletionHandler completion);
};

}  // namespace adsupport
