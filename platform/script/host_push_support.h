#pragma once
// The host's push support: the host adds its own answers for push notifications to the
// application delegate's class, as the real host does, and turns them into system events for
// the engine (which relays them to the hook classes):
//   application:didReceiveRemoteNotification:fetchCompletionHandler:   -> event 7, payload
//   application:didRegisterForRemoteNotificationsWithDeviceToken:      -> event 8, token
//   application:didFailToRegisterForRemoteNotificationsWithError:      -> event 9, error
// An answer the class has of its own is kept. Main thread (it runs at engine initialisation).

#include "platform/objc/object.h"

namespace script {

// Adds the answers to the class of `delegate`, when it is a class of the object runtime.
void addHostPushSupport(const objc::Id& delegate);

}  // namespace script
