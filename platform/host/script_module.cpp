/*
 * Reads and calls the methods that a ScriptModuleBase subclass exports. Each export is a class
 * method whose name is the export prefix plus a number and which answers the selector text it
 * exports. readExportTable walks from the class up to ScriptModuleBase and collects these entries
 * by number. callExportedMethod looks up a method name in that table and sends its selector to an
 * instance, padding missing arguments with nil; the table is read again on every call.
 */
#include "host/script_module.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <optional>

#include "host/host_error.h"
#include "platform/foundation/quoted.h"
#include "platform/host/host_classes.h"
#include "platform/objc/runtime.h"

namespace host {

namespace {

// The n of "wx_export_method_<n>", or none when the selector is not an export entry.
std::optional<int> exportNumber(std::string_view selector) {
  // After the prefix, the rest must be wholly a decimal int: "12" gives 12, while "" or "3x" give
  // none (from_chars stops at the x, so end falls short of the end of digits).
  if (!selector.starts_with(kExportMethodPrefix))
    return std::nullopt;
  std::string_view digits = selector.substr(kExportMethodPrefix.size());
  int number = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size()) {
    return std::nullopt;
  }
  return number;
}

using foundation::inQuotes;

}  // namespace

std::string exportedMethodName(std::string_view selector) {
  // The text before the first colon: "fetch:with:" gives "fetch", and a selector with no colon is
  // kept whole because find answers npos.
  return std::string(selector.substr(0, selector.find(':')));
}

std::vector<ExportedMethod> readExportTable(std::string_view className) {
  ensureHostClassesRegistered();
  auto& runtime = objc::Runtime::shared();
  if (!runtime.hasClass(className)) {
    throw HostError("class " + inQuotes(className) + " is not registered in the object runtime");
  }
  // ScriptModuleBase itself is refused even though it is registered; only its subclasses count as
  // modules.
  if (className == ScriptModuleBase::kClassName ||
      !runtime.isSubclassOf(className, ScriptModuleBase::kClassName)) {
    throw HostError("class " + inQuotes(className) +
                    " is not a script module (it does not derive from ScriptModuleBase)");
  }
  // Entries by number; a subclass's entry stands in for its superclass's entry of that number.
  std::map<int, ExportedMethod> table;
  // Walks own selectors class by class from className upward, so the first entry seen for a number
  // is the most derived one; the loop ends at ScriptModuleBase or when superclassOf answers none.
  for (std::optional<std::string> current = std::string(className);
       current && *current != ScriptModuleBase::kClassName;
       current = runtime.superclassOf(*current)) {
    for (const auto& selector : runtime.ownClassSelectors(*current)) {
      auto number = exportNumber(selector);
      if (!number || table.contains(*number))
        continue;
      // The entry is sent to className, not to current, so an entry inherited from a superclass
      // runs as a class method of the module class itself.
      objc::Value exported = runtime.sendClass(className, selector, {});
      if (!exported.isText() || exported.asText().empty()) {
        throw HostError("class " + inQuotes(className) + ": " + selector +
                        " does not name a selector");
      }
      const std::string& name = exported.asText();
      // argumentCount is the number of colons in the selector: "fetch:with:" takes 2, "reload"
      // takes 0.
      table[*number] = {
          .number = *number,
          .selector = name,
          .methodName = exportedMethodName(name),
          .argumentCount = static_cast<std::size_t>(std::count(name.begin(), name.end(), ':'))};
    }
  }
  std::vector<ExportedMethod> methods;
  // The map yields numbers in ascending order, so methods come out sorted by number, and a name
  // exported under two numbers is refused whichever selectors spell it.
  for (auto& [number, method] : table) {
    for (const auto& earlier : methods) {
      if (earlier.methodName == method.methodName) {
        throw HostError("class " + inQuotes(className) + " exports the method " +
                        inQuotes(method.methodName) + " twice (" + earlier.selector + " and " +
                        method.selector + ")");
      }
    }
    methods.push_back(std::move(method));
  }
  return methods;
}

objc::Value callExportedMethod(const objc::Id& instance, std::string_view methodName,
                               objc::Args args) {
  if (!instance)
    throw HostError("no script module instance to call " + inQuotes(methodName) + " on");
  std::string_view className = instance->className();
  // readExportTable also throws when the instance's class is not a registered module.
  auto methods = readExportTable(className);
  auto method = std::find_if(methods.begin(), methods.end(),
                             [&](const ExportedMethod& m) { return m.methodName == methodName; });
  if (method == methods.end()) {
    throw HostError("class " + inQuotes(className) + " exports no method " + inQuotes(methodName));
  }
  // Passing more arguments than the selector has colons is an error; passing fewer is allowed.
  if (args.size() > method->argumentCount) {
    throw HostError("method " + inQuotes(methodName) + " of " + inQuotes(className) + " takes " +
                    std::to_string(method->argumentCount) + " arguments, not " +
                    std::to_string(args.size()));
  }
  // A script that passes fewer arguments leaves the rest undefined: nil.
  std::vector<objc::Value> filled(args.begin(), args.end());
  // resize appends default Values up to the selector's count: with argumentCount 3 and one
  // argument a, the send gets [a, nil, nil].
  filled.resize(method->argumentCount);
  return objc::Runtime::shared().send(instance, method->selector, filled);
}

}  // namespace host
