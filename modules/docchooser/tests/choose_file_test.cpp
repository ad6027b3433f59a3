// The script's view of a choice: which functions receive what, when, and on which thread.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "modules/docchooser/choose_file.h"
#include "modules/docchooser/chooser_state.h"
#include "modules/docchooser/file_picker_delegate.h"
#include "modules/docchooser/tests/chooser_fixture.h"
#include "platform/foundation/log.h"
#include "platform/objc/argument_error.h"
#include "platform/objc/runtime.h"

namespace sieveport::testing {
namespace {

using Picker = uikit::UIDocumentPickerViewController;

void expectResult(const Answer& answer, std::int64_t size, const std::string& path) {
  ASSERT_EQ(answer.values.size(), 1u) << answer.function;
  auto result = answer.values[0].as<ChooseFileResult>();
  ASSERT_TRUE(result) << answer.function;
  EXPECT_EQ(result->get(ChooseFileResult::size), objc::Value(size));
  EXPECT_EQ(result->get(ChooseFileResult::path), path);
  EXPECT_EQ(result->get(ChooseFileResult::name), "");
  EXPECT_EQ(result->get(ChooseFileResult::thumbPath), std::nullopt);
}

TEST_F(ChooserTest, APickIsCopiedAndAnsweredThroughSuccessThenCompleteWithOneRecord) {
  const std::string content("report\0bytes\xff\n", 14);
  auto report = document("report.pdf", content);
  objc::Id options = optionsWith({"success", "fail", "complete"});
  // The host calls on a thread of its own; the picker is shown on the main thread.
  testing_support::runOnOtherThread([&] { choose(options); });
  auto picker = shownPicker();
  ASSERT_TRUE(picker);
  EXPECT_EQ(picker->documentTypes(), std::vector<std::string>{"public.data"});
  EXPECT_EQ(picker->documentPickerMode(), uikit::UIDocumentPickerModeOpen);
  EXPECT_EQ(picker->modalPresentationStyle(), uikit::UIModalPresentationFormSheet);
  EXPECT_FALSE(picker->allowsMultipleSelection());

  picker->userPicks({report});
  ASSERT_TRUE(waitForAnswers(2));
  pumpUntilIdle();

  ASSERT_EQ(answers.size(), 2u);
  EXPECT_EQ(answers[0].function, "success");
  EXPECT_EQ(answers[1].function, "complete");
  expectResult(answers[0], 14, "file://" + copyPath("report.pdf"));
  EXPECT_EQ(resultOf(answers[0]), resultOf(answers[1]));  // the very same record
  EXPECT_TRUE(answers[0].onMainThread && answers[1].onMainThread);
  EXPECT_EQ(contentOf(copyPath("report.pdf")), content);
  EXPECT_EQ(contentOf(report->path()), content);  // the picked document stays
  EXPECT_EQ(scriptFunction("fail")->callCount(), 0u);

  // The URL list, then the copy's path.
  auto lines = consoleLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find(report->absoluteString()), std::string::npos) << lines[0];
  EXPECT_EQ(lines[1], copyPath("report.pdf"));
}

TEST_F(ChooserTest, OnlyCompleteGivenReceivesTheRecord) {
  choose(optionsWith({"complete"}));
  shownPicker()->userPicks({document("a.txt", "abc")});
  ASSERT_TRUE(waitForAnswers(1));
  pump();
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].function, "complete");
  expectResult(answers[0], 3, "file://" + copyPath("a.txt"));
}

TEST_F(ChooserTest, AnEmptyPickAnswersSizeZeroAndABarePathOnTheMainThread) {
  choose(optionsWith({"success", "fail", "complete"}));
  shownPicker()->userPicks({});
  ASSERT_TRUE(waitForAnswers(2));
  for (const Answer& answer : answers) {
    expectResult(answer, 0, "file://");
    EXPECT_TRUE(answer.onMainThread);
  }
  EXPECT_EQ(answers[0].function, "success");
  EXPECT_TRUE(std::filesystem::is_empty(temporary));
}

TEST_F(ChooserTest, WithNoViewControllerTheAnswerComesAtOnceOnTheCallingThread) {
  host::PlatformControl::setActiveViewController(nullptr);
  objc::Id options = optionsWith({"success", "complete"});
  std::thread::id caller;
  std::size_t answeredBeforeReturn = 0;
  testing_support::runOnOtherThread([&] {
    caller = std::this_thread::get_id();
    choose(options);
    answeredBeforeReturn = answers.size();
  });
  EXPECT_EQ(answeredBeforeReturn, 2u);
  for (const Answer& answer : answers)
    expectResult(answer, 0, "file://");
  EXPECT_EQ(scriptFunction("success")->calls().at(0).thread, caller);
  pump();
  EXPECT_EQ(shown->presentedViewController(), nullptr);  // no picker was made
}

