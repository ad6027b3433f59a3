/*
 * Tests mapWeakLibraries against the program's own folder, which holds loader_test_module, and
 * against a file that is not a library. It checks each result record and the single log line
 * written for each library it skips.
 */
#include "platform/loader/weak_libraries.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "platform/foundation/log.h"
#include "platform/objc/runtime.h"

namespace loader {
namespace {

TEST(WeakLibrariesTest, MapsWhatIsThereAndLogsAndSkipsTheRest) {
  foundation::LogCapture log;
  auto folder = programFolder();
  ASSERT_FALSE(folder.empty());
  // A precondition: nothing earlier in the process may have mapped the test module.
  EXPECT_FALSE(objc::Runtime::shared().hasClass("LoaderTestModuleEntry"));

  // Results come in the order the names were given.
  auto libraries = mapWeakLibraries(folder, {"loader_absent_module", "loader_test_module"});
  ASSERT_EQ(libraries.size(), 2u);
  EXPECT_FALSE(libraries[0].mapped);
  EXPECT_EQ(libraries[0].problem, "not found");
  EXPECT_EQ(libraries[0].path, folder / "libloader_absent_module.so");
  EXPECT_TRUE(libraries[1].mapped);
  EXPECT_TRUE(libraries[1].problem.empty());
  // Mapping ran the library's load-time registration.
  EXPECT_TRUE(objc::Runtime::shared().hasClass("LoaderTestModuleEntry"));

  EXPECT_EQ(log.lines(), std::vector<std::string>{
                             "Weakly linked library loader_absent_module not loaded (not found): " +
                             (folder / "libloader_absent_module.so").string()});

  // Mapped once per process: a second launch-time mapping finds it already there.
  EXPECT_TRUE(mapWeakLibraries(folder, {"loader_test_module"}).at(0).mapped);
}

TEST(WeakLibrariesTest, AFileThatIsNoLibraryIsSkippedWithTheLoadersReason) {
  foundation::LogCapture log;
  auto folder =
      std::filesystem::temp_directory_path() / ("loader-test-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "libbroken.so") << "not a shared library";

  auto libraries = mapWeakLibraries(folder, {"broken"});
  // Removed before the assertions, so that a failed assertion does not leave the folder behind.
  std::filesystem::remove_all(folder);
  ASSERT_EQ(libraries.size(), 1u);
  EXPECT_FALSE(libraries[0].mapped);
  // The problem is the loader's own message, which names the file.
  EXPECT_NE(libraries[0].problem.find("libbroken.so"), std::string::npos) << libraries[0].problem;
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_TRUE(log.lines()[0].starts_with("Weakly linked library broken not loaded ("));
}

}  // namespace
}  // namespace loader
