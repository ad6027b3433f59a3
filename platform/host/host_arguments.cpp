/*
 * Scans the program arguments once, from argv[1] on, setting the trace flag and the app folder and
 * collecting a sentence for each unusable --app; every other argument is skipped.
 */
#include "platform/host/host_arguments.h"

#include <string_view>

#include "host/globals.h"

namespace host {

namespace {
constexpr std::string_view kApp = "--app";
constexpr std::string_view kAppEquals = "--app=";
constexpr std::string_view kTrace = "--trace";
}  // namespace

HostArguments HostArguments::parse(int argc, const char* const* argv) {
  HostArguments arguments;
  for (int i = 1; argv && i < argc; ++i) {
    std::string_view argument = argv[i] ? argv[i] : "";
    if (argument == kTrace) {
      arguments.trace = true;
    } else if (argument == kApp) {
      // A missing or empty value records a problem without advancing i; any other next argument,
      // even "--trace", is taken as the folder. A later --app replaces an earlier one.
      if (i + 1 >= argc || !argv[i + 1] || std::string_view(argv[i + 1]).empty()) {
        arguments.problems.push_back("--app needs a folder");
      } else {
        arguments.appBundle = argv[++i];
      }
    } else if (argument.starts_with(kAppEquals)) {
      if (argument.size() == kAppEquals.size()) {
        arguments.problems.push_back("--app needs a folder");
      } else {
        arguments.appBundle = std::string(argument.substr(kAppEquals.size()));
      }
    }
  }
  return arguments;
}

HostArguments HostArguments::current() {
  return parse(hostArgc, hostArgv);
}

}  // namespace host
