/*
 * Turns modules.json text into a ModuleConfiguration, checking shape only: parse validates the
 * root keys, then reads modules, hooks and options in turn, stopping at the first error with a
 * HostError that names the entry. Entries keep their written order because the JSON type is
 * ordered. Whether the named classes exist is not checked here. optionsOf is a lookup over the
 * parsed value, and load hands the file to the shared bundle-file reader.
 */
#include "platform/host/module_configuration.h"

#include <cstdint>

#include "host/host_error.h"
#include "platform/host/json_file.h"

namespace host {

namespace {
constexpr std::string_view kWhat = "module configuration";

std::string requireClassName(const detail::Json& value, const std::string& where) {
  // Non-strings and the empty string are both refused.
  if (!value.is_string() || value.get_ref<const std::string&>().empty()) {
    throw HostError(std::string(kWhat) + ": " + where + " must be a class name");
  }
  return value.get<std::string>();
}

// "<class>", or {"class": "<class>", "argument": <position from 1>}.
ModuleConfiguration::OptionsClass readOptionsClass(const std::string& module,
                                                   const std::string& function,
                                                   const detail::Json& entry) {
  std::string where = "the options of \"" + module + "." + function + "\"";
  // A bare class name keeps the default argument position 1.
  if (!entry.is_object())
    return {module, function, requireClassName(entry, where)};
  detail::rejectUnknownKeys(entry, {"class", "argument"}, std::string(kWhat) + ": " + where);
  ModuleConfiguration::OptionsClass options{
      module, function, requireClassName(entry.value("class", detail::Json()), where)};
  if (entry.contains("argument")) {
    const auto& argument = entry["argument"];
    // Only a non-negative whole number passes the type test and 0 is refused, so 2 picks the
    // second argument while -1, 1.5 or 0 throw.
    if (!argument.is_number_unsigned() || argument.get<std::uint64_t>() == 0) {
      throw HostError(std::string(kWhat) + ": " + where +
                      ": \"argument\" must be a position from 1");
    }
    options.argument = argument.get<std::size_t>();
  }
  return options;
}

std::vector<ModuleConfiguration::OptionsClass> readOptions(const detail::Json& options) {
  if (!options.is_object())
    throw HostError(std::string(kWhat) + ": \"options\" must be an object");
  std::vector<ModuleConfiguration::OptionsClass> classes;
  // Each function under each module yields one OptionsClass, module by module in written order.
  for (const auto& [module, functions] : options.items()) {
    if (!functions.is_object()) {
      throw HostError(std::string(kWhat) + ": the options of module \"" + module +
                      "\" must be an object of function names");
    }
    for (const auto& [function, entry] : functions.items()) {
      classes.push_back(readOptionsClass(module, function, entry));
    }
  }
  return classes;
}
}  // namespace

ModuleConfiguration ModuleConfiguration::parse(std::string_view json) {
  detail::Json root = detail::parseObject(json, kWhat);
  detail::rejectUnknownKeys(root, {"modules", "hooks", "options"}, kWhat);
  ModuleConfiguration configuration;
  if (root.contains("modules")) {
    const auto& modules = root["modules"];
    if (!modules.is_object())
      throw HostError(std::string(kWhat) + ": \"modules\" must be an object");
    for (const auto& [name, className] : modules.items()) {
      if (name.empty())
        throw HostError(std::string(kWhat) + ": a module has an empty name");
      // An empty module name is refused, but the same class may serve several modules.
      configuration.modules.emplace_back(name,
                                         requireClassName(className, "module \"" + name + "\""));
    }
  }
  if (root.contains("hooks")) {
    const auto& hooks = root["hooks"];
    if (!hooks.is_array())
      throw HostError(std::string(kWhat) + ": \"hooks\" must be a list");
    for (std::size_t i = 0; i < hooks.size(); ++i) {
      // Hooks are numbered from 1 in messages; repeated names are accepted here.
      configuration.hooks.push_back(requireClassName(hooks[i], "hook " + std::to_string(i + 1)));
    }
  }
  if (root.contains("options"))
    configuration.options = readOptions(root["options"]);
  return configuration;
}

const ModuleConfiguration::OptionsClass* ModuleConfiguration::optionsOf(
    std::string_view module, std::string_view function) const {
  // Linear scan; the first entry matching both names wins.
  for (const auto& entry : options) {
    if (entry.module == module && entry.function == function)
      return &entry;
  }
  return nullptr;
}

std::optional<ModuleConfiguration> ModuleConfiguration::load(const std::filesystem::path& file) {
  return detail::loadBundleFile<ModuleConfiguration>(file);
}

}  // namespace host
