// The operating system's application events, as the control face raises them.

#include <stdexcept>
#include <string>

#include "platform/foundation/notification_center.h"
#include "platform/objc/runtime.h"
#include "platform/uikit/controller_questions.h"
#include "platform/uikit/main_thread.h"
#include "platform/uikit/navigation_controller.h"
#include "platform/uikit/operating_system.h"
#include "platform/uikit/window.h"

namespace uikit {

namespace {

// Sends `selector` to the delegate with the application first, when the delegate answers
// it; nullopt when it does not.
template <class... A>
std::optional<objc::Value> tellDelegate(UIApplication& application, std::string_view selector,
                                        A&&... rest) {
  const objc::Id& delegate = application.delegate();
  if (!objc::respondsToSelector(delegate, selector))
    return std::nullopt;
  return objc::send(delegate, selector, application.shared_from_this(), std::forward<A>(rest)...);
}

bool truthOf(const std::optional<objc::Value>& answer) {
  return answer && answer->isNumber() && answer->boolValue();
}

// The key window's root controller and, for a navigation controller, its stack.
std::vector<ControllerRef> keyWindowControllers(const UIApplication& application) {
  std::vector<ControllerRef> controllers;
  auto window = application.keyWindow();
  auto root = window ? window->rootViewController() : nullptr;
  if (!root)
    return controllers;
  controllers.push_back(root);
  if (auto navigation = std::dynamic_pointer_cast<UINavigationController>(root)) {
    for (const auto& child : navigation->viewControllers())
      controllers.push_back(child);
  }
  return controllers;
}

}  // namespace

void OperatingSystem::deliver(std::function<void(UIApplication&)> event) {
  dispatch::mainAsync([event = std::move(event)] {
    auto application = UIApplication::sharedApplication();
    if (application->terminated_)
      return;
    event(*application);
  });
}

void OperatingSystem::becomeActive() {
  deliver([](UIApplication& application) {
    changeState(application, UIApplicationStateActive);
    tellDelegate(application, "applicationDidBecomeActive:");
    foundation::NotificationCenter::defaultCenter().post(
        foundation::UIApplicationDidBecomeActiveNotification, application.shared_from_this());
  });
}

void OperatingSystem::resignActive() {
  deliver([](UIApplication& application) {
    tellDelegate(application, "applicationWillResignActive:");
    changeState(application, UIApplicationStateInactive);
  });
}

void OperatingSystem::enterBackground() {
  deliver([](UIApplication& application) {
    changeState(application, UIApplicationStateBackground);
    tellDelegate(application, "applicationDidEnterBackground:");
  });
}

void OperatingSystem::enterForeground() {
  deliver([](UIApplication& application) {
    tellDelegate(application, "applicationWillEnterForeground:");
    changeState(application, UIApplicationStateInactive);
  });
}

void OperatingSystem::openURL(objc::Id url, objc::Dictionary options, Answer answered) {
  deliver([url = std::move(url), options = std::move(options),
           answered = std::move(answered)](UIApplication& application) {
    bool handled = truthOf(tellDelegate(application, "application:openURL:options:", url, options));
    if (answered)
      answered(handled);
  });
}

std::shared_ptr<HandlerRecord> OperatingSystem::continueUserActivity(
    std::shared_ptr<NSUserActivity> activity, HandlerBlock handler, Answer answered) {
  auto record = handler == HandlerBlock::Supplied ? HandlerRecord::make() : nullptr;
  objc::Value block = record ? objc::Value(record->block()) : objc::Value();
  deliver([activity = std::move(activity), block = std::move(block),
           answered = std::move(answered)](UIApplication& application) {
    bool handled = truthOf(tellDelegate(
        application, "application:continueUserActivity:restorationHandler:", activity, block));
    if (answered)
      answered(handled);
  });
  return record;
}

std::shared_ptr<HandlerRecord> OperatingSystem::performShortcutItem(
    std::shared_ptr<UIApplicationShortcutItem> item, HandlerBlock handler) {
  auto record = handler == HandlerBlock::Supplied ? HandlerRecord::make() : nullptr;
  objc::Value block = record ? objc::Value(record->block()) : objc::Value();
  deliver([item = std::move(item), block = std::move(block)](UIApplication& application) {
    tellDelegate(application, "application:performActionForShortcutItem:completionHandler:", item,
                 block);
  });
  return record;
}

void OperatingSystem::receiveMemoryWarning() {
  deliver([](UIApplication& application) {
    tellDelegate(application, "applicationDidReceiveMemoryWarning:");
    for (const auto& controller : keyWindowControllers(application)) {
      tellDidReceiveMemoryWarning(controller);
    }
  });
}

void OperatingSystem::rotate(UIInterfaceOrientation orientation) {
  if (maskForOrientation(orientation) == 0) {
    throw std::invalid_argument("not an interface orientation: " + std::to_string(orientation));
  }
  deliver([orientation](UIApplication& application) {
    if (orientation == application.statusBarOrientation_)
      return;
    auto window = application.keyWindow();
    auto root = window ? window->rootViewController() : nullptr;
    UIInterfaceOrientationMask allowed = UIInterfaceOrientationMaskAll;
    if (root) {
      if (!askShouldAutorotate(root))
        return;
      allowed &= askSupportedInterfaceOrientations(root);
    }
    if (auto forWindow = tellDelegate(
            application, "application:supportedInterfaceOrientationsForWindow:", window)) {
      allowed &= static_cast<UIInterfaceOrientationMask>(forWindow->longLongValue());
    }
    if ((allowed & maskForOrientation(orientation)) == 0)
      return;

    application.statusBarOrientation_ = orientation;
    if (!root)
      return;
    ControllerRef top = root;
    if (auto navigation = std::dynamic_pointer_cast<UINavigationController>(root)) {
      top = navigation->topViewController();
    }
    if (top)
      tellWillAnimateRotation(top, orientation, kRotationDuration);
  });
}

std::shared_ptr<HandlerRecord> OperatingSystem::receiveRemoteNotification(objc::Dictionary userInfo,
                                                                          HandlerBlock handler) {
  auto record = handler == HandlerBlock::Supplied ? HandlerRecord::make() : nullptr;
  objc::Value block = record ? objc::Value(record->block()) : objc::Value();
  deliver([userInfo = std::move(userInfo), block = std::move(block)](UIApplication& application) {
    tellDelegate(application,
                 "application:didReceiveRemoteNotification:fetchCompletionHandler:", userInfo,
                 block);
  });
  return record;
}

void OperatingSystem::registerForRemoteNotifications(objc::Bytes deviceToken) {
  deliver([deviceToken = std::move(deviceToken)](UIApplication& application) {
    tellDelegate(application,
                 "application:didRegisterForRemoteNotificationsWithDeviceToken:", deviceToken);
  });
}

void OperatingSystem::terminate() {
  terminate(0);
}

void OperatingSystem::terminate(int exitStatus) {
  deliver([exitStatus](UIApplication& application) {
    application.terminated_ = true;
    application.exitStatus_ = exitStatus;
    if (application.mainLoopRunning_) {
      // UIApplicationMain tells the delegate once its loop has ended.
      dispatch::MainQueue::shared().stop();
      return;
    }
    tellDelegate(application, "applicationWillTerminate:");
  });
}

}  // namespace uikit
