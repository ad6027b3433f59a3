// sim.picker: the user in a document picker that the app put on screen.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "host/host_platform.h"
#include "platform/foundation/security_scope.h"
#include "platform/foundation/url.h"
#include "platform/host/platform_control.h"
#include "platform/objc/runtime.h"
#include "platform/script/sim_registry.h"
#include "platform/script/tests/script_test.h"
#include "platform/uikit/document_picker.h"

namespace script::testing {
namespace {

namespace fs = std::filesystem;

// A picker delegate that records what the user did.
class PickerTestDelegate : public objc::Object {
 public:
  std::string_view className() const override { return "PickerTestDelegate"; }
  std::vector<std::shared_ptr<foundation::NSURL>> picked;
  int picks = 0;
  int cancels = 0;
};

std::shared_ptr<PickerTestDelegate> makeDelegate() {
  auto& runtime = objc::Runtime::shared();
  if (!runtime.hasClass("PickerTestDelegate")) {
    runtime.registerClass({.name = "PickerTestDelegate",
                           .instanceMethods = {
                               {std::string(uikit::kDidPickDocumentsSelector),
                                [](const objc::Id& self, objc::Args args) {
                                  auto delegate =
                                      std::static_pointer_cast<PickerTestDelegate>(self);
                                  ++delegate->picks;
                                  for (const auto& url : objc::arg(args, 1).asArray())
                                    delegate->picked.push_back(url.as<foundation::NSURL>());
                                  return objc::Value();
                                }},
                               {std::string(uikit::kWasCancelledSelector),
                                [](const objc::Id& self, objc::Args) {
                                  ++std::static_pointer_cast<PickerTestDelegate>(self)->cancels;
                                  return objc::Value();
                                }},
                           }});
  }
  return std::make_shared<PickerTestDelegate>();
}

std::string contentsOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class SimPickerTest : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    foundation::SecurityScopedAccess::reset();
    host::PlatformControl::setActiveViewController(screen);
    bundle = fs::temp_directory_path() / ("sim-picker-" + std::to_string(::getpid()));
    fs::create_directories(bundle / "files");
    std::ofstream(bundle / "files" / "invoice.txt") << "total 42";
    for (auto& section : registeredSimSections()) {
      if (section.name == "picker")
        section.launch(bundle);
    }
  }
  void TearDown() override {
    ScriptTest::TearDown();
    host::PlatformControl::reset();
    foundation::SecurityScopedAccess::reset();
    fs::remove_all(bundle);
  }

  // The app shows a picker, as the document chooser does.
  void showPicker() {
    picker = std::make_shared<uikit::UIDocumentPickerViewController>(
        std::vector<std::string>{uikit::kUTTypeData}, uikit::UIDocumentPickerModeOpen);
    picker->setDelegate(delegate);
    screen->presentViewController(picker, true);
  }

  std::shared_ptr<uikit::UIViewController> screen = std::make_shared<uikit::UIViewController>();
  std::shared_ptr<PickerTestDelegate> delegate = makeDelegate();
  std::shared_ptr<uikit::UIDocumentPickerViewController> picker;
  fs::path bundle;
};

