// The hook classes' object-runtime selectors: the protocol's on the base class, the `ByJs`
// ones on the subclass, each converting the host's arguments and forwarding to the C++
// operation.

#include <cstdint>
#include <map>
#include <string>
#include <type_traits>

#include "host/app_hook_protocol.h"
#include "modules/signin/hook_class.h"
#include "platform/objc/runtime.h"

namespace keyfold {

namespace {

using objc::Args;
using objc::Value;
using MethodTable = std::map<std::string, objc::Method, std::less<>>;

[[noreturn]] void wrongArgument(std::size_t index, std::string_view expected, const Value& got) {
  throw objc::TypeError("hook argument " + std::to_string(index + 1) + " must be " +
                        std::string(expected) + ", got " + got.describe());
}

// Optional arguments: nil (or null) stands for none; a value of another kind is refused.
objc::Id objectArg(Args args, std::size_t index) {
  const Value& value = objc::arg(args, index);
  if (value.isNil() || value.isNull())
    return nullptr;
  if (!value.isObject())
    wrongArgument(index, "an object", value);
  return value.asObject();
}
template <class T>
std::shared_ptr<T> typedArg(Args args, std::size_t index, std::string_view expected) {
  const Value& value = objc::arg(args, index);
  if (value.isNil() || value.isNull())
    return nullptr;
  auto object = value.as<T>();
  if (!object)
    wrongArgument(index, expected, value);
  return object;
}
std::optional<objc::Dictionary> dictionaryArg(Args args, std::size_t index) {
  const Value& value = objc::arg(args, index);
  if (value.isNil() || value.isNull())
    return std::nullopt;
  if (!value.isDictionary())
    wrongArgument(index, "a dictionary", value);
  return value.asDictionary();
}
std::optional<objc::Bytes> bytesArg(Args args, std::size_t index) {
  const Value& value = objc::arg(args, index);
  if (value.isNil() || value.isNull())
    return std::nullopt;
  if (!value.isBytes())
    wrongArgument(index, "bytes", value);
  return value.asBytes();
}
std::shared_ptr<const foundation::NSURL> urlArg(Args args, std::size_t index) {
  return typedArg<foundation::NSURL>(args, index, "a URL");
}
std::int32_t countArg(Args args, std::size_t index) {
  const Value& value = objc::arg(args, index);
  if (!value.isNumber())
    wrongArgument(index, "a number", value);
  return static_cast<std::int32_t>(value.longLongValue());
}

// Adds `selector` to `table`: the body gets the receiver as T and the arguments.
template <class T, class Body>
void on(MethodTable& table, std::string_view selector, Body body) {
  table[std::string(selector)] = [body](const objc::Id& self, Args args) -> Value {
    auto hook = std::dynamic_pointer_cast<T>(self);
    if (!hook)
      throw objc::TypeError(std::string(self->className()) + " is not a " +
                            std::string(T::kClassName));
    if constexpr (std::is_void_v<decltype(body(*hook, args))>) {
      body(*hook, args);
      return Value();
    } else {
      return Value(body(*hook, args));
    }
  };
}

MethodTable baseMethods() {
  using Hook = ZjSignInGooglePluginClass;
  using P = host::AppHookProtocol;
  MethodTable m;
  on<Hook>(m, P::onCreate, [](Hook& h, Args) { h.onCreate(); });
  on<Hook>(m, P::applicationDidFinishLaunchingWithOptions, [](Hook& h, Args a) {
    return h.applicationDidFinishLaunchingWithOptions(objectArg(a, 0), dictionaryArg(a, 1));
  });
  on<Hook>(m, P::didRegisterForRemoteNotificationsWithDeviceToken,
           [](Hook& h, Args a) { h.didRegisterForRemoteNotifications(bytesArg(a, 0)); });
  on<Hook>(m, P::didFailToRegisterForRemoteNotificationsWithError, [](Hook& h, Args a) {
    h.didFailToRegisterForRemoteNotifications(typedArg<foundation::NSError>(a, 0, "an error"));
  });
  on<Hook>(m, P::didReceiveRemoteNotification,
           [](Hook& h, Args a) { h.didReceiveRemoteNotification(dictionaryArg(a, 0)); });
  on<Hook>(m, P::didReceiveLocalNotification,
           [](Hook& h, Args a) { h.didReceiveLocalNotification(objectArg(a, 0)); });
  on<Hook>(m, P::applicationHandleOpenURL, [](Hook& h, Args a) {
    return h.applicationHandleOpenURL(objectArg(a, 0), urlArg(a, 1));
  });
  on<Hook>(m, P::applicationOpenURLOptions, [](Hook& h, Args a) {
    return h.applicationOpenURLOptions(objectArg(a, 0), urlArg(a, 1), dictionaryArg(a, 2));
  });
  on<Hook>(m, P::applicationWillResignActive,
           [](Hook& h, Args a) { h.applicationWillResignActive(objectArg(a, 0)); });
  on<Hook>(m, P::applicationDidBecomeActive,
           [](Hook& h, Args a) { h.applicationDidBecomeActive(objectArg(a, 0)); });
  on<Hook>(m, P::applicationDidEnterBackground,
           [](Hook& h, Args a) { h.applicationDidEnterBackground(objectArg(a, 0)); });
  on<Hook>(m, P::applicationWillEnterForeground,
           [](Hook& h, Args a) { h.applicationWillEnterForeground(objectArg(a, 0)); });
  on<Hook>(m, P::applicationMainArgv,
           [](Hook& h, Args a) { h.applicationMain(countArg(a, 0), objc::arg(a, 1)); });
  on<Hook>(m, P::applicationContinueUserActivityRestorationHandler, [](Hook& h, Args a) {
    return h.applicationContinueUserActivityRestorationHandler(
        objectArg(a, 0), objectArg(a, 1), typedArg<objc::Block>(a, 2, "a block"));
  });
  return m;
}

MethodTable byJsMethods() {
  using Hook = ZjSignInGooglePluginClassByJs;
  MethodTable m;
  on<Hook>(m, "onCreateByJs", [](Hook& h, Args) { h.onCreateByJs(); });
  on<Hook>(m, "applicationDidFinishLaunchingWithOptionsByJs::", [](Hook& h, Args a) {
    return h.applicationDidFinishLaunchingWithOptionsByJs(objectArg(a, 0), dictionaryArg(a, 1));
  });
  on<Hook>(m, "didRegisterForRemoteNotificationsByJs:", [](Hook& h, Args a) {
    h.didRegisterForRemoteNotificationsByJs(bytesArg(a, 0));
  });
  on<Hook>(m, "didFailToRegisterForRemoteNotificationsByJs:", [](Hook& h, Args a) {
    h.didFailToRegisterForRemoteNotificationsByJs(typedArg<foundation::NSError>(a, 0, "an error"));
  });
  on<Hook>(m, "didReceiveRemoteNotificationByJs:", [](Hook& h, Args a) {
    h.didReceiveRemoteNotificationByJs(dictionaryArg(a, 0));
  });
  on<Hook>(m, "didReceiveLocalNotificationByJs:", [](Hook& h, Args a) {
    h.didReceiveLocalNotificationByJs(objectArg(a, 0));
  });
  on<Hook>(m, "applicationHandleOpenURLByJs::", [](Hook& h, Args a) {
    return h.applicationHandleOpenURLByJs(objectArg(a, 0), urlArg(a, 1));
  });
  on<Hook>(m, "applicationOpenURLOptionsByJs:::", [](Hook& h, Args a) {
    return h.applicationOpenURLOptionsByJs(objectArg(a, 0), urlArg(a, 1), dictionaryArg(a, 2));
  });
  on<Hook>(m, "applicationWillResignActiveByJs:", [](Hook& h, Args a) {
    h.applicationWillResignActiveByJs(objectArg(a, 0));
  });
  on<Hook>(m, "applicationDidBecomeActiveByJs:", [](Hook& h, Args a) {
    h.applicationDidBecomeActiveByJs(objectArg(a, 0));
  });
  on<Hook>(m, "applicationDidEnterBackgroundByJs:", [](Hook& h, Args a) {
    h.applicationDidEnterBackgroundByJs(objectArg(a, 0));
  });
  on<Hook>(m, "applicationWillEnterForegroundByJs:", [](Hook& h, Args a) {
    h.applicationWillEnterForegroundByJs(objectArg(a, 0));
  });
  on<Hook>(m, "applicationMainByJs::", [](Hook& h, Args a) {
    h.applicationMainByJs(countArg(a, 0), objc::arg(a, 1));
  });
  on<Hook>(m, "applicationContinueUserActivityRestorationHandlerByJs:::", [](Hook& h, Args a) {
    return h.applicationContinueUserActivityRestorationHandlerByJs(
        objectArg(a, 0), objectArg(a, 1),
        typedArg<host::ScriptCallback>(a, 2, "a script callback"));
  });
  return m;
}

}  // namespace

void ZjSignInGooglePluginClass::registerClass() {
  objc::Runtime::shared().registerClass(
      {.name = std::string(kClassName),
       .factory = [] { return std::make_shared<ZjSignInGooglePluginClass>(); },
       .instanceMethods = baseMethods(),
       .protocols = {std::string(host::AppHookProtocol::name)}});
}

void ZjSignInGooglePluginClassByJs::registerClass() {
  objc::Runtime::shared().registerClass(
      {.name = std::string(kClassName),
       .superclass = std::string(ZjSignInGooglePluginClass::kClassName),
       .factory = [] { return std::make_shared<ZjSignInGooglePluginClassByJs>(); },
       .instanceMethods = byJsMethods()});
}

}  // namespace keyfold
