/*
 * Checks UIDocumentPickerViewController. A user's pick or cancel dismisses that picker at once,
 * while the delegate hears of it on a later main-queue turn. The delegate is held weakly, and the
 * user can act only on a picker that is presented and not covered by another. PickerDelegate is a
 * class registered with the runtime whose methods write each selector, its arguments and whether
 * it ran on the main thread into calls, so checks after pump() see the exact messages sent.
 */
#include "platform/uikit/document_picker.h"

#include <gtest/gtest.h>

#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/dispatch/main_queue.h"
#include "platform/foundation/url.h"
#include "platform/objc/runtime.h"
#include "platform/uikit/tests/uikit_test.h"

namespace uikit::test {
namespace {

using foundation::NSURL;

// One delegate message, as the recording methods write it down.
struct PickerCall {
  std::string selector;
  objc::Array args;
  bool onMainThread = false;
};

// A delegate the runtime knows, writing down what the picker tells it.
class PickerDelegate : public objc::Object {
 public:
  std::string_view className() const override { return "TestDocumentPickerDelegate"; }
  std::vector<PickerCall> calls;
};

// call_once registers the class only on the first call, however many tests run SetUp.
void registerPickerDelegate() {
  static std::once_flag once;
  std::call_once(once, [] {
    // Builds a method for one selector, which appends a call record to the receiver.
    // static_pointer_cast relies on the receiver being a PickerDelegate, the class that reports
    // this class name.
    auto recorder = [](std::string selector) -> objc::Method {
      return [selector](const objc::Id& self, objc::Args args) {
        std::static_pointer_cast<PickerDelegate>(self)->calls.push_back(
            {selector, objc::Array(args.begin(), args.end()), dispatch::isMainThread()});
        return objc::Value();
      };
    };
    // The class answers the two picker selectors and declares UIDocumentPickerDelegate, so the
    // picker can find both methods by name.
    objc::Runtime::shared().registerClass(
        {.name = "TestDocumentPickerDelegate",
         .instanceMethods = {{std::string(kDidPickDocumentsSelector),
                              recorder(std::string(kDidPickDocumentsSelector))},
                             {std::string(kWasCancelledSelector),
                              recorder(std::string(kWasCancelledSelector))}},
         .protocols = {"UIDocumentPickerDelegate"}});
  });
}

class DocumentPickerTest : public UIKitTest {
 protected:
  void SetUp() override {
    UIKitTest::SetUp();
    registerPickerDelegate();
  }

  // A picker with the delegate, presented over `presenter` as a module presents it.
  std::shared_ptr<UIDocumentPickerViewController> presentPicker() {
    auto picker = std::make_shared<UIDocumentPickerViewController>(
        std::vector<std::string>{kUTTypeData}, UIDocumentPickerModeOpen);
    picker->setDelegate(delegate);
    picker->setModalPresentationStyle(UIModalPresentationFormSheet);
    presenter->presentViewController(picker, true);
    return picker;
  }

