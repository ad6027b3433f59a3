// The program's own options: help and version answer before launch; everything else is left
// for the host and the app.

#include "shell/program_options.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace shell {
namespace {

struct Answer {
  std::optional<int> status;
  std::string text;
};

Answer answer(std::vector<const char*> arguments) {
  arguments.insert(arguments.begin(), "lanthor");
  std::ostringstream out;
  auto status = answerProgramOptions(static_cast<int>(arguments.size()), arguments.data(), out);
  return {status, out.str()};
}

TEST(ProgramOptionsTest, HelpPrintsTheUsageAndTheStatusesAndEndsWithZero) {
  for (const char* flag : {"--help", "-h"}) {
    SCOPED_TRACE(flag);
    Answer help = answer({"--app", "bundles/a", flag});
    EXPECT_EQ(help.status, 0);
    for (const char* part : {"Usage: lanthor", "--app DIR", "--trace", "Exit status:",
                             "an uncaught script error", "a bad bundle", "sim.exit(n)"}) {
      EXPECT_NE(help.text.find(part), std::string::npos) << part << " in\n" << help.text;
    }
  }
}

TEST(ProgramOptionsTest, VersionPrintsTheProgramsVersionAndEndsWithZero) {
  Answer version = answer({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_TRUE(version.text.starts_with("lanthor ")) << version.text;
}

TEST(ProgramOptionsTest, EverythingElseRunsTheAppWithTheArgumentsLeftAlone) {
  const std::vector<std::vector<const char*>> runs = {
      {},
      {"--app", "bundles/a", "--trace"},
      {"--app=bundles/a"},
      {"-AppleLanguages", "(fr)", "--launch-mode", "demo", "extra"},
      {"-hideSplash", "YES", "-verbose"},  // the device's -Key value form
      {"--app"},                           // the host reports the missing folder
      {"--trace=yes", "--app"},            // likewise whatever the host cannot use
      {"--", "--help"},                    // after the separator: the app's own
  };
  for (const auto& arguments : runs) {
    Answer run = answer(arguments);
    EXPECT_EQ(run.status, std::nullopt) << run.text;
    EXPECT_EQ(run.text, "");
  }
}

}  // namespace
}  // namespace shell
