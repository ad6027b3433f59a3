/*
 * Turns a generator block's output into an invite-link request: the block runs at once on the
 * caller's thread, its values are copied out, and the request waits with its completion in the
 * shared state for the control face to answer. logInvite is only recorded.
 */
#include "platform/appsflyer/share_invite_helper.h"

#include "platform/appsflyer/client_state.h"

namespace appsflyer {

void AppsFlyerShareInviteHelper::generateInviteUrlWithLinkGenerator(
    const LinkGeneratorBlock& generator,
    CompletionHandler<std::shared_ptr<foundation::NSURL>> completionHandler) {
  // A null block, or a block that returns null, leaves the request's values and parameters empty.
  auto filled = generator ? generator(std::make_shared<AppsFlyerLinkGenerator>()) : nullptr;
  InviteLinkRequest request;
  if (filled) {
    request.values = filled->values();
    request.parameters = filled->parameters();
  }
  // The call record and the waiting request are added in one locked pass, so calls() and
  // pendingInviteLinks() never see one without the other.
  detail::withState([&](detail::ClientState& state) {
    state.calls.push_back({"generateInviteUrl", {request.values, request.parameters}});
    state.inviteLinks.push_back({std::move(request), std::move(completionHandler)});
  });
}

void AppsFlyerShareInviteHelper::logInvite(objc::Value channel,
                                           std::optional<objc::Dictionary> parameters) {
  detail::record("logInvite",
                 {std::move(channel), parameters ? objc::Value(*parameters) : objc::Value()});
}

}  // namespace appsflyer
