/*
 * Checks the host engine against its recording control interface. EngineControl logs engine calls,
 * system events, problems and delegate requests, and lets a test set the bundle directory, module
 * configuration, overrides and a finished-app handler. Each test gets its own temporary bundle,
 * and manifest.json or modules.json written there is read during initializeEngine. The suites
 * cover the order of recorded calls, manifest parsing and its errors, relaying system events to
 * hook classes, delegate requests limited to implemented operations, and shell services answered
 * from ServicesControl.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>

#include "host/engine.h"
#include "host/host_error.h"
#include "host/shell_services.h"
#include "platform/dispatch/main_queue.h"
#include "platform/foundation/log.h"
#include "platform/host/app_manifest.h"
#include "platform/host/control.h"
#include "platform/host/tests/test_classes.h"
#include "platform/testing/main_thread_test.h"
#include "platform/uikit/view_controller.h"

namespace host {
namespace {

// A delegate implementing only the status-bar style, as a partial delegate may.
class StyleOnlyDelegate : public HostEngineDelegate {
 public:
  // Answering only the two style operations lets the engine skip every other delegate method, so
  // requests such as full screen answer false.
  bool respondsToOperation(Operation op) const override {
    return op == Operation::GetStatusBarStyle || op == Operation::SetStatusBarStyle;
  }
  int getStatusBarStyle() override { return style; }
  void setStatusBarStyle(int s) override { style = s; }
  // Reaching this fails the test, which shows the engine checks respondsToOperation before
  // calling.
  void wantsFullScreen(bool) override { ADD_FAILURE() << "not implemented, not to be called"; }
  // Starts at 3 so the value read from the delegate can be told apart from the 1 a test later
  // sets.
  int style = 3;
};

class EngineTest : public testing_support::MainThreadTest {
 protected:
  void SetUp() override {
    MainThreadTest::SetUp();
    // The reset runs in both SetUp and TearDown, so recorded calls and overrides from one test
    // don't reach the next.
    resetHostStandIn();
    bundle_ =
        std::filesystem::temp_directory_path() / ("host-engine-test-" + std::to_string(getpid()));
    std::filesystem::create_directories(bundle_);
    // The directory must exist before initialisation, because the engine reads its manifest and
    // module files from here.
    EngineControl::setAppBundle(bundle_);
  }
  void TearDown() override {
    resetHostStandIn();
    std::filesystem::remove_all(bundle_);
    MainThreadTest::TearDown();
  }
  // An ofstream truncates by default, so each write replaces the whole file.
  void write(const char* file, const std::string& text) { std::ofstream(bundle_ / file) << text; }

  std::filesystem::path bundle_;
  // Held for the whole test so a test can count logged lines that start with a given prefix.
  foundation::LogCapture log_;
  ConsoleCapture console_;
};

TEST_F(EngineTest, RecordsWhatItIsAskedInOrder) {
  auto delegate = std::make_shared<StyleOnlyDelegate>();
  EXPECT_TRUE(HostEngine::initializeEngine(objc::Dictionary{{"url", "app://x"}}, 0, delegate));
  auto engine = HostEngine::sharedEngine();
  HostEngine::sendSystemEvent(16);
  auto controller = std::make_shared<uikit::UIViewController>();
  engine->attachContainerView(controller->view());
  engine->attachPresentingController(controller);
  engine->showLoadingScreen();
  engine->startEngine();
  // The class-level send logs a nil object with classLevel true; the instance send logs object 3
  // with classLevel false.
  engine->sendSystemEventOnInstance(11, 3);
  HostEngine::destroyEngine();

  // Both kinds of system event land in the same sequence as the other calls, and Destroy is logged
  // last.
  EXPECT_EQ(EngineControl::callKinds(),
            (std::vector<EngineCallKind>{EngineCallKind::Initialize, EngineCallKind::SystemEvent,
                                         EngineCallKind::AttachContainerView,
                                         EngineCallKind::AttachPresentingController,
                                         EngineCallKind::ShowLoadingScreen, EngineCallKind::Start,
                                         EngineCallKind::SystemEvent, EngineCallKind::Destroy}));
  auto calls = EngineControl::calls();
  EXPECT_EQ(calls[0].launchOptions, (objc::Dictionary{{"url", "app://x"}}));
  EXPECT_EQ(calls[0].runMode, 0);
  // The delegate is recorded as a weak pointer, so lock() yields it only while the test still owns
  // it.
  EXPECT_EQ(calls[0].delegate.lock(), delegate);
  EXPECT_TRUE(calls[0].onMainThread);
  auto events = EngineControl::systemEvents();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].code, 16);
  EXPECT_TRUE(events[0].object.isNil());
  EXPECT_TRUE(events[0].classLevel);
  EXPECT_EQ(events[1].code, 11);
  EXPECT_EQ(events[1].object, objc::Value(3));
  EXPECT_FALSE(events[1].classLevel);
  EXPECT_EQ(calls[2].view, controller->view());
  EXPECT_EQ(calls[3].controller, controller);
  EXPECT_EQ(EngineControl::containerView(), controller->view());
  EXPECT_EQ(EngineControl::presentingController(), controller);
  // After destroyEngine, sharedEngine still compares equal to the pointer fetched before.
  EXPECT_EQ(HostEngine::sharedEngine(), engine);
}

TEST_F(EngineTest, SecondInitialisationAnswersNo) {
  EXPECT_TRUE(HostEngine::initializeEngine(std::nullopt, 0, nullptr));
  // A second initialisation answers false; the recorded first call keeps its absent launch
  // options.
  EXPECT_FALSE(HostEngine::initializeEngine(std::nullopt, 0, nullptr));
  EXPECT_FALSE(EngineControl::calls()[0].launchOptions.has_value());
}

TEST_F(EngineTest, ReadsSettingsAndFirstAppFromTheBundleManifest) {
  write("manifest.json", R"({
    "apps": [{"appId": "Makerbay"}, {"appId": "second"}],
    "settings": {"defaultStatusBarStyle": 1, "startsFullScreen": true,
                 "orientations": ["portrait", "landscapeLeft"], "isDebugPlayground": true}
  })");
  ASSERT_TRUE(HostEngine::initializeEngine(std::nullopt, 0, nullptr));
  auto engine = HostEngine::sharedEngine();
  auto settings = engine->settings();
  ASSERT_NE(settings, nullptr);
  EXPECT_EQ(settings->defaultStatusBarStyle(), 1);
  EXPECT_TRUE(settings->startsFullScreen());
  // Listed orientations become bits: portrait sets bit 1 and landscapeLeft sets bit 4, giving 2 |
  // 16 = 18.
  EXPECT_EQ(settings->orientationMask(), (1u << 1) | (1u << 4));
  EXPECT_TRUE(settings->isDebugPlayground());
  // Only the first entry of apps gives firstAppID; the second is ignored.
  EXPECT_EQ(engine->firstAppID(), "Makerbay");
}

TEST_F(EngineTest, WithoutSettingsInTheManifestThereAreNone) {
  write("manifest.json", R"({"apps": []})");
  ASSERT_TRUE(HostEngine::initializeEngine(std::nullopt, 0, nullptr));
  EXPECT_EQ(HostEngine::sharedEngine()->settings(), nullptr);
  EXPECT_EQ(HostEngine::sharedEngine()->firstAppID(), std::nullopt);

  write("manifest.json", R"({"settings": {}})");
  // The engine is reset and given the bundle again before it is initialised a second time.
  EngineControl::reset();
  EngineControl::setAppBundle(bundle_);
  ASSERT_TRUE(HostEngine::initializeEngine(std::nullopt, 0, nullptr));
  auto settings = HostEngine::sharedEngine()->settings();
  // An empty settings object still yields a settings pointer, unlike a manifest with no settings,
  // which yields nullptr.
  ASSERT_NE(settings, nullptr);  // present, every value NO or 0
  EXPECT_EQ(settings->orientationMask(), 0u);
  EXPECT_FALSE(settings->startsFullScreen());
}

TEST_F(EngineTest, AMalformedManifestIsReportedAndCountsAsAbsent) {
  write("manifest.json", R"({"settings": {"startsFullScreen": "yes"}})");
  // A wrongly typed value makes initialisation answer false, yet the engine exists and reports no
  // settings.
  EXPECT_FALSE(HostEngine::initializeEngine(std::nullopt, 0, nullptr));
  EXPECT_EQ(HostEngine::sharedEngine()->settings(), nullptr);
  auto problems = EngineControl::problems();
  ASSERT_EQ(problems.size(), 1u);
  // The problem text is the manifest path, a colon, then the parser's message.
  EXPECT_EQ(problems[0], (bundle_ / "manifest.json").string() +
                             ": app manifest: \"startsFullScreen\" must be true or false");
  // The same problem is logged exactly once with the "HostEngine: " prefix.
  EXPECT_EQ(log_.linesStartingWith("HostEngine: " + problems[0]).size(), 1u);
}

TEST_F(EngineTest, OverridesStandInForTheBundle) {
  write("manifest.json", R"({"apps": [{"appId": "a"}], "settings": {"startsFullScreen": true}})");
  // Overrides set before initialisation win over the manifest: the settings are hidden even though
  // the file has some.
  EngineControl::overrideSettings(std::nullopt);
  EngineControl::overrideFirstAppID("custom");
  ASSERT_TRUE(HostEngine::initializeEngine(std::nullopt, 0, nullptr));
  EXPECT_EQ(HostEngine::sharedEngine()->settings(), nullptr);
  EXPECT_EQ(HostEngine::sharedEngine()->firstAppID(), "custom");

  // An override set after initialisation is seen on the very next settings() call.
  EngineControl::overrideSettings(HostSettings::Values{.defaultStatusBarStyle = 2});
  EXPECT_EQ(HostEngine::sharedEngine()->settings()->defaultStatusBarStyle(), 2);
}

TEST_F(EngineTest, RelaysEventsToTheBundlesHookClassesUntilDestroyed) {
  // The hook class answers exactly these selectors, and modules.json names it so initialisation
  // creates it.
  testing::registerHookClass("EngineTestHook",
                             {"onCreate", "application:didFinishLaunchingWithOptions:",
                              "application:openURL:options:", "applicationDidBecomeActive:"});
  write("modules.json", R"({"hooks": ["EngineTestHook"]})");
  ASSERT_TRUE(HostEngine::initializeEngine(objc::Dictionary{{"k", 1}}, 0, nullptr));
  auto hook = testing::hookOf(EngineControl::moduleHost()->hooks(), "EngineTestHook");
  ASSERT_NE(hook, nullptr);

  objc::Dictionary options{{"sourceApplication", "com.example"}};
  // Event 5 carries a [URL, options] array and reaches the hook as application:openURL:options:.
  EXPECT_TRUE(HostEngine::sendSystemEvent(5, objc::Array{"app://deep", options}));
  HostEngine::sharedEngine()->sendSystemEventOnInstance(16);
  // onCreate and didFinishLaunching come from initialisation itself, before either event was sent.
  EXPECT_EQ(hook->selectors(), (std::vector<std::string>{
                                   "onCreate", "application:didFinishLaunchingWithOptions:",
                                   "application:openURL:options:", "applicationDidBecomeActive:"}));
  // didFinishLaunching gets a nil application followed by the launch options that were given to
  // initializeEngine.
  EXPECT_EQ(hook->received()[1].args,
            (std::vector<objc::Value>{objc::Value(), objc::Dictionary{{"k", 1}}}));

  HostEngine::destroyEngine();
  EXPECT_EQ(EngineControl::moduleHost(), nullptr);
  // Once destroyed, events answer false and reach no hook, but EngineControl still records them,
  // making three in all.
  EXPECT_FALSE(HostEngine::sendSystemEvent(16));
  EXPECT_EQ(hook->received().size(), 4u);
  EXPECT_EQ(EngineControl::systemEvents().size(), 3u);  // recorded all the same
}

TEST_F(EngineTest, AConfiguredButUnknownHookMakesInitialisationAnswerNo) {
  EngineControl::setModuleConfiguration({.modules = {}, .hooks = {"MissingHook"}});
  // An unregistered hook makes initialisation answer false, yet a module host is still created
  // with the hooks it could find.
  EXPECT_FALSE(HostEngine::initializeEngine(std::nullopt, 0, nullptr));
  EXPECT_EQ(EngineControl::problems(),
            (std::vector<std::string>{
                "hook class 'MissingHook' is not registered in the object runtime"}));
  EXPECT_NE(EngineControl::moduleHost(), nullptr);  // the engine runs with what it has
}

TEST_F(EngineTest, DelegateRequestsReachOnlyImplementedOperations) {
  auto delegate = std::make_shared<StyleOnlyDelegate>();
  // The engine holds its delegate only weakly.
  HostEngine::initializeEngine(std::nullopt, 0, delegate);
  EXPECT_EQ(EngineControl::askStatusBarStyle(), 3);
  EXPECT_TRUE(EngineControl::requestStatusBarStyle(1));
  EXPECT_EQ(delegate->style, 1);
  // The delegate doesn't answer the hidden-status-bar operation, so asking yields no value.
  EXPECT_EQ(EngineControl::askStatusBarHidden(), std::nullopt);
  EXPECT_FALSE(EngineControl::requestFullScreen(true));
  EXPECT_FALSE(EngineControl::requestHomeIndicatorAutoHidden(true));

  delegate.reset();  // the engine does not keep its delegate alive
  EXPECT_EQ(EngineControl::delegate(), nullptr);
  // With the delegate released, even an operation it implemented yields no value.
  EXPECT_EQ(EngineControl::askStatusBarStyle(), std::nullopt);
}

TEST(AppManifestTest, MalformedEntriesAreNamed) {
  // Each case pairs manifest text with a substring the HostError message must contain; an
  // out-of-range whole number gets the same message as a fraction.
  const std::pair<const char*, const char*> cases[] = {
      {R"({"settings": {"orientations": ["sideways"]}})", "unknown orientation \"sideways\""},
      {R"({"settings": {"orientations": "portrait"}})", "\"orientations\" must be a list"},
      {R"({"settings": {"defaultStatusBarStyle": 1.5}})", "must be a whole number"},
      {R"({"settings": {"defaultStatusBarStyle": 99999999999}})", "must be a whole number"},
      {R"({"settings": {"fullScreen": true}})", "unknown entry \"fullScreen\""},
      {R"({"apps": [{"id": "x"}]})", "each app must be an object with an \"appId\" text"},
      {R"({"apps": {"appId": "x"}})", "\"apps\" must be a list"},
      {"[1]", "app manifest must be a JSON object"},
  };
  for (const auto& [text, message] : cases) {
    SCOPED_TRACE(text);
    try {
      AppManifest::parse(text);
      // Reached only when parse returns without throwing.
      ADD_FAILURE() << "accepted";
    } catch (const HostError& e) {
      EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
    }
  }
}

TEST(HostSettingsTest, AllowsExactlyTheMaskedOrientations) {
  // Orientation n is allowed when bit n is set: bits 1 and 3 allow orientations 1 and 3, and 0, 2,
  // 4 and 5 are refused.
  HostSettings settings({.orientationMask = (1u << 1) | (1u << 3)});
  const std::pair<int, bool> cases[] = {{0, false}, {1, true},  {2, false},
                                        {3, true},  {4, false}, {5, false}};
  for (auto [orientation, allowed] : cases) {
    EXPECT_EQ(settings.allowsOrientation(orientation), allowed) << orientation;
  }
}

TEST_F(EngineTest, ShellServicesAnswerFromTheControlFace) {
  // The generation is 2 until ServicesControl sets another one.
  EXPECT_EQ(HostDeviceInfo::osGeneration(), 2);
  ServicesControl::setOsGeneration(1);
  EXPECT_EQ(HostDeviceInfo::osGeneration(), 1);

  // With no translation set, developerString returns the key itself.
  EXPECT_EQ(HostLocalizer::developerString("hello.key"), "hello.key");
  ServicesControl::setTranslation("hello.key", "Hello");
  EXPECT_EQ(HostLocalizer::developerString("hello.key"), "Hello");

  HostToast::show("Hello", 2);
  auto toasts = ServicesControl::toasts();
  ASSERT_EQ(toasts.size(), 1u);
  EXPECT_EQ(toasts[0].text, "Hello");
  EXPECT_EQ(toasts[0].alignment, 2);
  // The toast is recorded as shown from the main thread, where this test runs.
  EXPECT_TRUE(toasts[0].onMainThread);

  ServicesControl::setCurrentStatusBarStyle(3);
  EXPECT_EQ(HostStatusBar::currentStyle(), 3);
  // The orientation lock is off until EngineControl turns it on.
  EXPECT_FALSE(HostEngine::sharedEngine()->isOrientationLocked());
  EngineControl::setOrientationLocked(true);
  EXPECT_TRUE(HostEngine::sharedEngine()->isOrientationLocked());
}

TEST_F(EngineTest, TheDefaultAppFinishesOnATurnOfTheMainLoopAfterTheStart) {
  int finished = 0;
  EngineControl::setAppFinishedHandler([&] {
    // The handler checks it runs on the main thread after Start is the latest recorded call.
    EXPECT_TRUE(dispatch::isMainThread());
    EXPECT_EQ(EngineControl::callKinds().back(), EngineCallKind::Start);
    ++finished;
  });
  ASSERT_TRUE(HostEngine::initializeEngine(std::nullopt, 0, nullptr));
  // Pumping before the start shows initialisation alone finishes nothing.
  pump();
  EXPECT_EQ(finished, 0);
  HostEngine::sharedEngine()->startEngine();
  // startEngine doesn't run the handler itself; the finish waits for the next turn of the main
  // loop.
  EXPECT_EQ(finished, 0);
  pump();
  EXPECT_EQ(finished, 1);

  // The reset removes the handler, so a later start and pump leave the count at 1.
  EngineControl::reset();  // no handler: a start finishes nothing
  HostEngine::sharedEngine()->startEngine();
  pump();
  EXPECT_EQ(finished, 1);
}

}  // namespace
}  // namespace host
