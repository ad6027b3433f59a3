#pragma once
// ASIdentifierManager: the device's advertising identifier. From system 14.0 on the system
// hands out the all-zero identifier unless tracking is authorised (ATTrackingManager); the
// control face (AdSupportControl) sets the device's identifier.
//
// Thread-safe.

#include <memory>
#include <string_view>

#include "platform/foundation/uuid.h"
#include "platform/objc/object.h"

namespace adsupport {

class ASIdentifierManager : public objc::Object {
 public:
  static std::shared_ptr<ASIdentifierManager> sharedManager();

  std::string_view className() const override { return "ASIdentifierManager"; }

  std::shared_ptr<foundation::NSUUID> advertisingIdentifier() const;

 private:
  ASIdentifierManager() = default;
};

}  // namespace adsupport
