#pragma once
// The document chooser tests' fixture: the test thread is the main thread; the host, the
// file manager and security-scoped access start fresh, and the chooser's slot holds its
// default function; the app shows a view controller; the script console is captured. Each
// test gets a folder of its own holding `docs/` (the documents the user can pick), `tmp/`
// (the app's temporary folder) and a file outside both, so that a test can see that nothing
// outside the temporary folder was touched.

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/script_callback.h"
#include "modules/docchooser/chooser_records.h"
#include "modules/docchooser/file_picker_delegate.h"
#include "platform/foundation/url.h"
#include "platform/host/control.h"
#include "platform/objc/value.h"
#include "platform/testing/main_thread_test.h"
#include "platform/uikit/document_picker.h"
#include "platform/uikit/view_controller.h"

namespace sieveport::testing {

inline constexpr const char* kEntry = "TsqSDKModulesJxFileChooseIndexTarvik";

// What one script function received, for the order of answers across functions.
struct Answer {
  std::string function;  // "success", "fail" or "complete"
  std::vector<objc::Value> values;
  bool onMainThread = false;
};

class ChooserTest : public testing_support::MainThreadTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A document in docs/ (or in docs/<folder>/) holding `content`.
  std::shared_ptr<foundation::NSURL> document(const std::string& name, const std::string& content,
                                              const std::string& folder = "") const;
  // The path the copy of `name` gets in the temporary folder.
  std::string copyPath(const std::string& name) const;
  static std::string contentOf(const std::filesystem::path& file);

  // An options object as the host makes and fills it, with a recording script function for
  // each name given ("success", "fail", "complete").
  objc::Id optionsWith(const std::vector<std::string>& functions);
  // The script function the fixture made for `function` (none when it made none).
  std::shared_ptr<host::RecordingScriptCallback> scriptFunction(const std::string& function) const;
  // Calls the entry class as the host does.
  static void choose(const objc::Id& options);

  // The picker shown over the app's view controller, once its presentation ran.
  std::shared_ptr<uikit::UIDocumentPickerViewController> shownPicker();
  // Waits for `count` answers in all.
  bool waitForAnswers(std::size_t count);
  // The module's delegate of a picker, as the picker holds it (weakly).
  static std::shared_ptr<FilePickerDelegate> delegateOf(
      const std::shared_ptr<uikit::UIDocumentPickerViewController>& picker);
  // The result record of an answer.
  static std::shared_ptr<ChooseFileResult> resultOf(const Answer& answer);

  std::vector<std::string> consoleLines() const { return console->lines(); }
  std::vector<std::string> copyErrorLines() const;

  std::filesystem::path root;  // the test's own folder
  std::filesystem::path docs;
  std::filesystem::path temporary;
  std::filesystem::path outsideFile;  // beside the temporary folder
  std::shared_ptr<uikit::UIViewController> shown = std::make_shared<uikit::UIViewController>();
  std::optional<host::ConsoleCapture> console;
  std::vector<Answer> answers;  // in arrival order; filled on the thread of each answer

 private:
  std::vector<std::pair<std::string, std::shared_ptr<host::RecordingScriptCallback>>> functions_;
};

}  // namespace sieveport::testing
