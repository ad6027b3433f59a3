/*
 * Tests NSFileManager against real files in a fresh scratch folder per test, which the fixture
 * also installs as the manager's temporary directory. Covers copying files, folders and links,
 * removing, reading contents and resource values, the Cocoa errors and sentences each failure
 * gives, and the control face that fails or alters the next call of a kind. TearDown clears the
 * control settings before deleting the folder, since the default manager is shared by every test.
 */
#include "platform/foundation/file_manager.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <random>

namespace foundation {
namespace {

namespace fs = std::filesystem;

std::string contentsOf(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  // A missing or unreadable file gives an empty string rather than an error.
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const fs::path& path, std::string_view contents) {
  // The temporary stream is flushed and closed at the end of the statement, so the file is
  // complete before the test goes on.
  std::ofstream(path, std::ios::binary) << contents;
}

// Each test works in a scratch folder of its own, which is also the temporary folder.
class NSFileManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "fm-test-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, so pattern then holds the created folder's path; a
    // failed ASSERT ends SetUp early.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    scratch_ = pattern;
    manager().setTemporaryDirectory(scratch_);
  }
  void TearDown() override {
    // Reset first so no chosen folder or armed failure leaks into the next test, even if removing
    // the folder fails.
    manager().resetControl();
    fs::remove_all(scratch_);
  }

  static NSFileManager& manager() { return NSFileManager::defaultManager(); }
  std::shared_ptr<NSURL> url(std::string_view name) const {
    return NSURL::fileURLWithPath((scratch_ / name).string());
  }

  fs::path scratch_;
};

// After resetControl the manager falls back to a folder of its own directly under the system temp
// path, readable only by the owner, and hands back the same folder on later calls.
TEST_F(NSFileManagerTest, TemporaryDirectoryIsTheChosenFolderOrAPrivateOneOfThisProcess) {
  auto chosen = manager().temporaryDirectory();
  EXPECT_EQ(chosen->path(), scratch_.string());
  EXPECT_TRUE(chosen->hasDirectoryPath());

  manager().resetControl();
  auto byDefault = manager().temporaryDirectory();
  EXPECT_TRUE(byDefault->isFileURL());
  EXPECT_TRUE(byDefault->hasDirectoryPath());
  EXPECT_EQ(fs::path(byDefault->path()).parent_path(), fs::temp_directory_path());
  EXPECT_TRUE(fs::is_directory(byDefault->path()));
  EXPECT_EQ(fs::status(byDefault->path()).permissions() & fs::perms::all, fs::perms::owner_all);
  EXPECT_TRUE(manager().temporaryDirectory()->isEqual(*byDefault));
}

TEST_F(NSFileManagerTest, CopiesEveryByteAndThePermissions) {
  // Just over 3 MiB of seeded pseudo-random bytes, so any byte value can occur and the length is
  // not a round size.
  std::string payload(3 * 1024 * 1024 + 17, '\0');
  std::mt19937 random(7);
  for (char& c : payload)
    c = static_cast<char>(random());
  writeFile(scratch_ / "big.bin", payload);
  // An unusual read-and-execute-only mode, which the copy must carry over exactly.
  fs::permissions(scratch_ / "big.bin", fs::perms::owner_read | fs::perms::owner_exec);
  writeFile(scratch_ / "empty", "");

  auto destination = manager().temporaryDirectory()->URLByAppendingPathComponent("copy of big");
  EXPECT_EQ(manager().copyItemAtURL(url("big.bin"), destination), nullptr);
  EXPECT_EQ(contentsOf(destination->path()), payload);
  EXPECT_EQ(fs::status(destination->path()).permissions(),
            fs::perms::owner_read | fs::perms::owner_exec);

  // A zero-length source must still produce a file, with nothing in it.
  EXPECT_EQ(manager().copyItemAtURL(url("empty"), url("empty copy")), nullptr);
  EXPECT_TRUE(manager().fileExistsAtPath((scratch_ / "empty copy").string()));
  EXPECT_EQ(contentsOf(scratch_ / "empty copy"), "");
}

