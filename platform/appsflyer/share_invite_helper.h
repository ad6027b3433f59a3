#pragma once
// AppsFlyerShareInviteHelper: the attribution client's invite links. The generator block
// runs at once on the caller's thread and fills in the client's link generator; the link
// (or none, when the service makes none) comes later through the completion, on the
// client's own thread. Thread-safe.

#include <functional>
#include <memory>
#include <optional>

#include "platform/appsflyer/completion_handler.h"
#include "platform/appsflyer/link_generator.h"
#include "platform/foundation/url.h"
#include "platform/objc/value.h"

namespace appsflyer {

class AppsFlyerShareInviteHelper {
 public:
  using LinkGeneratorBlock = std::function<std::shared_ptr<AppsFlyerLinkGenerator>(
      std::shared_ptr<AppsFlyerLinkGenerator> generator)>;

  // A generator block that returns no generator makes a link from an empty one.
  static void generateInviteUrlWithLinkGenerator(
      const LinkGeneratorBlock& generator,
      CompletionHandler<std::shared_ptr<foundation::NSURL>> completionHandler);

  // Nullopt parameters: none.
  static void logInvite(objc::Value channel, std::optional<objc::Dictionary> parameters);
};

}  // namespace appsflyer