  // Both are made fresh for each test. The fixture holds delegate's only strong reference, which
  // TheDelegateIsHeldWeakly relies on.
  std::shared_ptr<UIViewController> presenter = std::make_shared<UIViewController>();
  std::shared_ptr<PickerDelegate> delegate = std::make_shared<PickerDelegate>();
};

TEST_F(DocumentPickerTest, APickDismissesThePickerAndReachesTheDelegateOnALaterTurn) {
  auto picker = presentPicker();
  EXPECT_EQ(presenter->presentedViewController(), picker);
  // kUTTypeData is "public.data", and a new picker does not allow multiple selection.
  EXPECT_EQ(picker->documentTypes(), std::vector<std::string>{"public.data"});
  EXPECT_EQ(picker->documentPickerMode(), UIDocumentPickerModeOpen);
  EXPECT_FALSE(picker->allowsMultipleSelection());

  auto first = NSURL::fileURLWithPath("/docs/a report.pdf");
  auto second = NSURL::fileURLWithPath("/docs/b.txt");
  // Dismissal happens inside userPicks; the delegate call waits for the next pump.
  picker->userPicks({first, second});
  EXPECT_EQ(presenter->presentedViewController(), nullptr);
  EXPECT_TRUE(delegate->calls.empty());

  pump();
  ASSERT_EQ(delegate->calls.size(), 1u);
  const PickerCall& call = delegate->calls[0];
  EXPECT_EQ(call.selector, kDidPickDocumentsSelector);
  EXPECT_TRUE(call.onMainThread);
  ASSERT_EQ(call.args.size(), 2u);
  // The arguments are the picker, then an array of the URLs in the order they were picked.
  EXPECT_EQ(call.args[0].as<UIDocumentPickerViewController>(), picker);
  ASSERT_TRUE(call.args[1].isArray());
  ASSERT_EQ(call.args[1].asArray().size(), 2u);
  EXPECT_EQ(call.args[1].asArray()[0].as<NSURL>(), first);
  EXPECT_EQ(call.args[1].asArray()[1].as<NSURL>(), second);
}

TEST_F(DocumentPickerTest, AnEmptyPickAndACancelReachTheDelegateAsSuch) {
  // An empty pick still sends didPick with an empty array, not a cancel.
  presentPicker()->userPicks({});
  pump();
  ASSERT_EQ(delegate->calls.size(), 1u);
  EXPECT_EQ(delegate->calls[0].args.at(1), objc::Value(objc::Array{}));

  auto picker = presentPicker();
  picker->userCancels();
  pump();
  ASSERT_EQ(delegate->calls.size(), 2u);
  EXPECT_EQ(delegate->calls[1].selector, kWasCancelledSelector);
  // A cancel passes only the picker.
  EXPECT_EQ(delegate->calls[1].args, objc::Array{objc::Value(picker)});
  EXPECT_EQ(presenter->presentedViewController(), nullptr);
}

TEST_F(DocumentPickerTest, TheDelegateIsHeldWeakly) {
  auto picker = presentPicker();
  std::weak_ptr<PickerDelegate> watched = delegate;
  // Dropping the fixture's only strong reference expires the delegate, which shows the picker
  // holds it weakly; a later pick then reaches nobody without error.
  delegate.reset();
  EXPECT_TRUE(watched.expired());
  EXPECT_EQ(picker->delegate(), nullptr);
  picker->userPicks({NSURL::fileURLWithPath("/docs/a.txt")});  // reaches nobody
  pump();
}

TEST_F(DocumentPickerTest, TheUserActsOnlyOnAPickerOnScreen) {
  auto never = std::make_shared<UIDocumentPickerViewController>(
      std::vector<std::string>{kUTTypeData}, UIDocumentPickerModeOpen);
  // A picker that was never presented refuses user actions with logic_error.
  EXPECT_THROW(never->userPicks({}), std::logic_error);
  auto shown = presentPicker();
  shown->userCancels();
  // After a cancel the picker is off screen, so a second cancel or a pick throws, and only the
  // first cancel reaches the delegate.
  EXPECT_THROW(shown->userCancels(), std::logic_error);
  EXPECT_THROW(shown->userPicks({}), std::logic_error);
  pump();
  EXPECT_EQ(delegate->calls.size(), 1u);
}

TEST_F(DocumentPickerTest, APickerUnderAnotherIsOutOfReachUntilTheTopOneGoes) {
  auto lower = presentPicker();
  auto upperDelegate = std::make_shared<PickerDelegate>();
  auto upper = std::make_shared<UIDocumentPickerViewController>(
      std::vector<std::string>{kUTTypeData}, UIDocumentPickerModeOpen);
  upper->setDelegate(upperDelegate);
  lower->presentViewController(upper, true);

  // The lower picker is covered, so both actions throw and nothing is dismissed.
  EXPECT_THROW(lower->userPicks({}), std::logic_error);
  EXPECT_THROW(lower->userCancels(), std::logic_error);
  EXPECT_EQ(lower->presentedViewController(), upper);  // the refusals took nothing away

  // Picking on the upper picker dismisses it alone; the lower one is then on top and can be
  // cancelled.
  upper->userPicks({NSURL::fileURLWithPath("/docs/b.txt")});
  EXPECT_EQ(presenter->presentedViewController(), lower);  // only the picked one went
  EXPECT_EQ(lower->presentedViewController(), nullptr);
  lower->userCancels();
  EXPECT_EQ(presenter->presentedViewController(), nullptr);
  pump();
  // Each picker reports to its own delegate only.
  ASSERT_EQ(upperDelegate->calls.size(), 1u);
  EXPECT_EQ(upperDelegate->calls[0].selector, kDidPickDocumentsSelector);
  ASSERT_EQ(delegate->calls.size(), 1u);
  EXPECT_EQ(delegate->calls[0].selector, kWasCancelledSelector);
}

TEST_F(DocumentPickerTest, IsPreparedOffTheMainThreadAndKnownToTheRuntime) {
  std::shared_ptr<UIDocumentPickerViewController> picker;
  // Making the picker and setting it up by selector are accepted off the main thread.
  testing_support::runOnOtherThread([&] {
    picker = std::make_shared<UIDocumentPickerViewController>(std::vector<std::string>{kUTTypeData},
                                                              UIDocumentPickerModeImport);
    objc::send(picker, "setDelegate:", delegate);
    objc::send(picker, "setAllowsMultipleSelection:", true);
  });
  // The runtime knows the picker as a UIViewController, and its getters answer by selector.
  EXPECT_TRUE(objc::isKindOfClass(objc::Value(picker), "UIViewController"));
  EXPECT_EQ(objc::send(picker, "delegate").as<PickerDelegate>(), delegate);
  EXPECT_EQ(objc::send(picker, "documentTypes"), objc::Value(objc::Array{"public.data"}));
  EXPECT_EQ(objc::send(picker, "documentPickerMode"), objc::Value(UIDocumentPickerModeImport));
  EXPECT_TRUE(objc::send(picker, "allowsMultipleSelection").asBool());

  // A mode value the constructor does not accept throws invalid_argument.
  EXPECT_THROW(UIDocumentPickerViewController({kUTTypeData}, 4), std::invalid_argument);
}

}  // namespace
}  // namespace uikit::test
