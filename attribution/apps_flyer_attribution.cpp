#include "attribution/apps_flyer_attribution.h"

#include "platform/appsflyer/apps_flyer_lib.h"
#include "platform/dispatch/main_queue.h"
#include "platform/foundation/log.h"
#include "platform/objc/runtime.h"

namespace attribution {

std::shared_ptr<AppsFlyerAttribution> AppsFlyerAttribution::shared() {
  static std::once_flag once;
  // Never destroyed: the instance and its subscription live as long as the process.
  static std::shared_ptr<AppsFlyerAttribution>* instance = nullptr;
  dispatch::once(once, [] {
    auto made = std::make_shared<AppsFlyerAttribution>();
    made->init();
    instance = new std::shared_ptr<AppsFlyerAttribution>(std::move(made));
  });
  return *instance;
}

void AppsFlyerAttribution::init() {
  {
    std::lock_guard lock(mutex_);
    isBridgeReady_ = false;
    userActivity_ = nullptr;
    restorationHandler_ = nullptr;
    url_ = nullptr;
    options_.reset();
  }
  foundation::NotificationCenter::defaultCenter().addObserver(
      shared_from_this(), "receiveBridgeReadyNotification:", kBridgeIsSetNotification);
}

void AppsFlyerAttribution::handleOpenUrlOptions(std::shared_ptr<foundation::NSURL> url,
                                                std::optional<objc::Dictionary> options) {
  {
    std::lock_guard lock(mutex_);
    if (!isBridgeReady_) {
      url_ = std::move(url);
      options_ = std::move(options);
      return;
    }
  }
  appsflyer::AppsFlyerLib::shared().handleOpenUrl(std::move(url), std::move(options));
}

void AppsFlyerAttribution::continueUserActivityRestorationHandler(
    std::shared_ptr<uikit::NSUserActivity> userActivity,
    std::shared_ptr<objc::Block> restorationHandler) {
  {
    std::lock_guard lock(mutex_);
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
    if (url_ && options_) {
      url = std::exchange(url_, nullptr);
      options = std::exchange(options_, std::nullopt);
    } else if (userActivity_ && restorationHandler_) {
      userActivity = std::exchange(userActivity_, nullptr);
      restorationHandler = std::exchange(restorationHandler_, nullptr);
    }
  }
  auto& client = appsflyer::AppsFlyerLib::shared();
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

void AppsFlyerAttribution::setIsBridgeReady(bool ready) {
  std::lock_guard lock(mutex_);
  isBridgeReady_ = ready;
}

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

std::shared_ptr<AppsFlyerAttribution> buffer(const objc::Id& self) {
  return std::dynamic_pointer_cast<AppsFlyerAttribution>(self);
}

std::optional<objc::Dictionary> dictionaryOrNone(const objc::Value& value) {
  return value.isDictionary() ? std::optional(value.asDictionary()) : std::nullopt;
}

// The notification center reaches the buffer through the object runtime, by selector.
[[maybe_unused]] const bool registered = [] {
  objc::Runtime::shared().registerClass(
      {.name = std::string(AppsFlyerAttribution::kClassName),
       .classMethods = {{"shared",
                         [](objc::Args) { return objc::Value(AppsFlyerAttribution::shared()); }}},
       .instanceMethods = {
           {"receiveBridgeReadyNotification:",
            [](const objc::Id& self, objc::Args args) {
              if (auto me = buffer(self))
                me->receiveBridgeReadyNotification(
                    objc::arg(args, 0).as<foundation::NSNotification>());
              return objc::Value();
            }},
           {"handleOpenUrl:options:",
            [](const objc::Id& self, objc::Args args) {
              if (auto me = buffer(self))
                me->handleOpenUrlOptions(objc::arg(args, 0).as<foundation::NSURL>(),
                                         dictionaryOrNone(objc::arg(args, 1)));
              return objc::Value();
            }},
           {"continueUserActivity:restorationHandler:",
            [](const objc::Id& self, objc::Args args) {
              if (auto me = buffer(self))
                me->continueUserActivityRestorationHandler(
                    objc::arg(args, 0).as<uikit::NSUserActivity>(),
                    objc::arg(args, 1).as<objc::Block>());
              return objc::Value();
            }},
           {"isBridgeReady",
            [](const objc::Id& self, objc::Args) {
              auto me = buffer(self);
              return objc::Value(me && me->isBridgeReady());
            }},
       }});
  return true;
}();

}  // namespace

}  // namespace attribution
