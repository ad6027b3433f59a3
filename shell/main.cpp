// The program entry: the host keeps the process arguments, then the application loop runs
// with the default application class and AppDelegate as its delegate.

#include "host/globals.h"
#include "platform/uikit/application_main.h"

int main(int argc, char* argv[]) {
  host::hostArgc = argc;
  host::hostArgv = argv;
  return uikit::UIApplicationMain(argc, argv, nullptr, "AppDelegate");
}
