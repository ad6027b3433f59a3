#include "platform/script/host_push_support.h"

#include <map>
#include <string>

#include "host/engine.h"
#include "platform/objc/runtime.h"

namespace script {

namespace {

constexpr int kRemoteNotification = 7;
constexpr int kPushTokenRegistered = 8;
constexpr int kPushTokenFailed = 9;
// UIBackgroundFetchResultNoData: the host fetched nothing for the notification.
constexpr int kFetchResultNoData = 1;

objc::Method sendEvent(int code) {
  return [code](const objc::Id&, objc::Args args) {
    host::HostEngine::sendSystemEvent(code, objc::arg(args, 1));
    if (auto handler = objc::arg(args, 2).as<objc::Block>())
      (*handler)(kFetchResultNoData);
    return objc::Value();
  };
}

}  // namespace

void addHostPushSupport(const objc::Id& delegate) {
  if (!delegate)
    return;
  auto& runtime = objc::Runtime::shared();
  std::string className(delegate->className());
  if (!runtime.hasClass(className))
    return;
  const std::pair<const char*, int> answers[] = {
      {"application:didReceiveRemoteNotification:fetchCompletionHandler:", kRemoteNotification},
      {"application:didRegisterForRemoteNotificationsWithDeviceToken:", kPushTokenRegistered},
      {"application:didFailToRegisterForRemoteNotificationsWithError:", kPushTokenFailed},
  };
  std::map<std::string, objc::Method, std::less<>> methods;
  for (const auto& [selector, code] : answers) {
    if (!runtime.instancesRespondToSelector(className, selector))
      methods.emplace(selector, sendEvent(code));
  }
  if (!methods.empty())
    runtime.addCategory(className, "HostPushSupport", std::move(methods));
}

}  // namespace script
