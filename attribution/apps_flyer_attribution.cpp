/*
 * Buffers deep-link entry points until the bridge is ready. handleOpenUrlOptions and
 * continueUserActivityRestorationHandler check the ready flag under the lock: while it is false
 * they store the entry point, and once it is true they pass it to the AppsFlyer client. init
 * subscribes the shared instance to "bridge is set". The handler for that notification takes one
 * stored entry point out under the lock and replays it after the lock is released. The selector
 * table at the end registers the class with the object runtime, which is how the notification
 * center and the host call these methods by name.
 */
#include "attribution/apps_flyer_attribution.h"

#include "platform/appsflyer/apps_flyer_lib.h"
#include "platform/dispatch/main_queue.h"
#include "platform/foundation/log.h"
#include "platform/objc/method_table.h"
#include "platform/objc/runtime.h"

namespace attribution {

std::shared_ptr<AppsFlyerAttribution> AppsFlyerAttribution::shared() {
  static std::once_flag once;
  // Never destroyed: the instance and its subscription live as long as the process.
  static std::shared_ptr<AppsFlyerAttribution>* instance = nullptr;
  dispatch::once(once, [] {
    auto made = std::make_shared<AppsFlyerAttribution>();
    // init calls shared_from_this, which needs an owning shared_ptr, so it runs after make_shared
    // rather than in the constructor.
    made->init();
    instance = new std::shared_ptr<AppsFlyerAttribution>(std::move(made));
  });
  return *instance;
}

void AppsFlyerAttribution::init() {
  {
    // The reset and the subscription below are separate steps, so the lock is not held while the
    // notification center is called.
    std::lock_guard lock(mutex_);
    isBridgeReady_ = false;
    userActivity_ = nullptr;
    restorationHandler_ = nullptr;
    url_ = nullptr;
    options_.reset();
  }
  // The observer is named by selector, so delivery goes through kBufferMethods below rather than a
  // direct call.
  foundation::NotificationCenter::defaultCenter().addObserver(
      shared_from_this(), "receiveBridgeReadyNotification:", kBridgeIsSetNotification);
}

void AppsFlyerAttribution::handleOpenUrlOptions(std::shared_ptr<foundation::NSURL> url,
                                                std::optional<objc::Dictionary> options) {
  {
    std::lock_guard lock(mutex_);
    // The check and the store share one lock, so a concurrent start either finds this URL held at
    // its notification or sees the flag already set. A second URL before readiness replaces the
    // first.
    if (!isBridgeReady_) {
      url_ = std::move(url);
      options_ = std::move(options);
      return;
    }
  }
  // The client is called after the lock is released, so it never runs while the buffer's mutex is
  // held.
  appsflyer::AppsFlyerLib::shared().handleOpenUrl(std::move(url), std::move(options));
}

void AppsFlyerAttribution::continueUserActivityRestorationHandler(
    std::shared_ptr<uikit::NSUserActivity> userActivity,
    std::shared_ptr<objc::Block> restorationHandler) {
  {
    std::lock_guard lock(mutex_);
    // The restoration handler is stored alongside the activity because replay needs both.
    if (!isBridgeReady_) {
      userActivity_ = std::move(userActivity);
      restorationHandler_ = std::move(restorationHandler);
      return;
    }
  }
  appsflyer::AppsFlyerLib::shared().continueUserActivity(std::move(userActivity),
                                                         std::move(restorationHandler));
}

void AppsFlyerAttribution::receiveBridgeReadyNotification(
    const std::shared_ptr<foundation::NSNotification>&) {
  foundation::NSLog("AppsFlyer Debug: handle deep link");
  std::shared_ptr<foundation::NSURL> url;
  std::optional<objc::Dictionary> options;
  std::shared_ptr<uikit::NSUserActivity> userActivity;
  std::shared_ptr<objc::Block> restorationHandler;
  {
    // One entry point per notification, a URL first; the other waits for the next one.
    std::lock_guard lock(mutex_);
    // A URL is taken only together with its options, and a user activity only together with its
    // handler.
    if (url_ && options_) {
      // Exchanging with empty values clears the slot, so a later notification cannot replay the
      // same entry point again.
      url = std::exchange(url_, nullptr);
      options = std::exchange(options_, std::nullopt);
    } else if (userActivity_ && restorationHandler_) {
      userActivity = std::exchange(userActivity_, nullptr);
      restorationHandler = std::exchange(restorationHandler_, nullptr);
    }
  }
  auto& client = appsflyer::AppsFlyerLib::shared();
  // When neither pair was complete, nothing is replayed.
  if (url) {
    client.handleOpenUrl(std::move(url), std::move(options));
  } else if (userActivity) {
    client.continueUserActivity(std::move(userActivity), std::move(restorationHandler));
  }
}

bool AppsFlyerAttribution::isBridgeReady() const {
  std::lock_guard lock(mutex_);
  return isBridgeReady_;
}

// Setting the flag does not replay anything that is held; replay waits for the next "bridge is
// set" notification.
void AppsFlyerAttribution::setIsBridgeReady(bool ready) {
  std::lock_guard lock(mutex_);
  isBridgeReady_ = ready;
}

// Each getter copies the held reference under the lock and leaves it held, so reading does not
// consume the entry point.
std::shared_ptr<foundation::NSURL> AppsFlyerAttribution::url() const {
  std::lock_guard lock(mutex_);
  return url_;
}

std::optional<objc::Dictionary> AppsFlyerAttribution::options() const {
  std::lock_guard lock(mutex_);
  return options_;
}

std::shared_ptr<uikit::NSUserActivity> AppsFlyerAttribution::userActivity() const {
  std::lock_guard lock(mutex_);
  return userActivity_;
}

std::shared_ptr<objc::Block> AppsFlyerAttribution::restorationHandler() const {
  std::lock_guard lock(mutex_);
  return restorationHandler_;
}

namespace {

using objc::ArgumentReader;
using Buffer = AppsFlyerAttribution;

// The notification center reaches the buffer through the object runtime, by selector, and the
// host may read what it holds and mark the bridge ready the same way.
const objc::Methods<Buffer> kBufferMethods =
    objc::Methods<Buffer>()
        .on("receiveBridgeReadyNotification:",
            [](Buffer& b, ArgumentReader& in) {
              b.receiveBridgeReadyNotification(
                  in.object<foundation::NSNotification>(0, "notification"));
            })
        .on("handleOpenUrl:options:",
            [](Buffer& b, ArgumentReader& in) {
              b.handleOpenUrlOptions(in.object<foundation::NSURL>(0, "url"),
                                     in.dictionary(1, "options"));
            })
        .on("continueUserActivity:restorationHandler:",
            [](Buffer& b, ArgumentReader& in) {
              // The handler argument may be absent, which yields a null block.
              b.continueUserActivityRestorationHandler(
                  in.object<uikit::NSUserActivity>(0, "userActivity"),
                  in.optionalCallback<objc::Block>(1, "restorationHandler"));
            })
        .on("isBridgeReady", [](Buffer& b, ArgumentReader&) { return b.isBridgeReady(); })
        .on("setIsBridgeReady:",
            [](Buffer& b, ArgumentReader& in) { b.setIsBridgeReady(in.truth(0, "isBridgeReady")); })
        .on("userActivity", [](Buffer& b, ArgumentReader&) { return b.userActivity(); })
        .on("restorationHandler", [](Buffer& b, ArgumentReader&) { return b.restorationHandler(); })
        .on("url", [](Buffer& b, ArgumentReader&) { return b.url(); })
        .on("options", [](Buffer& b, ArgumentReader&) {
          std::optional<objc::Dictionary> options = b.options();
          // Absent options are answered as nil rather than as an empty dictionary.
          return options ? objc::Value(std::move(*options)) : objc::Value();
        });

[[maybe_unused]] const bool registered = [] {
  // This runs once, while this file's statics are initialized. It gives the runtime the class
  // method "shared" and the instance selectors above.
  objc::Runtime::shared().registerClass(
      {.name = std::string(Buffer::kClassName),
       .classMethods = objc::ClassMethods()
                           .on("shared", [](ArgumentReader&) { return Buffer::shared(); })
                           .selectors(),
       .instanceMethods = kBufferMethods.selectors()});
  return true;
}();

}  // namespace

}  // namespace attribution
