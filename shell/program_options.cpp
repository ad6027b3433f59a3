#include "shell/program_options.h"

#include <string>
#include <string_view>
#include <vector>

#include <CLI/CLI.hpp>

#ifndef LANTHOR_VERSION
#define LANTHOR_VERSION "unknown"
#endif

namespace shell {

namespace {

constexpr const char* kDescription =
    "Runs an app bundle in the stand-in host, as a device runs the app: its script plays the\n"
    "app through `host` and the world around the app through `sim`.";

constexpr const char* kFooter =
    "Arguments the program does not know are passed on to the app untouched.\n"
    "\n"
    "Exit status:\n"
    "  0    the run ended by itself once nothing more could happen, or sim.exit(0)\n"
    "  1    an uncaught script error, or a sim wait (when...) whose thing never came\n"
    "  2    a bad bundle or --app: a missing file or folder, JSON that does not parse, a class\n"
    "       that is not registered, a script that does not compile\n"
    "  n    the status the script gave to sim.exit(n)";

}  // namespace

std::optional<int> answerProgramOptions(int argc, const char* const* argv, std::ostream& out) {
  CLI::App options(kDescription, "lanthor");
  options.allow_extras();
  options.set_version_flag("--version", std::string("lanthor ") + LANTHOR_VERSION);
  std::string folder;
  bool trace = false;
  options
      .add_option("--app", folder,
                  "Run the app bundle in DIR (default: the app/ folder "
                  "next to the program)")
      ->type_name("DIR");
  options.add_flag("--trace", trace,
                   "Also print one JSON line per module call, answer and sim call");
  options.footer(kFooter);

  // Launch arguments in the device's "-Key value" form are the app's: CLI11 would read
  // "-hideSplash" as grouped short flags, the first of them -h.
  std::vector<std::string> arguments;
  for (int i = argc - 1; argv && i > 0; --i) {
    std::string_view argument = argv[i] ? argv[i] : "";
    if (!(argument.size() > 2 && argument[0] == '-' && argument[1] != '-'))
      arguments.emplace_back(argument);
  }
  try {
    options.parse(arguments);  // CLI11 takes them last first
  } catch (const CLI::CallForHelp& help) {
    return options.exit(help, out, out);
  } catch (const CLI::CallForVersion& version) {
    return options.exit(version, out, out);
  } catch (const CLI::ParseError&) {
    // The host reads --app and --trace itself and reports what it cannot use.
  }
  return std::nullopt;
}

}  // namespace shell