TEST_F(ChooserTest, ACancelAnswersNothingAndLogsNothing) {
  choose(optionsWith({"success", "fail", "complete"}));
  shownPicker()->userCancels();
  pumpUntilIdle();
  EXPECT_TRUE(answers.empty());
  EXPECT_TRUE(consoleLines().empty());
}

TEST_F(ChooserTest, ANameWithSpacesIsKeptAsItIsInThePath) {
  choose(optionsWith({"success"}));
  shownPicker()->userPicks({document("my report (final) 2.pdf", "x")});
  ASSERT_TRUE(waitForAnswers(1));
  expectResult(answers[0], 1, "file://" + copyPath("my report (final) 2.pdf"));
}

TEST_F(ChooserTest, NamesWithCharactersURLsEscapeAreCopiedAndAnsweredAsTheyAre) {
  const std::string names[] = {
      "100% done.txt", "a#b?c;d.txt", "x%2Fy.txt", "caf\u00e9 \u00fcber.txt",
      "..hidden",      "...",         "report."};
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    answers.clear();
    choose(optionsWith({"success"}));
    shownPicker()->userPicks({document(name, name)});
    ASSERT_TRUE(waitForAnswers(1));
    expectResult(answers[0], static_cast<std::int64_t>(name.size()), "file://" + copyPath(name));
    EXPECT_EQ(contentOf(copyPath(name)), name);
  }
  EXPECT_TRUE(copyErrorLines().empty());
}

TEST_F(ChooserTest, AQueuedAnswerOutlivesTheDelegatesReplacement) {
  objc::Id firstOptions = optionsWith({"success"});
  choose(firstOptions);
  auto first = shownPicker();
  auto url = document("a.txt", "abc");
  // The pick is copied; its answer waits for a later turn. A new choice then replaces the
  // stored delegate before that turn comes: the answer still reaches the first choice.
  std::weak_ptr<FilePickerDelegate> firstDelegate = delegateOf(first);
  delegateOf(first)->documentPickerDidPickDocumentsAtURLs(first, {url});
  choose(optionsWith({"complete"}));
  EXPECT_FALSE(firstDelegate.expired());  // held by the queued answer
  ASSERT_TRUE(waitForAnswers(1));
  pumpUntilIdle();
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].function, "success");
  expectResult(answers[0], 3, "file://" + copyPath("a.txt"));
  EXPECT_TRUE(firstDelegate.expired());
}

TEST_F(ChooserTest, ASecondCopyOfTheSameNameReplacesTheFirst) {
  choose(optionsWith({"success"}));
  shownPicker()->userPicks({document("notes.txt", "the first, longer text", "one")});
  ASSERT_TRUE(waitForAnswers(1));
  choose(optionsWith({"success"}));
  shownPicker()->userPicks({document("notes.txt", "second", "two")});
  ASSERT_TRUE(waitForAnswers(2));
  expectResult(answers[1], 6, "file://" + copyPath("notes.txt"));
  EXPECT_EQ(contentOf(copyPath("notes.txt")), "second");
}

TEST_F(ChooserTest, OfSeveralPickedDocumentsOnlyTheFirstIsCopied) {
  choose(optionsWith({"success", "complete"}));
  shownPicker()->userPicks({document("first.txt", "1"), document("second.txt", "22")});
  ASSERT_TRUE(waitForAnswers(2));
  pumpUntilIdle();
  EXPECT_EQ(answers.size(), 2u);
  expectResult(answers[0], 1, "file://" + copyPath("first.txt"));
  EXPECT_FALSE(std::filesystem::exists(copyPath("second.txt")));
}

TEST_F(ChooserTest, AnotherFunctionInTheSlotRunsForTheNextCall) {
  std::vector<std::shared_ptr<ChooseFileOptions>> received;
  setChooseFileFromModule(
      [&](std::shared_ptr<ChooseFileOptions> options) { received.push_back(std::move(options)); });
  choose(optionsWith({"success", "complete"}));
  ASSERT_EQ(received.size(), 1u);
  pump();
  EXPECT_EQ(shown->presentedViewController(), nullptr);  // the default did not run

  // The record carries forwarders to the script's functions.
  answerChoice(*received[0], "/somewhere/x.txt", 5);
  ASSERT_EQ(answers.size(), 2u);
  expectResult(answers[0], 5, "file:///somewhere/x.txt");
  EXPECT_THROW(setChooseFileFromModule(nullptr), std::invalid_argument);
}

