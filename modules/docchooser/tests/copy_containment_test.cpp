// What a copy may put in the temporary folder: never a link, never a half copy, never a folder
// copied into itself; links in a pick are followed to the bytes they name.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "modules/docchooser/tests/chooser_fixture.h"
#include "platform/foundation/file_manager.h"

namespace sieveport::testing {
namespace {

namespace fs = std::filesystem;
using foundation::NSURL;

// Relative paths of every entry under `folder`. The iterator does not descend into linked folders,
// so a link shows up as a single entry; this serves as a before/after snapshot of tmp/.
std::set<std::string> entriesUnder(const fs::path& folder) {
  std::set<std::string> entries;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    entries.insert(fs::relative(entry.path(), folder).string());
  return entries;
}

// Checks each entry itself, not what it points to, so any link left in a copy is reported.
std::vector<std::string> linksUnder(const fs::path& folder) {
  std::vector<std::string> links;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.is_symlink())
      links.push_back(entry.path().string());
  }
  return links;
}

class CopyContainmentTest : public ChooserTest {
 protected:
  // Picks `url` in a new choice and lets everything that follows run.
  void pick(const std::shared_ptr<NSURL>& url) {
    // With both success and complete registered, a good pick gives two answers, and answers[0] is
    // the success result.
    choose(optionsWith({"success", "complete"}));
    shownPicker()->userPicks({url});
    // Lets the copy and its callbacks finish, so answers and the console are final before anything
    // is checked.
    pumpUntilIdle();
  }
  std::shared_ptr<NSURL> at(const fs::path& path) const {
    return NSURL::fileURLWithPath(path.string());
  }
  // A failed copy: no answer, one copy error naming the cause, nothing in the temporary folder
  // but what was there before.
  void expectRefused(const std::string& cause, const std::set<std::string>& before) {
    // A refusal calls neither success nor complete.
    EXPECT_TRUE(answers.empty());
    auto errors = copyErrorLines();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(cause), std::string::npos) << errors[0];
    // tmp/ must hold exactly the same entries as before, so even a partial copy counts as a
    // failure.
    EXPECT_EQ(entriesUnder(temporary), before);
  }
};

