// Registers the Foundation object classes with the object runtime when the library loads,
// so that isKindOfClass and the selectors below work on them from the host's side.

#include <cstdint>
#include <optional>

#include "platform/foundation/date.h"
#include "platform/foundation/error.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/url.h"
#include "platform/foundation/uuid.h"
#include "platform/objc/method_table.h"

namespace foundation {

namespace {

using objc::ArgumentReader;
using objc::Id;
using objc::Methods;
using objc::Value;

// Turns an absent optional part into nil and a present one into a text value.
Value orNil(const std::optional<std::string>& text) {
  return text ? Value(*text) : Value();
}

void registerError(objc::Runtime& runtime) {
  auto classMethods =
      objc::ClassMethods().on("errorWithDomain:code:userInfo:", [](ArgumentReader& in) -> Value {
        // A missing domain makes the factory return nil instead of an error. A missing userInfo
        // becomes an empty dictionary, so the error then falls back to its generic description.
        auto domain = in.optionalText(0, "domain");
        if (!domain)
          return Value();
        return std::make_shared<NSError>(*domain, in.number<std::int64_t>(1, "code"),
                                         in.dictionary(2, "userInfo").value_or(objc::Dictionary{}));
      });
  auto methods = Methods<NSError>()
                     .on("domain", [](NSError& e, ArgumentReader&) { return e.domain(); })
                     .on("code", [](NSError& e, ArgumentReader&) { return e.code(); })
                     .on("userInfo", [](NSError& e, ArgumentReader&) { return e.userInfo(); })
                     .on("localizedDescription",
                         [](NSError& e, ArgumentReader&) { return e.localizedDescription(); });
  // NSError gets class and instance selectors but no factory.
  runtime.registerClass({.name = "NSError",
                         .classMethods = classMethods.selectors(),
                         .instanceMethods = methods.selectors()});
}

void registerNotification(objc::Runtime& runtime) {
  using N = NSNotification;
  // Every selector here only reads the notification. No class methods or factory are registered,
  // so these objects must come from the native side.
  auto methods = Methods<N>()
                     .on("name", [](N& n, ArgumentReader&) { return n.name(); })
                     .on("object", [](N& n, ArgumentReader&) { return n.object(); })
                     .on("userInfo", [](N& n, ArgumentReader&) { return n.userInfo(); });
  // The registration is passed only a name and instance methods.
  runtime.registerClass({.name = "NSNotification", .instanceMethods = methods.selectors()});
}

void registerDate(objc::Runtime& runtime) {
  auto classMethods =
      objc::ClassMethods()
          .on("date", [](ArgumentReader&) { return NSDate::now(); })
          .on("dateWithTimeIntervalSince1970:", [](ArgumentReader& in) {
            return NSDate::dateWithTimeIntervalSince1970(in.number<double>(0, "seconds"));
          });
  // The single instance selector returns the stored seconds as a double.
  auto methods = Methods<NSDate>().on("timeIntervalSince1970", [](NSDate& d, ArgumentReader&) {
    return d.timeIntervalSince1970();
  });
  // The factory gives the current time, the same as the "date" class selector.
  runtime.registerClass({.name = "NSDate",
                         .factory = [] { return Id(NSDate::now()); },
                         .classMethods = classMethods.selectors(),
                         .instanceMethods = methods.selectors()});
}

void registerUUID(objc::Runtime& runtime) {
  auto classMethods =
      objc::ClassMethods().on("UUID", [](ArgumentReader&) { return NSUUID::make(); });
  auto methods =
      Methods<NSUUID>().on("UUIDString", [](NSUUID& u, ArgumentReader&) { return u.UUIDString(); });
  // Both the factory and the "UUID" selector go through NSUUID::make.
  runtime.registerClass({.name = "NSUUID",
                         .factory = [] { return Id(NSUUID::make()); },
                         .classMethods = classMethods.selectors(),
                         .instanceMethods = methods.selectors()});
}

// The URL made from the text argument by `make`; nil for no text or a text that is no URL.
template <class Make>
Value fromText(const ArgumentReader& in, std::string_view name, Make make) {
  // The first argument is read under the given name. If it is absent, `make` is never called.
  auto text = in.optionalText(0, name);
  return text ? Value(make(*text)) : Value();
}

// NSURL has class factories but no plain factory. Optional URL parts pass through orNil, so a URL
// without a host, query or fragment answers nil for them.
void registerURL(objc::Runtime& runtime) {
  auto classMethods =
      objc::ClassMethods()
          .on("URLWithString:",
              [](ArgumentReader& in) {
                return fromText(in, "URLString", [](auto& t) { return NSURL::URLWithString(t); });
              })
          .on("fileURLWithPath:", [](ArgumentReader& in) {
            return fromText(in, "path", [](auto& t) { return NSURL::fileURLWithPath(t); });
          });
  auto methods =
      Methods<NSURL>()
          .on("absoluteString", [](NSURL& u, ArgumentReader&) { return u.absoluteString(); })
          .on("relativeString", [](NSURL& u, ArgumentReader&) { return u.relativeString(); })
          .on("path", [](NSURL& u, ArgumentReader&) { return u.path(); })
          .on("relativePath", [](NSURL& u, ArgumentReader&) { return u.relativePath(); })
          .on("lastPathComponent", [](NSURL& u, ArgumentReader&) { return u.lastPathComponent(); })
          .on("scheme", [](NSURL& u, ArgumentReader&) { return orNil(u.scheme()); })
          .on("host", [](NSURL& u, ArgumentReader&) { return orNil(u.host()); })
          .on("query", [](NSURL& u, ArgumentReader&) { return orNil(u.query()); })
          .on("fragment", [](NSURL& u, ArgumentReader&) { return orNil(u.fragment()); })
          .on("isFileURL", [](NSURL& u, ArgumentReader&) { return u.isFileURL(); })
          .on("startAccessingSecurityScopedResource",
              [](NSURL& u, ArgumentReader&) { return u.startAccessingSecurityScopedResource(); })
          .on("stopAccessingSecurityScopedResource",
              [](NSURL& u, ArgumentReader&) { u.stopAccessingSecurityScopedResource(); })
          .on("URLByAppendingPathComponent:", [](NSURL& u, ArgumentReader& in) {
            // Capturing `u` by reference is fine here because fromText calls the lambda before the
            // handler returns.
            return fromText(in, "pathComponent",
                            [&](auto& t) { return u.URLByAppendingPathComponent(t); });
          });
  runtime.registerClass({.name = "NSURL",
                         .classMethods = classMethods.selectors(),
                         .instanceMethods = methods.selectors()});
}

// The immediately invoked lambda runs during static initialization of this file. The bool exists
// only to trigger it, and the function-level annotation keeps the unused variable from raising a
// warning. Each class is registered once, in the order shown, on the shared runtime.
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
