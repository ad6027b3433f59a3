#pragma once
// AppsFlyerAttribution: the process-wide buffer for deep-link entry points (an opened URL, a
// universal-link user activity) that arrive before the script has started the attribution
// client. Until the bridge is ready it holds the latest of each kind; afterwards entry points
// go straight to the client. Each "bridge is set" notification replays at most one held
// entry point, a URL before a user activity.
//
// Thread-safe: hooks, the start and notifications come on any thread. One lock guards the
// ready flag and the held entry points; it is never held while the client is called.

#include <memory>
#include <mutex>
#include <optional>
#include <string_view>

#include "platform/foundation/notification_center.h"
#include "platform/foundation/url.h"
#include "platform/objc/block.h"
#include "platform/objc/object.h"
#include "platform/objc/value.h"
#include "platform/uikit/user_activity.h"

namespace attribution {

// Posted at every successful start of the bridge and every activation after one.
inline constexpr const char* kBridgeIsSetNotification = "bridge is set";

class AppsFlyerAttribution : public objc::Object {
 public:
  static constexpr std::string_view kClassName = "AppsFlyerAttribution";

  // The shared instance, made (and subscribed to "bridge is set") on first use.
  static std::shared_ptr<AppsFlyerAttribution> shared();

  std::string_view className() const override { return kClassName; }

  void handleOpenUrlOptions(std::shared_ptr<foundation::NSURL> url,
                            std::optional<objc::Dictionary> options);
  void continueUserActivityRestorationHandler(std::shared_ptr<uikit::NSUserActivity> userActivity,
                                              std::shared_ptr<objc::Block> restorationHandler);
  void receiveBridgeReadyNotification(const std::shared_ptr<foundation::NSNotification>& note);

  bool isBridgeReady() const;
  void setIsBridgeReady(bool ready);
  std::shared_ptr<foundation::NSURL> url() const;
  std::optional<objc::Dictionary> options() const;
  std::shared_ptr<uikit::NSUserActivity> userActivity() const;
  std::shared_ptr<objc::Block> restorationHandler() const;

  // Use shared(); public for make_shared.
  AppsFlyerAttribution() = default;

 private:
  void init();

  mutable std::mutex mutex_;  // guards isBridgeReady_ and the held entry points below
  bool isBridgeReady_ = false;
  std::shared_ptr<uikit::NSUserActivity> userActivity_;
  std::shared_ptr<objc::Block> restorationHandler_;
  std::shared_ptr<foundation::NSURL> url_;
  std::optional<objc::Dictionary> options_;
};

}  // namespace attribution
