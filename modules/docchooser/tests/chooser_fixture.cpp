#include "modules/docchooser/tests/chooser_fixture.h"

#include <stdlib.h>

#include <fstream>
#include <iterator>
#include <sstream>

#include "modules/docchooser/choose_file.h"
#include "platform/dispatch/main_queue.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/security_scope.h"
#include "platform/objc/runtime.h"

namespace sieveport::testing {

namespace fs = std::filesystem;

namespace {
void resetStandIns() {
  host::resetHostStandIn();
  foundation::NSFileManager::defaultManager().resetControl();
  foundation::SecurityScopedAccess::reset();
  // A test may put its own function in the module's slot: the next one starts from the default.
  setChooseFileFromModule(defaultChooseFileFromModule);
}
}  // namespace

void ChooserTest::SetUp() {
  MainThreadTest::SetUp();
  resetStandIns();
  // mkdtemp rewrites the XXXXXX in place, so it needs the mutable buffer, and pattern then holds
  // the created folder's path.
  std::string pattern = (fs::temp_directory_path() / "sieveport-test-XXXXXX").string();
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  root = pattern;
  docs = root / "docs";
  temporary = root / "tmp";
  outsideFile = root / "outside.txt";
  fs::create_directories(docs);
  fs::create_directories(temporary);
  std::ofstream(outsideFile) << "outside";
  // This must be set before any choice, because copyPath assumes the copies land in `temporary`.
  foundation::NSFileManager::defaultManager().setTemporaryDirectory(temporary);
  host::PlatformControl::setActiveViewController(shown);
  console.emplace();
}

void ChooserTest::TearDown() {
  // Runs queued work while the console capture and the folders still exist, so late answers and
  // log lines are still recorded.
  pump();
  console.reset();
  resetStandIns();
  std::error_code ec;
  // Uses the error_code overload, so a failed removal cannot throw out of TearDown.
  fs::remove_all(root, ec);
  MainThreadTest::TearDown();
}

std::shared_ptr<foundation::NSURL> ChooserTest::document(const std::string& name,
                                                         const std::string& content,
                                                         const std::string& folder) const {
  // An empty folder means docs/ itself: ("a.txt", "abc") writes docs/a.txt, and with folder
  // "store" it writes docs/store/a.txt.
  fs::path directory = folder.empty() ? docs : docs / folder;
  fs::create_directories(directory);
  // Overwrites any existing file, so calling again with the same name replaces its content.
  std::ofstream(directory / name, std::ios::binary) << content;
  return foundation::NSURL::fileURLWithPath((directory / name).string());
}

std::string ChooserTest::copyPath(const std::string& name) const {
  return (temporary / name).string();
}

std::string ChooserTest::contentOf(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  // A file that cannot be opened yields an empty string.
  return std::string(std::istreambuf_iterator<char>(in), {});
}

objc::Id ChooserTest::optionsWith(const std::vector<std::string>& functions) {
  objc::Id options =
      objc::Runtime::shared().createInstance(ChooseFileOptionsJSONObject::kClassName);
  objc::send(options, "init");
  for (const std::string& function : functions) {
    auto callback =
        host::RecordingScriptCallback::make([this, function](const host::ScriptCall& call) {
          answers.push_back({function, call.values, call.onMainThread});
        });
    functions_.emplace_back(function, callback);
    std::string setter = "set" + function + ":";
    // Uppercases the first letter of the name, so "success" becomes "setSuccess:".
    setter[3] = static_cast<char>(std::toupper(setter[3]));
    objc::send(options, setter, callback);
  }
  return options;
}

std::shared_ptr<host::RecordingScriptCallback> ChooserTest::scriptFunction(
    const std::string& function) const {
  // The first entry with the name wins; nullptr when no callback was made for it.
  for (const auto& [name, callback] : functions_) {
    if (name == function)
      return callback;
  }
  return nullptr;
}

void ChooserTest::choose(const objc::Id& options) {
  objc::sendClass(kEntry, "s_chooseFileFromModuleByJs:", options);
}

std::shared_ptr<uikit::UIDocumentPickerViewController> ChooserTest::shownPicker() {
  // If nothing is presented, or the presented controller is not a document picker, the cast yields
  // nullptr.
  pumpUntil([this] { return shown->presentedViewController() != nullptr; });
  return std::dynamic_pointer_cast<uikit::UIDocumentPickerViewController>(
      shown->presentedViewController());
}

bool ChooserTest::waitForAnswers(std::size_t count) {
  // Uses >= so answers beyond `count` still end the wait.
  return pumpUntil([this, count] { return answers.size() >= count; });
}

std::shared_ptr<ChooseFileResult> ChooserTest::resultOf(const Answer& answer) {
  // Only an answer carrying exactly one value is read as a result; any other gives nullptr.
  return answer.values.size() == 1 ? answer.values[0].as<ChooseFileResult>() : nullptr;
}

std::shared_ptr<FilePickerDelegate> ChooserTest::delegateOf(
    const std::shared_ptr<uikit::UIDocumentPickerViewController>& picker) {
  return std::dynamic_pointer_cast<FilePickerDelegate>(picker->delegate());
}

std::vector<std::string> ChooserTest::copyErrorLines() const {
  std::vector<std::string> lines;
  for (const std::string& line : consoleLines()) {
    // Keeps only lines with this prefix, which every copy failure in these tests carries.
    if (line.starts_with("Error getting file size: "))
      lines.push_back(line);
  }
  return lines;
}

}  // namespace sieveport::testing
