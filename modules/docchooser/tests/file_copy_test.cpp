// The copy behind a pick: failures of the file system, security-scoped access, sizes, names
// that would lead out of the temporary folder, and NativeCode as the object runtime offers it.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "modules/docchooser/chooser_state.h"
#include "modules/docchooser/native_code.h"
#include "modules/docchooser/tests/chooser_fixture.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/security_scope.h"
#include "platform/objc/argument_error.h"
#include "platform/objc/runtime.h"

namespace sieveport::testing {
namespace {

namespace fs = std::filesystem;
using foundation::NSFileManager;
using foundation::NSURL;

TEST_F(ChooserTest, EachFailingFileStepLogsOneLineAndAnswersNothing) {
  struct Case {
    const char* step;
    std::function<void(NSFileManager&)> fail;
  };
  const Case cases[] = {
      {"removing the earlier copy",
       [](NSFileManager& files) {
         files.failNextRemove(foundation::NSError::make("NSCocoaErrorDomain", 513, "No removal."));
       }},
      {"copying",
       [](NSFileManager& files) {
         files.failNextCopy(foundation::NSError::make("NSCocoaErrorDomain", 640, "No space."));
       }},
      {"reading the size",
       [](NSFileManager& files) {
         files.failNextResourceRead(
             foundation::NSError::make("NSCocoaErrorDomain", 256, "No size."));
       }},
  };
  const char* expected[] = {"Error getting file size: No removal.",
                            "Error getting file size: No space.",
                            "Error getting file size: No size."};
  // With a copy already in place, the removal step runs in every case.
  std::ofstream(copyPath("a.txt")) << "earlier";  // so that the removal is attempted
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].step);
    console->clear();
    // fail is registered, yet no answer is expected: failures only write to the console.
    choose(optionsWith({"success", "fail", "complete"}));
    auto picker = shownPicker();
    // A one-shot failure, queued after the picker is shown so that it hits this pick's copy.
    cases[i].fail(NSFileManager::defaultManager());
    picker->userPicks({document("a.txt", "new")});
    pumpUntilIdle();
    EXPECT_TRUE(answers.empty());
    EXPECT_EQ(copyErrorLines(), std::vector<std::string>{expected[i]});
    // Exactly two lines are logged: the list of URLs, then the error.
    EXPECT_EQ(consoleLines().size(), 2u);  // the URL list, then the error
  }
  EXPECT_EQ(contentOf(copyPath("a.txt")), "new");  // the size read failed after the copy
}

TEST_F(ChooserTest, AFileWithoutASizeIsAnsweredWithSizeZero) {
  choose(optionsWith({"success"}));
  auto picker = shownPicker();
  // A missing size is answered as 0, not treated as an error.
  NSFileManager::defaultManager().omitNextFileSize();
  picker->userPicks({document("a.txt", "abc")});
  ASSERT_TRUE(waitForAnswers(1));
  auto result = resultOf(answers[0]);
  EXPECT_EQ(result->get(ChooseFileResult::size), objc::Value(std::int64_t{0}));
  EXPECT_EQ(result->get(ChooseFileResult::path), "file://" + copyPath("a.txt"));
}

TEST_F(ChooserTest, PickingTheCopyItselfKeepsItAndAnswersIt) {
  std::ofstream(copyPath("kept.txt")) << "the user's only copy";
  choose(optionsWith({"success"}));
  auto picker = shownPicker();
  // The pick is the copy's own path, so removing it before copying would destroy the file.
  picker->userPicks({NSURL::fileURLWithPath(copyPath("kept.txt"))});
  ASSERT_TRUE(waitForAnswers(1));
  auto result = resultOf(answers[0]);
  EXPECT_EQ(result->get(ChooseFileResult::path), "file://" + copyPath("kept.txt"));
  // 20 is the length of "the user's only copy".
  EXPECT_EQ(result->get(ChooseFileResult::size), objc::Value(std::int64_t{20}));
  EXPECT_EQ(contentOf(copyPath("kept.txt")), "the user's only copy");
}

TEST_F(ChooserTest, SecurityScopedAccessIsStoppedOnlyWhenItWasGranted) {
  for (bool granted : {true, false}) {
    SCOPED_TRACE(granted ? "granted" : "refused");
    std::string name = granted ? "granted.txt" : "refused.txt";
    auto picked = document(name, "data");
    if (!granted)
      foundation::SecurityScopedAccess::refuse(*picked);
    choose(optionsWith({"success"}));
    shownPicker()->userPicks({picked});
    ASSERT_TRUE(
        pumpUntil([&] { return foundation::SecurityScopedAccess::startCount(*picked) == 1; }));
    pumpUntilIdle();
    // Stop is called only to balance a start that was granted.
    EXPECT_EQ(foundation::SecurityScopedAccess::stopCount(*picked), granted ? 1 : 0);
    EXPECT_EQ(contentOf(copyPath(name)), "data");  // the copy is attempted either way
  }
  // One success for each case, since the copy goes ahead even without access.
  EXPECT_EQ(answers.size(), 2u);
}

