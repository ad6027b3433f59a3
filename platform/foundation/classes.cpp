// Registers the Foundation object classes with the object runtime when the library loads,
// so that isKindOfClass and the selectors below work on them from the host's side.

#include <optional>

#include "platform/foundation/date.h"
#include "platform/foundation/error.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/url.h"
#include "platform/foundation/uuid.h"
#include "platform/objc/runtime.h"

namespace foundation {

namespace {

using objc::Args;
using objc::Id;
using objc::Value;

template <class T>
std::shared_ptr<T> self(const Id& receiver) {
  return std::dynamic_pointer_cast<T>(receiver);
}

Value orNil(const std::optional<std::string>& text) {
  return text ? Value(*text) : Value();
}

// An instance method that reads one thing from the receiver. A receiver of another C++
// type that merely claims the class name answers nil.
template <class T, class F>
objc::Method getter(F read) {
  return [read](const Id& receiver, Args) -> Value {
    auto object = self<T>(receiver);
    return object ? read(*object) : Value();
  };
}

void registerError(objc::Runtime& runtime) {
  runtime.registerClass(
      {.name = "NSError",
       .classMethods = {{"errorWithDomain:code:userInfo:",
                         [](Args args) -> Value {
                           const Value& domain = objc::arg(args, 0);
                           const Value& code = objc::arg(args, 1);
                           const Value& info = objc::arg(args, 2);
                           if (!domain.isText() || !code.isNumber())
                             return Value();
                           return std::make_shared<NSError>(
                               domain.asText(), code.longLongValue(),
                               info.isDictionary() ? info.asDictionary() : objc::Dictionary{});
                         }}},
       .instanceMethods = {
           {"domain", getter<NSError>([](const NSError& e) { return Value(e.domain()); })},
           {"code", getter<NSError>([](const NSError& e) { return Value(e.code()); })},
           {"userInfo", getter<NSError>([](const NSError& e) { return Value(e.userInfo()); })},
           {"localizedDescription",
            getter<NSError>([](const NSError& e) { return Value(e.localizedDescription()); })},
       }});
}

void registerNotification(objc::Runtime& runtime) {
  runtime.registerClass(
      {.name = "NSNotification",
       .instanceMethods = {
           {"name",
            getter<NSNotification>([](const NSNotification& n) { return Value(n.name()); })},
           {"object",
            getter<NSNotification>([](const NSNotification& n) { return Value(n.object()); })},
           {"userInfo",
            getter<NSNotification>([](const NSNotification& n) { return Value(n.userInfo()); })},
       }});
}

void registerDate(objc::Runtime& runtime) {
  runtime.registerClass(
      {.name = "NSDate",
       .factory = [] { return Id(NSDate::now()); },
       .classMethods = {{"date", [](Args) -> Value { return NSDate::now(); }},
                        {"dateWithTimeIntervalSince1970:",
                         [](Args args) -> Value {
                           const Value& seconds = objc::arg(args, 0);
                           if (!seconds.isNumber())
                             return Value();
                           return NSDate::dateWithTimeIntervalSince1970(seconds.doubleValue());
                         }}},
       .instanceMethods = {{"timeIntervalSince1970", getter<NSDate>([](const NSDate& d) {
                              return Value(d.timeIntervalSince1970());
                            })}}});
}

void registerUUID(objc::Runtime& runtime) {
  runtime.registerClass({.name = "NSUUID",
                         .factory = [] { return Id(NSUUID::make()); },
                         .classMethods = {{"UUID", [](Args) -> Value { return NSUUID::make(); }}},
                         .instanceMethods = {{"UUIDString", getter<NSUUID>([](const NSUUID& u) {
                                                return Value(u.UUIDString());
                                              })}}});
}

Value textArgument(Args args, const std::function<Value(const std::string&)>& use) {
  const Value& text = objc::arg(args, 0);
  return text.isText() ? use(text.asText()) : Value();
}

void registerURL(objc::Runtime& runtime) {
  runtime.registerClass(
      {.name = "NSURL",
       .classMethods = {{"URLWithString:",
                         [](Args args) {
                           return textArgument(
                               args, [](auto& t) { return Value(NSURL::URLWithString(t)); });
                         }},
                        {"fileURLWithPath:",
                         [](Args args) {
                           return textArgument(
                               args, [](auto& t) { return Value(NSURL::fileURLWithPath(t)); });
                         }}},
       .instanceMethods = {
           {"absoluteString",
            getter<NSURL>([](const NSURL& u) { return Value(u.absoluteString()); })},
           {"relativeString",
            getter<NSURL>([](const NSURL& u) { return Value(u.relativeString()); })},
           {"path", getter<NSURL>([](const NSURL& u) { return Value(u.path()); })},
           {"relativePath", getter<NSURL>([](const NSURL& u) { return Value(u.relativePath()); })},
           {"lastPathComponent",
            getter<NSURL>([](const NSURL& u) { return Value(u.lastPathComponent()); })},
           {"scheme", getter<NSURL>([](const NSURL& u) { return orNil(u.scheme()); })},
           {"host", getter<NSURL>([](const NSURL& u) { return orNil(u.host()); })},
           {"query", getter<NSURL>([](const NSURL& u) { return orNil(u.query()); })},
           {"fragment", getter<NSURL>([](const NSURL& u) { return orNil(u.fragment()); })},
           {"isFileURL", getter<NSURL>([](const NSURL& u) { return Value(u.isFileURL()); })},
           {"startAccessingSecurityScopedResource", getter<NSURL>([](const NSURL& u) {
              return Value(u.startAccessingSecurityScopedResource());
            })},
           {"stopAccessingSecurityScopedResource", getter<NSURL>([](const NSURL& u) {
              u.stopAccessingSecurityScopedResource();
              return Value();
            })},
           {"URLByAppendingPathComponent:",
            [](const Id& receiver, Args args) {
              auto url = self<NSURL>(receiver);
              if (!url)
                return Value();
              return textArgument(
                  args, [&](auto& t) { return Value(url->URLByAppendingPathComponent(t)); });
            }},
       }});
}

[[maybe_unused]] const bool registered = [] {
  objc::Runtime& runtime = objc::Runtime::shared();
  registerError(runtime);
  registerNotification(runtime);
  registerDate(runtime);
  registerUUID(runtime);
  registerURL(runtime);
  return true;
}();

}  // namespace

}  // namespace foundation
