#pragma once
// Script modules that the host instantiates: a class derived from ScriptModuleBase lists its
// script methods in an export table, one class method `wx_export_method_<n>` per exported
// method, returning the method's selector ("logEvent:withCallback:"). The script calls a
// method by its method name, the selector up to its first colon ("logEvent"). Exported
// methods return nothing and answer, if at all, through a BridgeCallback argument.
//
// The helpers below read a class's table and call an exported method on an instance. They
// keep no state and may run on any thread; the method runs on the caller's thread.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/objc/block.h"
#include "platform/objc/object.h"
#include "platform/objc/value.h"

namespace host {

class ScriptModuleBase : public objc::Object {
 public:
  static constexpr std::string_view kClassName = "ScriptModuleBase";

  std::string_view className() const override { return kClassName; }
};

inline constexpr std::string_view kExportMethodPrefix = "wx_export_method_";

struct ExportedMethod {
  int number = 0;                 // the n of wx_export_method_<n>
  std::string selector;           // "logEvent:withCallback:"
  std::string methodName;         // "logEvent"
  std::size_t argumentCount = 0;  // the selector's colons
};

// The selector up to its first colon.
std::string exportedMethodName(std::string_view selector);

// The export table of a class derived from ScriptModuleBase, its superclasses' entries
// included, ordered by number. Throws HostError for an unknown class, a class that is not a
// script module, an entry that names no selector, and two entries with one method name.
std::vector<ExportedMethod> readExportTable(std::string_view className);

// Calls the exported method `methodName` on `instance` with `args`. Fewer arguments than the
// selector takes are filled with nil; more are an error. Throws HostError when the instance's
// class does not export the method.
objc::Value callExportedMethod(const objc::Id& instance, std::string_view methodName,
                               objc::Args args);

}  // namespace host