TEST_F(ChooserTest, NamesThatLeadOutOfTheTemporaryFolderAreRefusedAndNothingIsTouched) {
  // The temporary folder sits inside the test's folder, beside outside.txt; an earlier copy
  // lies inside it. None of these names may remove or write anything.
  std::ofstream(copyPath("kept.txt")) << "kept";
  fs::create_directories(temporary / "sub");
  const std::string tmpURL = NSURL::fileURLWithPath(temporary.string())->absoluteString();
  struct Case {
    std::shared_ptr<NSURL> url;
    const char* shownName;
  };
  // Each name ends in "..", ".", "/", nothing (the https URL) or an encoded NUL, which the message
  // shows as backslash-zero.
  const Case cases[] = {
      {NSURL::fileURLWithPath((temporary / "sub" / "..").string()), ".."},
      {NSURL::fileURLWithPath((docs / ".").string()), "."},
      {NSURL::fileURLWithPath("/"), "/"},
      {NSURL::URLWithString("https://example.com"), ""},
      {NSURL::URLWithString("file:///docs/a%00b"), "a\\0b"},
  };
  for (const Case& c : cases) {
    // URLWithString can give null; the assert keeps the loop from using it.
    ASSERT_TRUE(c.url);
    SCOPED_TRACE(c.url->absoluteString());
    console->clear();
    choose(optionsWith({"success", "complete"}));
    shownPicker()->userPicks({c.url});
    pumpUntilIdle();
    EXPECT_TRUE(answers.empty());
    EXPECT_EQ(copyErrorLines(),
              std::vector<std::string>{
                  std::string("Error getting file size: The document’s name “") + c.shownName +
                  "” does not name a file inside the temporary folder."});
  }
  EXPECT_EQ(contentOf(outsideFile), "outside");
  EXPECT_EQ(contentOf(copyPath("kept.txt")), "kept");
  EXPECT_TRUE(fs::is_directory(temporary / "sub"));
  EXPECT_TRUE(fs::exists(docs));
  // Only kept.txt and sub may be in tmp/: nothing was created or removed.
  int entries = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(temporary))
    ++entries;
  EXPECT_EQ(entries, 2);
}

TEST_F(ChooserTest, NativeCodeThroughTheObjectRuntime) {
  // The class property.
  objc::sendClass("NativeCode", "setCurrentViewController:", shown);
  EXPECT_EQ(objc::sendClass("NativeCode", "currentViewController").as<uikit::UIViewController>(),
            shown);
  // A string where a view controller is expected is refused with a TypeError.
  EXPECT_THROW(objc::sendClass("NativeCode", "setCurrentViewController:", "view"), objc::TypeError);

  // The block receives the path as text, and the size.
  objc::Array received;
  auto block = objc::Block::make([&](objc::Args args) {
    received.assign(args.begin(), args.end());
    return objc::Value();
  });
  objc::sendClass("NativeCode", "openFilePicker:", block);
  shownPicker()->userPicks({document("a.txt", "abcd")});
  ASSERT_TRUE(pumpUntil([&] { return !received.empty(); }));
  EXPECT_EQ(received, (objc::Array{objc::Value(copyPath("a.txt")), objc::Value(std::int64_t{4})}));

  // With no view controller: nil and 0 at once, and no picker.
  received.clear();
  NativeCode::setCurrentViewController(nullptr);
  objc::sendClass("NativeCode", "openFilePicker:", block);
  // With no view controller, the block is answered at once, with no pumping: nil and 0.
  EXPECT_EQ(received, (objc::Array{objc::Value(), objc::Value(std::int64_t{0})}));
  // A nil block is refused rather than ignored.
  EXPECT_THROW(objc::sendClass("NativeCode", "openFilePicker:", nullptr), objc::ArgumentError);
}

TEST_F(ChooserTest, ThePickerDelegateReadsOnlyTheURLsItUses) {
  choose(optionsWith({"success"}));
  auto picker = shownPicker();
  objc::Id delegate = delegateOf(picker);
  // The picker argument is not used, so a value of another kind there does not matter.
  objc::send(delegate, "documentPicker:didPickDocumentsAtURLs:", "not a picker",
             objc::Array{document("a.txt", "abc")});
  ASSERT_TRUE(waitForAnswers(1));
  EXPECT_EQ(resultOf(answers[0])->get(ChooseFileResult::size), objc::Value(std::int64_t{3}));
  // A bare string, and an array of strings instead of URLs, are both refused with ArgumentError.
  for (const objc::Value& urls :
       {objc::Value("file:///a.txt"), objc::Value(objc::Array{objc::Value("file:///a.txt")})}) {
    SCOPED_TRACE(urls.describe());
    EXPECT_THROW(objc::send(delegate, "documentPicker:didPickDocumentsAtURLs:", picker, urls),
                 objc::ArgumentError);
  }
  // Cancelling returns nil, even with 42 as the picker.
  EXPECT_TRUE(objc::send(delegate, "documentPickerWasCancelled:", 42).isNil());
  pumpUntilIdle();
  // Still one answer: the refused calls and the cancel answered nothing.
  EXPECT_EQ(answers.size(), 1u);
}

}  // namespace
}  // namespace sieveport::testing