// The link's relative target must be copied as written, not followed and replaced by a copy of the
// file.
TEST_F(NSFileManagerTest, CopiesDirectoriesWithTheirContentsAndLinksAsLinks) {
  fs::create_directories(scratch_ / "tree/inner");
  writeFile(scratch_ / "tree/inner/a.txt", "a");
  fs::create_symlink("inner/a.txt", scratch_ / "tree/link");
  EXPECT_EQ(manager().copyItemAtURL(url("tree"), url("tree2")), nullptr);
  EXPECT_EQ(contentsOf(scratch_ / "tree2/inner/a.txt"), "a");
  EXPECT_TRUE(fs::is_symlink(scratch_ / "tree2/link"));
  EXPECT_EQ(fs::read_symlink(scratch_ / "tree2/link"), "inner/a.txt");
}

// Each case must fail in the Cocoa domain with its own code and exact sentence; an existing
// destination is reported with the name of the folder it is in, here the scratch folder. A nil
// source or a non-file URL both count as an unsupported URL type.
TEST_F(NSFileManagerTest, CopyFailsLikeThePlatformAndLeavesTheDestinationAlone) {
  writeFile(scratch_ / "doc.pdf", "new");
  writeFile(scratch_ / "taken.pdf", "old");
  struct Case {
    std::shared_ptr<NSURL> from, to;
    std::int64_t code;
    std::string description;
  } cases[] = {
      {url("doc.pdf"), url("taken.pdf"), NSFileWriteFileExistsError,
       "\u201Cdoc.pdf\u201D couldn\u2019t be copied to \u201C" + scratch_.filename().string() +
           "\u201D because an item with the same name already exists."},
      {url("missing.pdf"), url("x.pdf"), NSFileReadNoSuchFileError,
       "The file \u201Cmissing.pdf\u201D couldn\u2019t be opened because there is no such file."},
      {url("doc.pdf"), url("no-folder/doc.pdf"), NSFileNoSuchFileError,
       "\u201Cdoc.pdf\u201D couldn\u2019t be copied because the folder \u201Cno-folder\u201D "
       "doesn\u2019t exist."},
      {NSURL::URLWithString("https://x.com/doc.pdf"), url("y.pdf"),
       NSFileReadUnsupportedSchemeError,
       "The file couldn\u2019t be opened because the specified URL type isn\u2019t supported."},
      {nullptr, url("z.pdf"), NSFileReadUnsupportedSchemeError,
       "The file couldn\u2019t be opened because the specified URL type isn\u2019t supported."},
  };
  for (const auto& c : cases) {
    Error error = manager().copyItemAtURL(c.from, c.to);
    ASSERT_NE(error, nullptr) << c.description;
    EXPECT_EQ(error->domain(), "NSCocoaErrorDomain");
    EXPECT_EQ(error->code(), c.code);
    EXPECT_EQ(error->localizedDescription(), c.description);
  }
  // The failed copies must not touch an existing destination nor create one.
  EXPECT_EQ(contentsOf(scratch_ / "taken.pdf"), "old");
  EXPECT_FALSE(fs::exists(scratch_ / "x.pdf"));
}

// Removing a folder takes everything inside it; removing a path that is gone fails with
// NoSuchFile, the path under NSFilePathErrorKey and an underlying POSIX ENOENT error.
TEST_F(NSFileManagerTest, RemovesFilesAndWholeDirectories) {
  writeFile(scratch_ / "f", "x");
  fs::create_directories(scratch_ / "d/e");
  writeFile(scratch_ / "d/e/g", "y");
  EXPECT_EQ(manager().removeItemAtURL(url("f")), nullptr);
  EXPECT_EQ(manager().removeItemAtURL(url("d")), nullptr);
  EXPECT_FALSE(manager().fileExistsAtPath((scratch_ / "f").string()));
  EXPECT_FALSE(manager().fileExistsAtPath((scratch_ / "d").string()));

  Error missing = manager().removeItemAtURL(url("f"));
  ASSERT_NE(missing, nullptr);
  EXPECT_EQ(missing->code(), NSFileNoSuchFileError);
  EXPECT_EQ(missing->localizedDescription(),
            "\u201Cf\u201D couldn\u2019t be removed because it doesn\u2019t exist.");
  EXPECT_EQ(missing->userInfo().get(NSFilePathErrorKey), objc::Value((scratch_ / "f").string()));
  auto underlying = missing->userInfo().get(NSUnderlyingErrorKey).as<NSError>();
  ASSERT_TRUE(underlying);
  EXPECT_EQ(underlying->domain(), "NSPOSIXErrorDomain");
  EXPECT_EQ(underlying->code(), ENOENT);
}