TEST_F(ChooserTest, TheAnswerGoesToTheFunctionTheHostSetLast) {
  objc::Id options = optionsWith({"success", "complete"});
  choose(options);
  auto picker = shownPicker();
  auto replacement = host::RecordingScriptCallback::make();
  objc::send(options, "setSuccess:", replacement);
  objc::send(options, "setComplete:", nullptr);
  picker->userPicks({document("a.txt", "a")});
  ASSERT_TRUE(replacement->waitForCalls(1));
  pumpUntilIdle();
  EXPECT_TRUE(answers.empty());
  EXPECT_EQ(
      replacement->calls()[0].values.at(0).as<ChooseFileResult>()->get(ChooseFileResult::path),
      "file://" + copyPath("a.txt"));
}

// A first choice whose picker is on screen, then a second choice made before the user is done
// with the first.
class TwoChoicesTest : public ChooserTest {
 protected:
  void openTwoChoices(const std::vector<std::string>& firstFunctions,
                      const std::vector<std::string>& secondFunctions) {
    objc::Id firstOptions = optionsWith(firstFunctions);
    choose(firstOptions);
    first = shownPicker();
    firstOptionsHeld = firstOptions;
    firstOptions.reset();
    choose(optionsWith(secondFunctions));
    ASSERT_TRUE(pumpUntil([&] { return first->presentedViewController() != nullptr; }));
    second = std::dynamic_pointer_cast<Picker>(first->presentedViewController());
    ASSERT_TRUE(second);
  }

  std::shared_ptr<Picker> first;
  std::shared_ptr<Picker> second;
  std::weak_ptr<objc::Object> firstOptionsHeld;  // the script's options of the first choice
};

TEST_F(TwoChoicesTest, TheSecondPickerGoesOverTheFirstAndBothAreAnswered) {
  foundation::LogCapture log;
  openTwoChoices({"success"}, {"complete"});
  EXPECT_TRUE(log.linesStartingWith("Attempt to present").empty());
  EXPECT_FALSE(firstOptionsHeld.expired());  // the first choice is still open

  second->userPicks({document("b.txt", "bb")});
  ASSERT_TRUE(waitForAnswers(1));
  EXPECT_EQ(answers[0].function, "complete");
  expectResult(answers[0], 2, "file://" + copyPath("b.txt"));
  EXPECT_EQ(shown->presentedViewController(), first);  // the user is back in the first picker

  first->userPicks({document("a.txt", "a")});
  ASSERT_TRUE(waitForAnswers(2));
  EXPECT_EQ(answers[1].function, "success");
  expectResult(answers[1], 1, "file://" + copyPath("a.txt"));
  pumpUntilIdle();
  EXPECT_EQ(answers.size(), 2u);
  EXPECT_TRUE(firstOptionsHeld.expired());  // answered: nothing keeps the first choice now
}

TEST_F(TwoChoicesTest, ACoveredPickerThatIsCancelledLetsItsChoiceGo) {
  openTwoChoices({"success", "complete"}, {"success"});
  second->userCancels();
  pumpUntilIdle();
  EXPECT_FALSE(firstOptionsHeld.expired());
  first->userCancels();
  pumpUntilIdle();
  EXPECT_TRUE(firstOptionsHeld.expired());
  EXPECT_TRUE(answers.empty());
}

