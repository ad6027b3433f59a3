/*
 * Maps each named library from a folder in turn and records its outcome: mapped, missing, or
 * refused by dlopen with the loader's reason. It logs one line for each library it skips.
 * programFolder supplies the folder from the running program's path.
 */
#include "platform/loader/weak_libraries.h"

#include <dlfcn.h>

#include <system_error>

#include "platform/foundation/log.h"

namespace loader {

std::vector<WeakLibrary> mapWeakLibraries(const std::filesystem::path& folder,
                                          const std::vector<std::string>& names) {
  std::vector<WeakLibrary> libraries;
  for (const auto& name : names) {
    // The name "broken" becomes <folder>/libbroken.so.
    WeakLibrary library{.name = name, .path = folder / ("lib" + name + ".so")};
    // The error_code form makes exists answer false instead of throwing, so a path that cannot be
    // checked is reported as not found.
    std::error_code ec;
    if (!std::filesystem::exists(library.path, ec)) {
      library.problem = "not found";
    } else if (dlopen(library.path.c_str(), RTLD_NOW | RTLD_GLOBAL)) {
      // The handle is never closed: a weakly linked library stays for the process's life.
      library.mapped = true;
    } else {
      // dlerror can return null, so a fixed reason stands in.
      const char* error = dlerror();
      library.problem = error ? error : "cannot be mapped";
    }
    if (!library.mapped) {
      foundation::NSLog("Weakly linked library %@ not loaded (%@): %@",
                        {library.name, library.problem, library.path.string()});
    }
    libraries.push_back(std::move(library));
  }
  return libraries;
}

std::filesystem::path programFolder() {
  std::error_code ec;
  // Reads the program's path through the /proc/self/exe link; on failure the result is an empty
  // path.
  auto program = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path() : program.parent_path();
}

}  // namespace loader
