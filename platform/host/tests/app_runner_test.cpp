#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>

#include "host/engine.h"
#include "host/globals.h"
#include "host/host_error.h"
#include "platform/foundation/log.h"
#include "platform/host/app_manifest.h"
#include "platform/host/app_runner.h"
#include "platform/host/control.h"
#include "platform/host/host_arguments.h"
#include "platform/host/tests/test_classes.h"
#include "platform/testing/main_thread_test.h"

namespace host {
namespace {

// A runner that writes what the engine tells it into a journal and finishes with a status
// the test picks.
class JournalRunner : public AppRunner {
 public:
  void engineInitialized(const AppLaunch& launch) override {
    journal.push_back("initialized");
    bundle = launch.bundle;
    manifest = launch.manifest;
  }
  // Keeps done instead of calling it, so the app finishes only when a test calls finished.
  void engineStarted(std::function<void(int)> done) override {
    journal.push_back("started");
    finished = std::move(done);
  }
  void engineDestroyed() override { journal.push_back("destroyed"); }

  std::vector<std::string> journal;
  std::optional<std::filesystem::path> bundle;
  AppManifest manifest;
  std::function<void(int)> finished;
};

class AppRunnerTest : public testing_support::MainThreadTest {
 protected:
  void SetUp() override {
    MainThreadTest::SetUp();
    resetHostStandIn();
    // The folder name carries the process id, so test processes running side by side use separate
    // bundles.
    bundle_ =
        std::filesystem::temp_directory_path() / ("host-runner-test-" + std::to_string(getpid()));
    std::filesystem::create_directories(bundle_);
    installAppRunner(runner_);
  }
  void TearDown() override {
    // Also clears hostArgc and hostArgv, which tests point at arrays on their own stack that end
    // with the test.
    installAppRunner(nullptr);
    hostArgc = 0;
    hostArgv = nullptr;
    resetHostStandIn();
    std::filesystem::remove_all(bundle_);
    MainThreadTest::TearDown();
  }
  // The stream is a temporary, so it closes at the end of the statement and the text is on disk
  // before the engine reads it.
  void write(const char* file, const std::string& text) { std::ofstream(bundle_ / file) << text; }