TEST_F(SimPickerTest, TheUserPicksBundleFilesAndDocumentsOfTheirOwn) {
  ASSERT_TRUE(run(R"(
    sim.picker.whenShown(function (picker) {
      console.log(JSON.stringify(picker));
      sim.picker.pick(['files/invoice.txt',
                       {name: 'note.txt', text: 'hello'},
                       {name: 'raw.bin', bytes: new Uint8Array([1, 2, 3]), refuseAccess: true}]);
    });
  )"));
  showPicker();
  ASSERT_TRUE(pumpUntil([&] { return delegate->picks == 1; }));
  EXPECT_EQ(console(),
            std::vector<std::string>{R"({"documentTypes":["public.data"],)"
                                     R"("mode":"open","allowsMultipleSelection":false})"});
  EXPECT_EQ(screen->presentedViewController(), nullptr);  // the picker went away
  ASSERT_EQ(delegate->picked.size(), 3u);
  EXPECT_EQ(delegate->picked[0]->path(), (bundle / "files" / "invoice.txt").string());
  EXPECT_EQ(contentsOf(delegate->picked[1]->path()), "hello");
  EXPECT_EQ(contentsOf(delegate->picked[2]->path()), std::string("\1\2\3"));
  // The user's own documents live outside the app bundle.
  EXPECT_FALSE(delegate->picked[1]->path().starts_with(bundle.string()));
  EXPECT_TRUE(delegate->picked[1]->startAccessingSecurityScopedResource());
  EXPECT_FALSE(delegate->picked[2]->startAccessingSecurityScopedResource());
  EXPECT_EQ(eval("sim.picker.shown()"), objc::Value(objc::Null{}));
}

TEST_F(SimPickerTest, TheUserCancels) {
  showPicker();
  ASSERT_TRUE(run("sim.picker.cancel();"));
  ASSERT_TRUE(pumpUntil([&] { return delegate->cancels == 1; }));
  EXPECT_EQ(delegate->picks, 0);
  EXPECT_EQ(errorOf("sim.picker.cancel()"), "sim.picker.cancel: no document picker is on screen");
}

// Two pickers, the second over the first, as for two choices made at once: the user acts on
// the one on top, then on the one it covered. Each picker tells its own delegate, once, and
// nothing is left on screen.
TEST_F(SimPickerTest, TheUserActsOnTheTopPickerThenOnTheOneItCovered) {
  struct Order {
    const char* top;
    const char* under;
  };
  const Order orders[] = {
      {"pick", "pick"}, {"pick", "cancel"}, {"cancel", "pick"}, {"cancel", "cancel"}};
  auto act = [](const std::string& action) {
    return action == "pick" ? "sim.picker.pick('files/invoice.txt');" : "sim.picker.cancel();";
  };
  auto heard = [](const PickerTestDelegate& d) { return d.picks + d.cancels; };
  for (const auto& order : orders) {
    SCOPED_TRACE(std::string(order.top) + "/" + order.under);
    showPicker();
    auto lowerDelegate = delegate;
    auto upperDelegate = makeDelegate();
    auto upper = std::make_shared<uikit::UIDocumentPickerViewController>(
        std::vector<std::string>{uikit::kUTTypeData}, uikit::UIDocumentPickerModeImport);
    upper->setDelegate(upperDelegate);
    picker->presentViewController(upper, true);

    EXPECT_EQ(eval("sim.picker.count()"), objc::Value(2));
    EXPECT_EQ(eval("sim.picker.shown().mode"), objc::Value("import"));  // the top one
    eval(act(order.top));
    EXPECT_EQ(eval("sim.picker.count()"), objc::Value(1));
    EXPECT_EQ(eval("sim.picker.shown().mode"), objc::Value("open"));
    eval(act(order.under));
    EXPECT_EQ(eval("sim.picker.count()"), objc::Value(0));
    EXPECT_EQ(eval("sim.picker.shown()"), objc::Value(objc::Null{}));
    EXPECT_EQ(screen->presentedViewController(), nullptr);

    ASSERT_TRUE(pumpUntil([&] { return heard(*lowerDelegate) + heard(*upperDelegate) == 2; }));
    pumpUntilIdle();
    EXPECT_EQ(upperDelegate->picks, order.top == std::string("pick") ? 1 : 0);
    EXPECT_EQ(heard(*upperDelegate), 1);
    EXPECT_EQ(lowerDelegate->picks, order.under == std::string("pick") ? 1 : 0);
    EXPECT_EQ(heard(*lowerDelegate), 1);
    delegate = makeDelegate();
  }
}

TEST_F(SimPickerTest, DocumentsThatCannotBePickedAreScriptErrors) {
  showPicker();
  const std::pair<const char*, const char*> cases[] = {
      {"sim.picker.pick('files/missing.txt')", "sim.picker.pick: there is no file "},
      {"sim.picker.pick({name: '../escape.txt', text: 'x'})",
       "sim.picker.pick: '../escape.txt' is not a file name"},
      {"sim.picker.pick({name: 'a.txt'})",
       "sim.picker.pick: a document made now needs its text or its bytes"},
      {"sim.picker.pick({path: 'files/invoice.txt', text: 'x'})",
       "sim.picker.pick: a document is a path or a name with its contents, not both"},
      {"sim.picker.pick({file: 'x'})", "sim.picker.pick: a document has no field 'file'"},
  };
  for (const auto& [call, message] : cases) {
    SCOPED_TRACE(call);
    std::string error = errorOf(call);
    EXPECT_TRUE(error.starts_with(message)) << error;
  }
  // Nothing was picked: the picker is still on screen.
  EXPECT_EQ(screen->presentedViewController(), picker);
  picker->userCancels();
}

}  // namespace
}  // namespace script::testing
