#pragma once
// The stand-in host's own program arguments, read from hostArgc / hostArgv:
//
//   --app DIR  (or --app=DIR)  run the app bundle in DIR instead of the main bundle
//   --trace                    print every script call and answer as a transcript line
//
// Other arguments belong to the program and are left alone. A value, not shared state.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace host {

struct HostArguments {
  std::optional<std::filesystem::path> appBundle;
  bool trace = false;
  // Arguments the host could not use, one sentence each ("--app needs a folder").
  std::vector<std::string> problems;

  // argv[0] is the program and is skipped.
  static HostArguments parse(int argc, const char* const* argv);
  // The arguments in hostArgc / hostArgv.
  static HostArguments current();
};

}  // namespace host
