#pragma once
// A script module's exported methods, declared once: each is {number, selector, body}, and
// both the module's instance methods and its export table (one class method
// `wx_export_method_<n>` per entry, answering the selector) come from that one declaration.
// A refused argument names the method as the script calls it ("logEvent"):
//
//   const auto kExports = host::ExportedMethods<Module>()
//       .on(111, "logEvent:withCallback:", [](Module& m, objc::ArgumentReader& in) {
//         m.logEventWithCallback(in.raw(0), in.optionalCallback<host::BridgeCallback>(1, "cb"));
//       });
//   spec.classMethods = kExports.exportTable();
//   spec.instanceMethods = kExports.methods().selectors();
//
// Built once, at registration; the tables it gives are plain values.

#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "host/script_module.h"
#include "platform/objc/method_table.h"

namespace host {

template <class T>
class ExportedMethods {
 public:
  template <class Body>
  ExportedMethods& on(int number, std::string_view selector, Body body) {
    if (!exports_.emplace(number, std::string(selector)).second)
      throw std::logic_error("export number " + std::to_string(number) + " declared twice");
    methods_.add({std::string(selector),
                  {},
                  exportedMethodName(selector),
                  [body = std::move(body)](T& self, objc::ArgumentReader& in) {
                    return objc::detail::answer(body, self, in);
                  }});
    return *this;
  }

  // The exported methods; add the class's other instance methods to it as well.
  objc::Methods<T>& methods() { return methods_; }
  const objc::Methods<T>& methods() const { return methods_; }

  objc::ClassMethodTable exportTable() const {
    objc::ClassMethodTable table;
    for (const auto& [number, selector] : exports_) {
      table.emplace(std::string(kExportMethodPrefix) + std::to_string(number),
                    [selector = selector](objc::Args) { return objc::Value(selector); });
    }
    return table;
  }

 private:
  std::map<int, std::string> exports_;
  objc::Methods<T> methods_;
};

}  // namespace host
