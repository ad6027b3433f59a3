#pragma once
// The control face of the UIKit stand-in: tests and the simulator play the operating system
// and the user with it. It sets the device, the screen, the connected scenes and the launch
// options, raises the application's events and shows what the application did with the
// status bar, the home indicator and animations.
//
// Setters marked "any thread" are thread-safe. Each event may be raised from any thread; it
// is queued on the main queue and reaches the application delegate on the main thread on a
// later turn of the main loop, as the selectors the delegate answers (a delegate that does
// not answer one misses that event). Events raised after termination are dropped.
// Observations and reset() belong to the main thread.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/objc/value.h"
#include "platform/uikit/application.h"
#include "platform/uikit/constants.h"
#include "platform/uikit/geometry.h"
#include "platform/uikit/handler_record.h"
#include "platform/uikit/shortcut_item.h"
#include "platform/uikit/user_activity.h"

namespace uikit {

class UIScene;

// Whether the operating system passes a handler block along with an event.
enum class HandlerBlock { Supplied, Absent };

class OperatingSystem {
 public:
  // The device and the screen (any thread). The version must be "17", "17.0" or "26.4.1"
  // and the like: anything else throws std::invalid_argument and changes nothing.
  static void setSystemVersion(std::string version);
  static void setUserInterfaceIdiom(UIUserInterfaceIdiom idiom);
  // Off: the system cannot be asked for the idiom at all.
  static void setRespondsToUserInterfaceIdiom(bool responds);
  static void setScreenBounds(CGRect bounds);
  // Process-wide: whether view controllers offer setNeedsStatusBarAppearanceUpdate.
  static void setOffersStatusBarAppearanceUpdate(bool offers);

  // Scenes, in the set's iteration order (any thread; a change holds at once).
  // UIApplicationMain connects the application's window scene as it launches. The application
  // events below move every connected scene with the application: becomeActive to
  // foreground-active, resignActive and enterForeground to foreground-inactive,
  // enterBackground to background.
  static void setConnectedScenes(std::vector<std::shared_ptr<UIScene>> scenes);
  static void setActivationState(const std::shared_ptr<UIScene>& scene,
                                 UISceneActivationState state);
  // Connects `scene` at the end of the set's order (nothing when it is connected already).
  static void connectScene(std::shared_ptr<UIScene> scene);
  // False, and nothing changes, when `scene` is not connected.
  static bool disconnectScene(const std::shared_ptr<UIScene>& scene);
  // The activation state of a scene whose application is in `state`.
  static UISceneActivationState sceneStateFor(UIApplicationState state);

  // The options UIApplicationMain passes to the delegate's launch (any thread); none
  // passes nil.
  static void setLaunchOptions(std::optional<objc::Dictionary> options);

  // Application events. `answered` receives the delegate's answer on the main thread
  // (false when the delegate does not answer the selector).
  using Answer = std::function<void(bool)>;
  static void becomeActive();  // then posts UIApplicationDidBecomeActiveNotification
  static void resignActive();
  static void enterBackground();
  static void enterForeground();
  static void openURL(objc::Id url, objc::Dictionary options = {}, Answer answered = {});
  // The record of the handler block passed along, or none when it is Absent.
  static std::shared_ptr<HandlerRecord> continueUserActivity(
      std::shared_ptr<NSUserActivity> activity, HandlerBlock handler = HandlerBlock::Supplied,
      Answer answered = {});
  static std::shared_ptr<HandlerRecord> performShortcutItem(
      std::shared_ptr<UIApplicationShortcutItem> item,
      HandlerBlock handler = HandlerBlock::Supplied);
  // The delegate's applicationDidReceiveMemoryWarning:, then didReceiveMemoryWarning of the
  // key window's root controller and, for a navigation controller, of its stack.
  static void receiveMemoryWarning();
  // The device turns to an interface orientation (1...4; anything else throws
  // std::invalid_argument). The interface follows when the key window's root controller
  // autorotates and supports the orientation (and the delegate's
  // application:supportedInterfaceOrientationsForWindow:, when it answers, allows it): the
  // status-bar orientation changes, then the root's top controller hears
  // willAnimateRotationToInterfaceOrientation:duration:.
  static void rotate(UIInterfaceOrientation orientation);
  static constexpr double kRotationDuration = 0.3;
  // Remote notifications, as the system hands them to the delegate: the payload with
  // application:didReceiveRemoteNotification:fetchCompletionHandler:, and a device token
  // with application:didRegisterForRemoteNotificationsWithDeviceToken:.
  static std::shared_ptr<HandlerRecord> receiveRemoteNotification(
      objc::Dictionary userInfo, HandlerBlock handler = HandlerBlock::Supplied);
  static void registerForRemoteNotifications(objc::Bytes deviceToken);
  // Ends the application: UIApplicationMain's loop stops and the delegate hears
  // applicationWillTerminate:. Without a running UIApplicationMain the delegate hears it at
  // once, on the main thread. UIApplicationMain returns `exitStatus` (the first termination
  // counts), as the process's exit status.
  static void terminate();
  static void terminate(int exitStatus);

  // What the application did (main thread).
  static std::vector<StatusBarHiddenChange> statusBarHiddenChanges();
  static std::vector<StatusBarStyleChange> statusBarStyleChanges();
  static bool isHomeIndicatorAutoHidden();
  static std::vector<double> animationDurations();
  // The status the application ended with; none before it has terminated.
  static std::optional<int> exitStatus();

  // A freshly booted device and application (main thread, between tests): no delegate,
  // windows, scenes or launch options; system 17.0 on a phone of 390x844 points.
  static void reset();

 private:
  // Queues `event` for the main thread, unless the application has terminated by then.
  static void deliver(std::function<void(UIApplication& application)> event);
  // Sets the application's state and moves its connected scenes with it.
  static void changeState(UIApplication& application, UIApplicationState state);
};

}  // namespace uikit
