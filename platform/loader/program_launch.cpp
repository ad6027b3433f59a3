// How this machine launches a program, compiled into the program itself (see
// lanthor_program_launch in CMakeLists.txt), running before main:
// - as the system loader, it maps the libraries the program links weakly from the program's
//   folder; a missing one is logged and skipped;
// - as the device, with no one at it, it ends the application once the host's app has
//   finished, so that the run ends through applicationWillTerminate: as a termination would,
//   and the program exits with the app's status.
//
// LANTHOR_WEAK_LIBRARIES names the weakly linked libraries, separated by colons.

#include <string>
#include <string_view>
#include <vector>

#include "platform/host/engine_control.h"
#include "platform/loader/weak_libraries.h"
#include "platform/uikit/operating_system.h"

#ifndef LANTHOR_WEAK_LIBRARIES
#error "LANTHOR_WEAK_LIBRARIES must name the program's weakly linked libraries"
#endif

namespace {

std::vector<std::string> weakLibraryNames() {
  std::vector<std::string> names;
  std::string_view list = LANTHOR_WEAK_LIBRARIES;
  while (!list.empty()) {
    auto colon = list.find(':');
    if (auto name = list.substr(0, colon); !name.empty())
      names.emplace_back(name);
    list = colon == std::string_view::npos ? std::string_view() : list.substr(colon + 1);
  }
  return names;
}

[[maybe_unused]] const bool launched = [] {
  loader::mapWeakLibraries(loader::programFolder(), weakLibraryNames());
  host::EngineControl::setAppFinishedHandler(
      [](int status) { uikit::OperatingSystem::terminate(status); });
  return true;
}();

}  // namespace