// The user reaches only the top picker, so the second call's picker is done first; whatever
// the user does in each, each call is answered once or, after a cancel, not at all, and no
// picker is left on screen.
TEST_F(TwoChoicesTest, EachCallIsAnsweredOnceWhateverTheUserDoesInEachPicker) {
  struct Order {
    bool pickOnTop;
    bool pickUnder;
  };
  const Order orders[] = {{true, true}, {true, false}, {false, true}, {false, false}};
  // The user picks `name` in `picker`, or cancels it.
  auto act = [this](const std::shared_ptr<Picker>& picker, bool pick, const std::string& name,
                    const std::string& content) {
    if (pick)
      picker->userPicks({document(name, content)});
    else
      picker->userCancels();
  };
  for (const Order& order : orders) {
    SCOPED_TRACE(std::string(order.pickOnTop ? "pick" : "cancel") + "/" +
                 (order.pickUnder ? "pick" : "cancel"));
    answers.clear();
    // The first call answers through success, the second through complete.
    openTwoChoices({"success"}, {"complete"});
    EXPECT_THROW(first->userPicks({document("a.txt", "a")}), std::logic_error);
    EXPECT_EQ(first->presentedViewController(), second);

    act(second, order.pickOnTop, "top.txt", "top");
    EXPECT_EQ(shown->presentedViewController(), first);
    pumpUntilIdle();
    act(first, order.pickUnder, "under.txt", "under!");
    EXPECT_EQ(shown->presentedViewController(), nullptr);
    pumpUntilIdle();

    std::vector<std::string> expected;
    if (order.pickOnTop)
      expected.push_back("complete");
    if (order.pickUnder)
      expected.push_back("success");
    std::vector<std::string> got;
    for (const Answer& answer : answers)
      got.push_back(answer.function);
    EXPECT_EQ(got, expected);
    for (const Answer& answer : answers) {
      if (answer.function == "complete")
        expectResult(answer, 3, "file://" + copyPath("top.txt"));
      else
        expectResult(answer, 6, "file://" + copyPath("under.txt"));
    }
    EXPECT_TRUE(firstOptionsHeld.expired());  // nothing keeps the first choice now
  }
}

TEST_F(ChooserTest, CallsFromManyThreadsEachShowAPickerThatStaysAnswerable) {
  constexpr int kThreads = 4;
  constexpr int kCallsEach = 10;
  std::vector<std::weak_ptr<objc::Object>> held;
  std::mutex heldMutex;  // guards held
  testing_support::runOnOtherThread([&] {
    std::vector<std::thread> callers;
    for (int t = 0; t < kThreads; ++t) {
      callers.emplace_back([&] {
        for (int i = 0; i < kCallsEach; ++i) {
          auto options = ChooseFileOptionsJSONObject::make();
          {
            std::lock_guard lock(heldMutex);
            held.push_back(options);
          }
          choose(options);
        }
      });
    }
    for (auto& caller : callers)
      caller.join();
  });
  pumpUntilIdle();
  auto alive = [&] {
    std::size_t count = 0;
    for (const auto& options : held)
      count += options.expired() ? 0 : 1;
    return count;
  };
  EXPECT_EQ(alive(), std::size_t{kThreads * kCallsEach});
  // The pickers lie one over the other; the user cancels them from the top down.
  std::size_t pickers = 0;
  for (;;) {
    std::shared_ptr<uikit::UIViewController> top = shown;
    while (top->presentedViewController())
      top = top->presentedViewController();
    if (top == shown)
      break;
    std::dynamic_pointer_cast<Picker>(top)->userCancels();
    ++pickers;
    pumpUntilIdle();
  }
  EXPECT_EQ(pickers, std::size_t{kThreads * kCallsEach});
  EXPECT_EQ(alive(), 1u);  // the newest picker's delegate is kept, as ever
}

TEST_F(ChooserTest, NoFunctionsOrNoOptionsStillCopyThePick) {
  // Options without functions, no options, and null options alike.
  const objc::Value given[] = {optionsWith({}), objc::Value(), objc::Value(objc::Null{})};
  const char* names[] = {"a.txt", "b.txt", "c.txt"};
  for (std::size_t i = 0; i < std::size(given); ++i) {
    SCOPED_TRACE(names[i]);
    objc::sendClass(kEntry, "s_chooseFileFromModuleByJs:", given[i]);
    shownPicker()->userPicks({document(names[i], "x")});
    pumpUntilIdle();
    EXPECT_TRUE(std::filesystem::exists(copyPath(names[i])));
  }
}

TEST_F(ChooserTest, OptionsOfAnotherKindAreRefusedNamingTheFunctionAndTheArgument) {
  struct Case {
    objc::Value options;
    const char* actual;
  };
  const Case cases[] = {{objc::Value("options"), "a text"},
                        {objc::Value(objc::Dictionary{{"success", "f"}}), "a dictionary"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.actual);
    EXPECT_THAT(
        [&] { objc::sendClass(kEntry, "s_chooseFileFromModuleByJs:", c.options); },
        ::testing::ThrowsMessage<objc::ArgumentError>(::testing::StrEq(
            std::string("chooseFileFromModule: argument 1 (options) must be an object of "
                        "class TsqSDKModulesJxFileChooseChooseFileOptionsJSONObject, not ") +
            c.actual)));
  }
  pump();
  EXPECT_EQ(shown->presentedViewController(), nullptr);  // no choice was made
}

}  // namespace
}  // namespace sieveport::testing
