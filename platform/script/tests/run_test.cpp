// App bundles run end to end, as the program runs them: UIApplicationMain with the shell's
// AppDelegate, the program's arguments in the host's globals, and the application ending once
// the engine's app has finished, with the app's status.

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <sstream>
#include <thread>

#include "host/globals.h"
#include "host/script_console.h"
#include "platform/foundation/url.h"
#include "platform/host/control.h"
#include "platform/objc/runtime.h"
#include "platform/script/diagnostics.h"
#include "platform/script/tests/test_modules.h"
#include "platform/testing/main_thread_test.h"
#include "platform/uikit/application_main.h"
#include "platform/uikit/operating_system.h"
#include "platform/uikit/user_activity.h"

#ifndef SCRIPT_TEST_BUNDLES
#error "SCRIPT_TEST_BUNDLES must name the folder of the test bundles"
#endif

namespace script::testing {
namespace {

const std::filesystem::path kBundles = SCRIPT_TEST_BUNDLES;
constexpr auto kLongestRun = std::chrono::seconds(30);
constexpr int kStatusTimedOut = 124;

class LoggingHook : public objc::Object {
 public:
  std::string_view className() const override { return "ScriptRunTestHook"; }
};

// A hook class that tells the console what the host relays to it.
void registerLoggingHook() {
  auto& runtime = objc::Runtime::shared();
  if (runtime.hasClass("ScriptRunTestHook"))
    return;
  objc::ClassSpec hook{.name = "ScriptRunTestHook",
                       .factory = [] { return std::make_shared<LoggingHook>(); },
                       .protocols = {"AppHookProtocol"}};
  auto log = [](std::string line) { host::ScriptConsole::log({objc::Value(std::move(line))}); };
  hook.instanceMethods["application:openURL:options:"] = [log](const objc::Id&, objc::Args args) {
    log("hook application:openURL:options: " + objc::arg(args, 1).describe());
    return objc::Value(true);
  };
  hook.instanceMethods["application:continueUserActivity:restorationHandler:"] =
      [log](const objc::Id&, objc::Args args) {
        auto activity = objc::arg(args, 1).as<uikit::NSUserActivity>();
        log("hook application:continueUserActivity:restorationHandler: " +
            (activity ? objc::Value(activity->webpageURL()).describe() : "?"));
        return objc::Value(true);
      };
  for (const char* selector :
       {"didReceiveRemoteNotification:", "didRegisterForRemoteNotificationsWithDeviceToken:"}) {
    hook.instanceMethods[selector] = [log, selector](const objc::Id&, objc::Args args) {
      log(std::string("hook ") + selector + " " + objc::arg(args, 0).describe());
      return objc::Value();
    };
  }
  for (const char* selector : {"applicationWillResignActive:", "applicationDidEnterBackground:",
                               "applicationWillEnterForeground:", "applicationDidBecomeActive:"}) {
    hook.instanceMethods[selector] = [log, selector](const objc::Id&, objc::Args) {
      log(std::string("hook ") + selector);
      return objc::Value();
    };
  }
  runtime.registerClass(std::move(hook));
}

std::string readFile(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

struct ProgramRun {
  int status = -1;
  std::string console;  // the transcript: one line each, each ending in a new line
  std::string diagnostics;
};

class RunTest : public testing_support::MainThreadTest {
 protected:
  void SetUp() override {
    MainThreadTest::SetUp();
    registerTestModules();
    registerLoggingHook();
    uikit::OperatingSystem::reset();
    host::resetHostStandIn();
    scratch_ =
        std::filesystem::temp_directory_path() / ("script-run-test-" + std::to_string(getpid()));
    std::filesystem::create_directories(scratch_);
  }
  void TearDown() override {
    host::hostArgc = 0;
    host::hostArgv = nullptr;
    uikit::OperatingSystem::reset();
    host::resetHostStandIn();
    std::filesystem::remove_all(scratch_);
    MainThreadTest::TearDown();
  }

  // Runs the program on `bundle` with the given extra arguments.
  ProgramRun runProgram(const std::filesystem::path& bundle, std::vector<std::string> extra = {}) {
    std::vector<std::string> arguments = {"lanthor", "--app", bundle.string()};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    std::vector<char*> argv;
    for (auto& argument : arguments)
      argv.push_back(argument.data());
    argv.push_back(nullptr);
    host::hostArgc = static_cast<int>(arguments.size());
    host::hostArgv = argv.data();
    // As the program's launch code does: the application ends once the app has finished.
    host::EngineControl::setAppFinishedHandler(
        [](int status) { uikit::OperatingSystem::terminate(status); });

    ProgramRun run;
    host::ConsoleCapture console;
    DiagnosticsCapture diagnostics;
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    std::thread watchdog([&] {
      std::unique_lock lock(mutex);
      if (!ended.wait_for(lock, kLongestRun, [&] { return done; }))
        uikit::OperatingSystem::terminate(kStatusTimedOut);
    });
    run.status = uikit::UIApplicationMain(host::hostArgc, host::hostArgv, nullptr, "AppDelegate");
    {
      std::lock_guard lock(mutex);
      done = true;
    }
    ended.notify_one();
    watchdog.join();
    pumpUntilIdle();  // what was still on its way when the application ended
    for (const auto& line : console.lines())
      run.console += line + "\n";
    run.diagnostics = diagnostics.text();
    return run;
  }

  // A bundle in the scratch folder made of the given files.
  std::filesystem::path makeBundle(const std::vector<std::pair<std::string, std::string>>& files) {
    auto bundle = scratch_ / ("bundle" + std::to_string(++bundles_));
    std::filesystem::create_directories(bundle);
    for (const auto& [name, text] : files)
      std::ofstream(bundle / name) << text;
    return bundle;
  }

  std::filesystem::path scratch_;
  int bundles_ = 0;
};

struct BundleCase {
  const char* name;
  std::vector<std::string> arguments;
  int status;
  const char* diagnostic;  // a part of the diagnostics; "" for none at all
};

TEST_F(RunTest, BundlesPrintTheirTranscriptAndEndWithTheirStatus) {
  const BundleCase cases[] = {
      {"hello", {}, 0, ""},
      {"modules", {"--trace"}, 0, ""},
      {"events", {}, 0, ""},
      {"exit", {}, 4, ""},
      {"error", {}, 1, "Error: the answer 7 was wrong\n    at check (app.js:2)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    uikit::OperatingSystem::reset();
    host::resetHostStandIn();
    ProgramRun run = runProgram(kBundles / c.name, c.arguments);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.console, readFile(kBundles / c.name / "expected.txt"));
    if (std::string(c.diagnostic).empty()) {
      EXPECT_EQ(run.diagnostics, "");
    } else {
      EXPECT_NE(run.diagnostics.find(c.diagnostic), std::string::npos) << run.diagnostics;
    }
  }
}

TEST_F(RunTest, TheManifestsDeviceIsInPlaceBeforeTheScriptRuns) {
  auto bundle = makeBundle({
      {"manifest.json", R"({"device": {"systemVersion": "15.0", "idiom": "pad",
                            "osGeneration": 1}})"},
      {"app.js", "var s = sim.os.state(); console.log(s.systemVersion, s.idiom);"},
  });
  ProgramRun run = runProgram(bundle);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.console, "15.0 pad\n");
}

