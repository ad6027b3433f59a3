// The program entry: --help and --version answer at once; otherwise the host keeps the
// process arguments, then the application loop runs with the default application class and
// AppDelegate as its delegate.

#include <iostream>

#include "host/globals.h"
#include "platform/uikit/application_main.h"
#include "shell/program_options.h"

int main(int argc, char* argv[]) {
  if (auto status = shell::answerProgramOptions(argc, argv, std::cout))
    return *status;
  host::hostArgc = argc;
  host::hostArgv = argv;
  return uikit::UIApplicationMain(argc, argv, nullptr, "AppDelegate");
}