TEST_F(NSFileManagerTest, ContentsAtPathGivesEveryByteOrNone) {
  // Contains a NUL and a newline, so reading must not stop at either.
  std::string bytes("a\0b\nc", 5);
  writeFile(scratch_ / "data.bin", bytes);
  EXPECT_EQ(manager().contentsAtPath(scratch_ / "data.bin"), bytes);
  EXPECT_EQ(manager().contentsAtPath(scratch_ / "missing"), std::nullopt);
  // A missing path and a folder both give nullopt.
  EXPECT_EQ(manager().contentsAtPath(scratch_), std::nullopt);  // a folder has no contents
}

// Unknown keys are left out of the result, the size comes back as a signed integer, a folder has
// no size entry, and a missing file fails with NoSuchFile.
TEST_F(NSFileManagerTest, ResourceValuesGiveTheSizeOfFilesOnly) {
  writeFile(scratch_ / "five.txt", "12345");
  auto file = manager().resourceValuesForKeys(
      url("five.txt"), {NSURLFileSizeKey, NSURLIsDirectoryKey, NSURLNameKey, "NSURLUnknownKey"});
  ASSERT_TRUE(file);
  EXPECT_EQ(*file,
            (objc::Dictionary{
                {NSURLFileSizeKey, 5}, {NSURLIsDirectoryKey, false}, {NSURLNameKey, "five.txt"}}));
  EXPECT_EQ(file->get(NSURLFileSizeKey).kind(), objc::Kind::Signed);

  auto directory = manager().resourceValuesForKeys(manager().temporaryDirectory(),
                                                   {NSURLFileSizeKey, NSURLIsDirectoryKey});
  ASSERT_TRUE(directory);
  EXPECT_FALSE(directory->contains(NSURLFileSizeKey));
  EXPECT_EQ(directory->get(NSURLIsDirectoryKey), objc::Value(true));

  auto missing = manager().resourceValuesForKeys(url("gone.txt"), {NSURLFileSizeKey});
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error->code(), NSFileReadNoSuchFileError);
}

// Each armed failure is taken by the next call of its kind only: the failed copy creates nothing,
// the failed remove leaves the file, and the call after succeeds.
TEST_F(NSFileManagerTest, ControlFaceFailsTheNextCallOfEachKindOnce) {
  writeFile(scratch_ / "a", "abc");
  Error diskFull = NSError::make(NSCocoaErrorDomain, NSFileWriteOutOfSpaceError, "Disk full");

  manager().failNextCopy(diskFull);
  EXPECT_EQ(manager().copyItemAtURL(url("a"), url("b")), diskFull);
  EXPECT_FALSE(fs::exists(scratch_ / "b"));
  EXPECT_EQ(manager().copyItemAtURL(url("a"), url("b")), nullptr);

  manager().failNextRemove(diskFull);
  EXPECT_EQ(manager().removeItemAtURL(url("b")), diskFull);
  EXPECT_TRUE(fs::exists(scratch_ / "b"));
  EXPECT_EQ(manager().removeItemAtURL(url("b")), nullptr);

  manager().failNextResourceRead(diskFull);
  EXPECT_EQ(manager().resourceValuesForKeys(url("a"), {NSURLFileSizeKey}).error, diskFull);
  // Drops the size from the next result only; with no other key asked, that result is an empty
  // dictionary.
  manager().omitNextFileSize();
  auto withoutSize = manager().resourceValuesForKeys(url("a"), {NSURLFileSizeKey});
  ASSERT_TRUE(withoutSize);
  EXPECT_TRUE(withoutSize->empty());
  EXPECT_EQ(manager().resourceValuesForKeys(url("a"), {NSURLFileSizeKey})->get(NSURLFileSizeKey),
            objc::Value(3));
}

}  // namespace
}  // namespace foundation