TEST_F(CopyContainmentTest, PickedLinksAreCopiedAsTheBytesTheyName) {
  // The user's file, 16 bytes; the temporary folder and docs/ are siblings, so a relative link
  // copied as a link would resolve to something else, or to nothing.
  fs::path target = document("target.txt", "the user's bytes", "store")->path();
  // This link is relative to docs/; copied as a link into tmp/ it would point at
  // tmp/store/target.txt, which does not exist.
  fs::create_symlink("store/target.txt", docs / "relative.txt");
  fs::create_symlink(target, docs / "absolute.txt");
  // Two hops: chain.txt leads to relative.txt, which leads to store/target.txt.
  fs::create_symlink("relative.txt", docs / "chain.txt");
  // Resolved from docs/, this reaches root/outside.txt, which holds 7 bytes.
  fs::create_symlink("../outside.txt", docs / "up.txt");
  struct Case {
    const char* name;
    std::int64_t size;
    const char* bytes;
  };
  // 16 is the length of "the user's bytes" and 7 the length of "outside".
  const Case cases[] = {{"relative.txt", 16, "the user's bytes"},
                        {"absolute.txt", 16, "the user's bytes"},
                        {"chain.txt", 16, "the user's bytes"},
                        {"up.txt", 7, "outside"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared for each case so that answers[0] belongs to this pick.
    answers.clear();
    pick(at(docs / c.name));
    ASSERT_EQ(answers.size(), 2u);
    auto result = resultOf(answers[0]);
    EXPECT_EQ(result->get(ChooseFileResult::size), objc::Value(c.size));
    // The copy keeps the link's name, not the target's: chain.txt is copied to tmp/chain.txt.
    EXPECT_EQ(result->get(ChooseFileResult::path), "file://" + copyPath(c.name));
    // symlink_status does not follow links, so this holds only when the copy is a real file.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(copyPath(c.name))));
    EXPECT_EQ(contentOf(copyPath(c.name)), c.bytes);
  }
  // The target is unchanged, so nothing was written through the links.
  EXPECT_EQ(contentOf(target), "the user's bytes");
  EXPECT_TRUE(copyErrorLines().empty());
}

TEST_F(CopyContainmentTest, LinksInsideAPickedFolderAreCopiedAsWhatTheyName) {
  document("target.txt", "the user's bytes", "store");
  document("photo.txt", "photo", "album");
  fs::create_symlink("../store/target.txt", docs / "album" / "relative.txt");
  fs::create_symlink(docs / "store" / "target.txt", docs / "album" / "absolute.txt");
  // A link to a folder; its copy must become a real folder holding target.txt.
  fs::create_symlink("../store", docs / "album" / "shelf");  // a folder behind a link
  // The pick itself is a link, and the answer must use the link's name, not "album".
  fs::create_symlink(docs / "album", docs / "album-link");   // the pick itself is a link
  pick(at(docs / "album-link"));
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_EQ(resultOf(answers[0])->get(ChooseFileResult::path), "file://" + copyPath("album-link"));
  // No link may remain anywhere in the copy, including the linked folder shelf.
  EXPECT_EQ(linksUnder(temporary), std::vector<std::string>{});
  fs::path copy = temporary / "album-link";
  EXPECT_EQ(contentOf(copy / "photo.txt"), "photo");
  EXPECT_EQ(contentOf(copy / "relative.txt"), "the user's bytes");
  EXPECT_EQ(contentOf(copy / "absolute.txt"), "the user's bytes");
  EXPECT_EQ(contentOf(copy / "shelf" / "target.txt"), "the user's bytes");
}

TEST_F(CopyContainmentTest, AnUnusableLinkOrItemIsAFailedCopyThatLeavesNothing) {
  fs::create_symlink("missing.txt", docs / "gone.txt");
  document("ok.txt", "fine", "broken");
  fs::create_symlink("nowhere", docs / "broken" / "z-gone");
  document("ok.txt", "fine", "loop");
  // ".." resolved from docs/loop is docs/, which holds loop itself, so following it would never
  // end.
  fs::create_symlink("..", docs / "loop" / "back");
  document("a.txt", "a", "mixed");
  document("b.txt", "b", "mixed");
  // A named pipe is neither a file nor a folder; mixed also holds real files, so the copy must
  // fail part way and leave nothing behind.
  ASSERT_EQ(::mkfifo((docs / "mixed" / "pipe").c_str(), 0600), 0);
  ASSERT_EQ(::mkfifo((docs / "lonely-pipe").c_str(), 0600), 0);
  // gone.txt fails, so this earlier copy under the same name must survive, as checked at the end.
  std::ofstream(copyPath("gone.txt")) << "earlier";  // a failed pick keeps the earlier copy
  struct Case {
    const char* name;
    std::string cause;
  };
  // Causes are matched as substrings, so some list only the start of the message.
  const Case cases[] = {
      {"gone.txt", "The link \u201Cgone.txt\u201D leads to nothing that can be copied"},
      {"broken", "The link \u201Cz-gone\u201D leads to nothing that can be copied"},
      {"loop", "The link \u201Cback\u201D leads back into the folder"},
      {"mixed", "The document \u201Cpipe\u201D is neither a file nor a folder."},
      {"lonely-pipe", "The document \u201Clonely-pipe\u201D is neither a file nor a folder."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared so that copyErrorLines sees only this case's error.
    console->clear();
    std::set<std::string> before = entriesUnder(temporary);
    pick(at(docs / c.name));
    expectRefused(c.cause, before);
  }
  EXPECT_EQ(contentOf(copyPath("gone.txt")), "earlier");
}

TEST_F(CopyContainmentTest, AFolderCopyThatFailsPartWayIsRemoved) {
  document("first.txt", "1", "two");
  document("second.txt", "2", "two");
  choose(optionsWith({"success", "complete"}));
  auto picker = shownPicker();
  // Queued after the picker is shown and before the pick, so it hits this folder's copy.
  foundation::NSFileManager::defaultManager().failNextCopy(
      foundation::NSError::make("NSCocoaErrorDomain", 640, "No space."));
  picker->userPicks({at(docs / "two")});
  pumpUntilIdle();
  // tmp/ was empty, so any partly copied folder must have been removed.
  expectRefused("No space.", {});
}

TEST_F(CopyContainmentTest, ALinkLeftUnderTheCopysNameIsReplacedNotFollowed) {
  auto picked = document("a.txt", "new bytes");
  struct Case {
    const char* leftover;
    fs::path target;
  };
  // Each leftover is a link where the copy goes; writing through it would damage its target,
  // including the picked file itself.
  const Case cases[] = {{"a dangling link", temporary / "nothing-here"},
                        {"a link to the picked document", picked->path()},
                        {"a link to a file outside", outsideFile}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.leftover);
    answers.clear();
    // Removes the previous case's copy so that only this case's link sits under the name.
    fs::remove(copyPath("a.txt"));
    fs::create_symlink(c.target, copyPath("a.txt"));
    pick(picked);
    ASSERT_EQ(answers.size(), 2u);
    // 9 is the length of "new bytes".
    EXPECT_EQ(resultOf(answers[0])->get(ChooseFileResult::size), objc::Value(std::int64_t{9}));
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(copyPath("a.txt"))));
    EXPECT_EQ(contentOf(copyPath("a.txt")), "new bytes");
  }
  EXPECT_EQ(contentOf(picked->path()), "new bytes");
  // Neither the picked file nor outside.txt was written through a leftover link.
  EXPECT_EQ(contentOf(outsideFile), "outside");
  EXPECT_TRUE(copyErrorLines().empty());
}

TEST_F(CopyContainmentTest, AFolderHoldingTheTemporaryFolderIsRefusedBeforeAnythingIsWritten) {
  // The test's folder holds tmp/; an earlier copy under its name must survive the refusal.
  std::ofstream(copyPath(root.filename().string())) << "earlier";
  fs::create_directories(docs / "jump");
  // Picking docs/jump reaches root, and so tmp/, only through this link.
  fs::create_symlink(root, docs / "jump" / "up");  // reaches the temporary folder through a link
  struct Case {
    fs::path picked;
    std::string cause;
  };
  // The refusal names the folder that holds tmp/: root itself, tmp when it is picked, or the link
  // "up".
  const Case cases[] = {
      {root, "The folder \u201C" + root.filename().string() +
                 "\u201D holds the temporary folder and cannot be copied into it."},
      {temporary, "The folder \u201Ctmp\u201D holds the temporary folder"},
      {docs / "jump", "The folder \u201Cup\u201D holds the temporary folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.picked.string());
    console->clear();
    std::set<std::string> before = entriesUnder(temporary);
    pick(at(c.picked));
    expectRefused(c.cause, before);
  }
  // The refusal happens before any removal, so the earlier copy is kept.
  EXPECT_EQ(contentOf(copyPath(root.filename().string())), "earlier");
}

}  // namespace
}  // namespace sieveport::testing
