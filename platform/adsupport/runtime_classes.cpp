// Registers ATTrackingManager and ASIdentifierManager with the object runtime when the library
// loads, so the host and the system reach them by name as on the platform.

#include "platform/adsupport/identifier_manager.h"
#include "platform/adsupport/tracking_manager.h"
#include "platform/objc/method_table.h"

namespace adsupport {
namespace {

using objc::ArgumentReader;

// Bridges the runtime's call to the native request. Argument 0 may be absent, which leaves the
// completion empty, so the request is still counted and may still show the prompt. A present block
// is called with the status as its only argument.
objc::Value requestAuthorization(ArgumentReader& in) {
  auto block = in.optionalCallback<objc::Block>(0, "completionHandler");
  ATTrackingManager::CompletionHandler completion;
  if (block) {
    completion = [block](ATTrackingManagerAuthorizationStatus status) { (*block)(status); };
  }
  ATTrackingManager::requestTrackingAuthorizationWithCompletionHandler(std::move(completion));
  return objc::Value();
}

// Runs once during static initialisation when the library loads. ATTrackingManager gets class
// methods only. ASIdentifierManager gets a class method for sharedManager and an instance method
// that calls advertisingIdentifier on the receiver.
[[maybe_unused]] const bool registered = [] {
  auto& runtime = objc::Runtime::shared();
  auto tracking =
      objc::ClassMethods()
          .on("trackingAuthorizationStatus",
              [](ArgumentReader&) { return ATTrackingManager::trackingAuthorizationStatus(); })
          .on("requestTrackingAuthorizationWithCompletionHandler:", requestAuthorization);
  runtime.registerClass({.name = "ATTrackingManager", .classMethods = tracking.selectors()});
  auto identifiers = objc::ClassMethods().on(
      "sharedManager", [](ArgumentReader&) { return ASIdentifierManager::sharedManager(); });
  auto identifier = objc::Methods<ASIdentifierManager>().on(
      "advertisingIdentifier", [](ASIdentifierManager& manager, ArgumentReader&) {
        return manager.advertisingIdentifier();
      });
  runtime.registerClass({.name = "ASIdentifierManager",
                         .classMethods = identifiers.selectors(),
                         .instanceMethods = identifier.selectors()});
  return true;
}();

}  // namespace
}  // namespace adsupport
