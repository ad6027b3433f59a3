#pragma once
// The system loader's handling of weakly linked libraries: at launch it maps each library the
// program links weakly, and a library that is missing or cannot be mapped is logged and
// skipped instead of stopping the program. A mapped library runs its load-time registrations
// (a module registers its object-runtime classes) and stays mapped for the process's life.
//
// Called once at launch, on the thread that starts the program; mapping is also safe from any
// thread, as dlopen is.

#include <filesystem>
#include <string>
#include <vector>

namespace loader {

struct WeakLibrary {
  std::string name;            // "tollbook"
  std::filesystem::path path;  // <folder>/libtollbook.so
  bool mapped = false;
  std::string problem;  // why it was skipped; empty when mapped
};

// Maps lib<name>.so from `folder` for each name, in order.
std::vector<WeakLibrary> mapWeakLibraries(const std::filesystem::path& folder,
                                          const std::vector<std::string>& names);

// The folder that holds the running program, where its libraries live; empty when the system
// cannot tell.
std::filesystem::path programFolder();

}  // namespace loader
