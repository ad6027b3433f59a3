/*
 * Hands out the shared ASIdentifierManager and its advertising identifier. The identifier is read
 * from the shared tracking state under its mutex, the same identifier that the control face writes
 * and reads.
 */
#include "platform/adsupport/identifier_manager.h"

#include "platform/adsupport/adsupport_control.h"
#include "platform/adsupport/tracking_state.h"
#include "platform/uikit/device.h"

namespace adsupport {

std::shared_ptr<ASIdentifierManager> ASIdentifierManager::sharedManager() {
  // Never destroyed, like the platform's shared instance.
  static auto* manager = new std::shared_ptr<ASIdentifierManager>(new ASIdentifierManager());
  return *manager;
}

std::shared_ptr<foundation::NSUUID> ASIdentifierManager::advertisingIdentifier() const {
  bool gated = uikit::isSystemVersionAtLeast(14, 0, 0);
  std::lock_guard lock(detail::trackingMutex());
  const auto& state = detail::trackingState();
  // From 14.0 on, any status but Authorized (3) yields the zeroed identifier, including values
  // beyond the named ones. Before 14.0 the status is never consulted.
  if (gated && state.status != ATTrackingManagerAuthorizationStatusAuthorized) {
    return std::make_shared<foundation::NSUUID>(foundation::UUID(foundation::UUID::Bytes{}));
  }
  return std::make_shared<foundation::NSUUID>(state.identifier);
}

void AdSupportControl::setAdvertisingIdentifier(foundation::UUID identifier) {
  std::lock_guard lock(detail::trackingMutex());
  detail::trackingState().identifier = identifier;
}

foundation::UUID AdSupportControl::deviceAdvertisingIdentifier() {
  std::lock_guard lock(detail::trackingMutex());
  return detail::trackingState().identifier;
}

}  // namespace adsupport