  std::filesystem::path bundle_;
  std::shared_ptr<JournalRunner> runner_ = std::make_shared<JournalRunner>();
  foundation::LogCapture log_;
};

TEST_F(AppRunnerTest, TheRunnerHearsTheEngineAndTellsTheFinishedHandlerItsStatus) {
  // A hook class that modules.json can name, responding to onCreate.
  testing::registerHookClass("RunnerTestHook", {"onCreate"});
  write("manifest.json", R"({"device": {"systemVersion": "26.4", "idiom": "pad"}})");
  write("modules.json", R"({"hooks": ["RunnerTestHook"]})");
  EngineControl::setAppBundle(bundle_);
  std::vector<int> statuses;
  EngineControl::setAppFinishedHandler([&](int status) { statuses.push_back(status); });

  // Initialization alone tells the runner only engineInitialized, together with the bundle and the
  // parsed manifest.
  ASSERT_TRUE(HostEngine::initializeEngine(std::nullopt, 0, nullptr));
  EXPECT_EQ(runner_->journal, std::vector<std::string>{"initialized"});
  EXPECT_EQ(runner_->bundle, bundle_);
  ASSERT_TRUE(runner_->manifest.device.has_value());
  EXPECT_EQ(runner_->manifest.device->systemVersion, "26.4");
  EXPECT_EQ(runner_->manifest.device->idiom, "pad");

  HostEngine::sharedEngine()->startEngine();
  // Runs the main queue so anything startEngine queued there has happened before the test checks
  // that no status arrived.
  pump();
  EXPECT_TRUE(statuses.empty());  // the runner decides when the app has finished
  runner_->finished(3);
  // The status the runner passes reaches the handler set through EngineControl.
  EXPECT_EQ(statuses, std::vector<int>{3});

  HostEngine::destroyEngine();
  EXPECT_EQ(runner_->journal, (std::vector<std::string>{"initialized", "started", "destroyed"}));
}

TEST_F(AppRunnerTest, AHandlerWithoutAStatusHearsTheFinishToo) {
  EngineControl::setAppBundle(std::nullopt);
  int finished = 0;
  // A handler that takes no status; setAppFinishedHandler also accepts this form.
  EngineControl::setAppFinishedHandler([&] { ++finished; });
  HostEngine::initializeEngine(std::nullopt, 0, nullptr);
  EXPECT_EQ(runner_->bundle, std::nullopt);
  HostEngine::sharedEngine()->startEngine();
  runner_->finished(1);
  EXPECT_EQ(finished, 1);
}

TEST_F(AppRunnerTest, TheProgramsAppArgumentNamesTheBundle) {
  write("manifest.json", R"({"apps": [{"appId": "from.argument"}]})");
  std::string folder = bundle_.string();
  char program[] = "lanthor";
  char app[] = "--app";
  // argv ends in a null entry by the C convention, while hostArgc counts only the three real
  // arguments.
  char* argv[] = {program, app, folder.data(), nullptr};
  hostArgc = 3;
  hostArgv = argv;

  ASSERT_TRUE(HostEngine::initializeEngine(std::nullopt, 0, nullptr));
  // The app id comes from the manifest in the folder named by --app, though no bundle was set
  // through EngineControl.
  EXPECT_EQ(HostEngine::sharedEngine()->firstAppID(), "from.argument");
  EXPECT_EQ(runner_->bundle, bundle_);
}

TEST_F(AppRunnerTest, AnAppArgumentThatIsNoFolderIsAProblem) {
  // The --app=folder form is read as well as --app followed by a separate folder argument.
  std::string missing = "--app=" + (bundle_ / "missing").string();
  char program[] = "lanthor";
  char* argv[] = {program, missing.data(), nullptr};
  hostArgc = 2;
  hostArgv = argv;

  EXPECT_FALSE(HostEngine::initializeEngine(std::nullopt, 0, nullptr));
  // The problem names the folder as given, and initialization fails.
  EXPECT_EQ(
      EngineControl::problems(),
      std::vector<std::string>{"--app " + (bundle_ / "missing").string() + ": no such folder"});
}

TEST(HostArgumentsTest, ReadsTheHostsOwnArgumentsAndLeavesTheRest) {
  struct Case {
    std::vector<const char*> argv;
    std::optional<std::filesystem::path> app;
    bool trace;
    std::vector<std::string> problems;
  };
  // Each case gives the argv, the bundle expected, whether --trace was seen, and the problems.
  // Unknown arguments such as --other x are left alone, and --app with no folder, or with an empty
  // one after =, gives one problem and no bundle.
  const Case cases[] = {
      {{"lanthor"}, std::nullopt, false, {}},
      {{"lanthor", "--app", "bundles/a", "--trace"}, "bundles/a", true, {}},
      {{"lanthor", "--trace", "--app=b", "--other", "x"}, "b", true, {}},
      {{"lanthor", "--app"}, std::nullopt, false, {"--app needs a folder"}},
      {{"lanthor", "--app="}, std::nullopt, false, {"--app needs a folder"}},
  };
  for (const auto& c : cases) {
    auto arguments = HostArguments::parse(static_cast<int>(c.argv.size()), c.argv.data());
    EXPECT_EQ(arguments.appBundle, c.app);
    EXPECT_EQ(arguments.trace, c.trace);
    EXPECT_EQ(arguments.problems, c.problems);
  }
}

TEST(AppManifestDeviceTest, ReadsTheDeviceAndNamesMalformedEntries) {
  auto manifest = AppManifest::parse(R"({"device": {"systemVersion": "15.2", "osGeneration": 1}})");
  ASSERT_TRUE(manifest.device.has_value());
  EXPECT_EQ(manifest.device->systemVersion, "15.2");
  EXPECT_EQ(manifest.device->idiom, std::nullopt);
  EXPECT_EQ(manifest.device->osGeneration, 1);
  EXPECT_FALSE(AppManifest::parse("{}").device.has_value());

  // Each malformed device entry must make parse throw a HostError whose message contains the
  // paired text; a negative and a fractional osGeneration are refused alike, and so is an unknown
  // key.
  const std::pair<const char*, const char*> cases[] = {
      {R"({"device": []})", "\"device\" must be an object"},
      {R"({"device": {"systemVersion": 17}})", "\"systemVersion\" must be a text"},
      {R"({"device": {"idiom": "watch"}})", "\"idiom\" must be \"phone\" or \"pad\""},
      {R"({"device": {"osGeneration": -1}})", "\"osGeneration\" must be a whole number"},
      {R"({"device": {"osGeneration": 2.5}})", "\"osGeneration\" must be a whole number"},
      {R"({"device": {"model": "x"}})", "unknown entry \"model\""},
  };
  for (const auto& [text, message] : cases) {
    SCOPED_TRACE(text);
    try {
      AppManifest::parse(text);
      ADD_FAILURE() << "accepted";
    } catch (const HostError& e) {
      // Only containment is checked, so the message may hold more text around the part named here.
      EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace host
