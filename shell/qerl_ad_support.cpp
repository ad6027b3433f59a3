#include "shell/qerl_ad_support.h"

#include "platform/adsupport/identifier_manager.h"
#include "platform/adsupport/tracking_manager.h"
#include "platform/uikit/device.h"

namespace shell {

std::string QerlAdSupport::getIdfaIndentify() {
  using adsupport::ATTrackingManager;
  if (uikit::isSystemVersionAtLeast(14, 0, 0)) {
    auto status = ATTrackingManager::trackingAuthorizationStatus();
    if (status == adsupport::ATTrackingManagerAuthorizationStatusNotDetermined) {
      // The prompt is the system's; a later call reads the status the user chose.
      ATTrackingManager::requestTrackingAuthorizationWithCompletionHandler(
          [](adsupport::ATTrackingManagerAuthorizationStatus) {});
      return "";
    }
    if (status != adsupport::ATTrackingManagerAuthorizationStatusAuthorized)
      return "";
  }
  return adsupport::ASIdentifierManager::sharedManager()->advertisingIdentifier()->UUIDString();
}

}  // namespace shell