TEST_F(RunTest, ABadBundleEndsWithAClearMessageAndStatusTwo) {
  struct Bad {
    std::vector<std::pair<std::string, std::string>> files;
    std::string message;
  };
  const std::string manifest = R"({"apps": [{"appId": "x"}]})";
  const std::string script = "console.log('must not run');";
  const Bad cases[] = {
      {{{"manifest.json", manifest}}, "app.js is missing"},
      {{{"app.js", script}}, "manifest.json is missing"},
      {{{"manifest.json", "{ not json"}, {"app.js", script}}, "app manifest is not valid JSON"},
      {{{"manifest.json", manifest},
        {"modules.json", R"({"modules": {"m": "NoSuchClass"}})"},
        {"app.js", script}},
       "module 'm': class 'NoSuchClass' is not registered in the object runtime"},
      {{{"manifest.json", manifest},
        {"modules.json", R"({"modules": {"m": "ScriptRunTestHook"}})"},
        {"app.js", script}},
       "module 'm': class 'ScriptRunTestHook' is no script module"},
      {{{"manifest.json", manifest}, {"modules.json", R"({"hooks": [1]})"}, {"app.js", script}},
       "hook 1 must be a class name"},
      {{{"manifest.json", R"({"device": {"systemVersion": "new"}})"}, {"app.js", script}},
       "the device's systemVersion \"new\" is not a system version"},
      {{{"manifest.json", manifest}, {"app.js", "console.log('x');\nvar = 1;"}},
       "app.js: SyntaxError"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    uikit::OperatingSystem::reset();
    host::resetHostStandIn();
    ProgramRun run = runProgram(makeBundle(c.files));
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.console, "");
    EXPECT_NE(run.diagnostics.find(c.message), std::string::npos) << run.diagnostics;
  }

  uikit::OperatingSystem::reset();
  host::resetHostStandIn();
  ProgramRun missing = runProgram(scratch_ / "no-such-bundle");
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.diagnostics.find("no-such-bundle: no such folder"), std::string::npos)
      << missing.diagnostics;
}

}  // namespace
}  // namespace script::testing
