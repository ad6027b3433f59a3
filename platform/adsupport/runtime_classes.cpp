// Registers ATTrackingManager and ASIdentifierManager with the object runtime when the library
// loads, so the host and the system reach them by name as on the platform.

#include "platform/adsupport/identifier_manager.h"
#include "platform/adsupport/tracking_manager.h"
#include "platform/objc/runtime.h"

namespace adsupport {
namespace {

objc::Value requestAuthorization(objc::Args args) {
  const objc::Value& handler = objc::arg(args, 0);
  auto block = handler.as<objc::Block>();
  if (!handler.isNil() && !block) {
    throw objc::TypeError("requestTrackingAuthorizationWithCompletionHandler: takes a block");
  }
  ATTrackingManager::CompletionHandler completion;
  if (block) {
    completion = [block](ATTrackingManagerAuthorizationStatus status) { (*block)(status); };
  }
  ATTrackingManager::requestTrackingAuthorizationWithCompletionHandler(std::move(completion));
  return objc::Value();
}

[[maybe_unused]] const bool registered = [] {
  auto& runtime = objc::Runtime::shared();
  runtime.registerClass(
      {.name = "ATTrackingManager",
       .classMethods = {
           {"trackingAuthorizationStatus",
            [](objc::Args) {
              return objc::Value(ATTrackingManager::trackingAuthorizationStatus());
            }},
           {"requestTrackingAuthorizationWithCompletionHandler:", requestAuthorization}}});
  runtime.registerClass(
      {.name = "ASIdentifierManager",
       .classMethods = {{"sharedManager",
                         [](objc::Args) {
                           return objc::Value(ASIdentifierManager::sharedManager());
                         }}},
       .instanceMethods = {{"advertisingIdentifier", [](const objc::Id& self, objc::Args) {
                              auto manager = std::dynamic_pointer_cast<ASIdentifierManager>(self);
                              if (!manager)
                                throw objc::TypeError("not an ASIdentifierManager");
                              return objc::Value(manager->advertisingIdentifier());
                            }}}});
  return true;
}();

}  // namespace
}  // namespace adsupport
