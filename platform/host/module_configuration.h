#pragma once
// The host's module configuration, read from the app bundle's modules.json:
//
//   {
//     "modules": { "<script module name>": "<entry class or module class>", ... },
//     "hooks": [ "<hook class>", ... ],
//     "options": { "<script module name>": { "<function>": "<options class>", ... }, ... }
//   }
//
// Every entry is optional. A module maps to a typed-script module's entry class (the
// script's calls arrive as its class methods) or to a class derived from ScriptModuleBase (the
// host makes an instance and calls its exported methods). Hook classes receive the
// application events. "options" names, per function of a typed-script module, the class of
// its script-side options object (`<Type>JSONObject`): the host creates one and fills it
// through its setters from the object the script passes as the function's first argument, or
// as the argument that {"class": "<options class>", "argument": <n from 1>} names. Order is
// kept as written. A value, not shared state.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace host {

struct ModuleConfiguration {
  struct OptionsClass {
    std::string module;
    std::string function;
    std::string className;
    std::size_t argument = 1;  // the position of the argument that takes it, from 1
    friend bool operator==(const OptionsClass&, const OptionsClass&) = default;
  };

  std::vector<std::pair<std::string, std::string>> modules;  // name → class, as written
  std::vector<std::string> hooks;
  std::vector<OptionsClass> options;

  // The options class of a module's function, when one is configured.
  const OptionsClass* optionsOf(std::string_view module, std::string_view function) const;

  // Throws HostError for text that is not such a configuration, naming what is wrong.
  static ModuleConfiguration parse(std::string_view json);
  // None when the file does not exist; throws HostError when it is unreadable or malformed.
  static std::optional<ModuleConfiguration> load(const std::filesystem::path& file);
};

}  // namespace host
