#pragma once
// Control face of the AdSupport and tracking-transparency stand-in: tests and the simulator
// play the user and the device with it. They set the tracking status (as the user would in
// the system's settings) and the device's advertising identifier, see the prompts and the
// requests the app made, and answer the prompt that shows.
//
// Thread-safe. reset() belongs between test cases, when no one else uses the stand-in.

#include <cstddef>

#include "platform/adsupport/tracking_manager.h"
#include "platform/foundation/uuid.h"

namespace adsupport {

class AdSupportControl {
 public:
  // Any status, also one a later system may add.
  static void setTrackingAuthorizationStatus(ATTrackingManagerAuthorizationStatus status);
  static void setAdvertisingIdentifier(foundation::UUID identifier);
  // The identifier the device holds, whatever the system hands out.
  static foundation::UUID deviceAdvertisingIdentifier();

  // Every requestTrackingAuthorizationWithCompletionHandler call so far.
  static std::size_t trackingRequests();
  // How often the system's prompt was shown, and whether it shows now.
  static std::size_t promptsShown();
  static bool isPromptShowing();
  // The user answers the prompt: Denied or Authorized. The status becomes the answer and the
  // waiting completions run on a system thread. Throws std::logic_error when no prompt shows
  // and std::invalid_argument for any other answer.
  static void answerPrompt(ATTrackingManagerAuthorizationStatus answer);

  // Waits until every completion handed to a system thread has run.
  static void waitForCompletions();

  // A fresh device: status not determined, no prompt or request, a new random identifier.
  // Waits for running completions first.
  static void reset();
};

}  // namespace adsupport
