#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "host/host_platform.h"
#include "modules/phonehint/entry_class.h"
#include "modules/phonehint/phone_hint.h"
#include "modules/phonehint/tests/phonehint_test.h"
#include "modules/phonehint/view_walk.h"
#include "platform/host/control.h"
#include "platform/objc/runtime.h"
#include "platform/uikit/container_views.h"
#include "platform/uikit/text_field.h"
#include "platform/uikit/view_controller.h"

namespace dialmark {
namespace {

using testing::PhoneHintTest;
using uikit::UITextContentTypeTelephoneNumber;
using uikit::UITextField;
using uikit::UIView;

constexpr const char* kEntry = "TsqSDKModulesVeltoPhoneHintIndexTarvik";

std::shared_ptr<UITextField> textField(bool secure = false, bool hidden = false) {
  auto field = std::make_shared<UITextField>();
  field->setSecureTextEntry(secure);
  field->setHidden(hidden);
  return field;
}

template <class V = UIView>
std::shared_ptr<V> containing(const std::vector<std::shared_ptr<UIView>>& subviews) {
  auto view = std::make_shared<V>();
  for (const auto& subview : subviews)
    view->addSubview(subview);
  return view;
}

bool isMarked(const UITextField& field) {
  return field.textContentType() == UITextContentTypeTelephoneNumber;
}

// A screen whose view is made only when it is first asked for.
class FormController : public uikit::UIViewController {
 public:
  void loadView() override { setView(containing({field})); }
  std::shared_ptr<UITextField> field = textField();
};

class MarkingTest : public PhoneHintTest {
 protected:
  // Shows a controller whose (loaded) view holds `subviews`.
  std::shared_ptr<uikit::UIViewController> show(std::vector<std::shared_ptr<UIView>> subviews) {
    auto controller = std::make_shared<uikit::UIViewController>();
    controller->setView(containing(subviews));
    host::PlatformControl::setActiveViewController(controller);
    return controller;
  }
};

TEST_F(MarkingTest, OnlyFieldsThatAreNeitherSecureNorHiddenAreMarked) {
  struct Case {
    const char* name;
    bool secure;
    bool hidden;
    bool marked;
  };
  const Case cases[] = {{"plain", false, false, true},
                        {"secure", true, false, false},
                        {"hidden", false, true, false},
                        {"secure and hidden", true, true, false}};
  std::vector<std::shared_ptr<UIView>> screen;
  for (const auto& c : cases)
    screen.push_back(textField(c.secure, c.hidden));
  show(screen);

  objc::sendClass(kEntry, "s_markTelephoneFieldByJs");
  pumpUntilIdle();

  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].name);
    auto field = std::static_pointer_cast<UITextField>(screen[i]);
    EXPECT_EQ(isMarked(*field), cases[i].marked);
    if (!cases[i].marked)
      EXPECT_EQ(field->textContentType(), "");
  }
}

TEST_F(MarkingTest, WalksEveryLevelAndTestsOnlyEachFieldsOwnHiddenFlag) {
  auto inHiddenContainer = textField();
  auto hiddenContainer = containing({inHiddenContainer});
  hiddenContainer->setHidden(true);
  auto deepInScrollAndStack = textField();
  auto stack = containing<uikit::UIStackView>(
      {containing<uikit::UIScrollView>({containing({deepInScrollAndStack})})});
  // A hidden field is not marked, but what lies inside it is still walked.
  auto insideHiddenField = textField();
  auto hiddenField = textField(false, true);
  hiddenField->addSubview(insideHiddenField);
  auto root = containing({hiddenContainer, stack, hiddenField});

  EXPECT_EQ(markTextFields(*root), 3);
  EXPECT_TRUE(isMarked(*inHiddenContainer));
  EXPECT_TRUE(isMarked(*deepInScrollAndStack));
  EXPECT_TRUE(isMarked(*insideHiddenField));
  EXPECT_FALSE(isMarked(*hiddenField));
}

TEST_F(MarkingTest, ChangesOnlyTheContentTypeAndCountsAgainWhenMarkedTwice) {
  auto field = textField();
  field->setTextContentType(uikit::UITextContentTypeEmailAddress);
  field->setKeyboardType(uikit::UIKeyboardTypeEmailAddress);
  field->setPlaceholder("you@example.com");
  field->setText("ada");
  auto root = containing({field, containing({})});

  EXPECT_EQ(markTextFields(*root), 1);
  EXPECT_EQ(markTextFields(*root), 1);  // already marked: set and counted again
  EXPECT_TRUE(isMarked(*field));
  EXPECT_EQ(field->keyboardType(), uikit::UIKeyboardTypeEmailAddress);
  EXPECT_EQ(field->placeholder(), "you@example.com");
  EXPECT_EQ(field->text(), "ada");
  EXPECT_FALSE(field->isHidden());
  EXPECT_EQ(root->subviews().size(), 2u);
}

TEST_F(MarkingTest, TheViewPassedInIsNotItselfTestedAndNoFieldsMeansNothing) {
  auto alone = textField();
  EXPECT_EQ(markTextFields(*alone), 0);
  EXPECT_FALSE(isMarked(*alone));

  show({containing({}), containing<uikit::UIScrollView>({containing({})})});
  markTelephoneField();
  EXPECT_TRUE(pumpUntilIdle());
}

// A field of the app's own class, and a view that only calls itself a field.
struct PhoneField : UITextField {
  std::string_view className() const override { return "MarkingPhoneField"; }
};
struct FieldLookalike : UIView {
  std::string_view className() const override { return "MarkingFieldLookalike"; }
};
// A field class whose every instance has its one name: the walk answers it by the number its
// views keep for their type.
struct NumberedField : UITextField {
  std::string_view className() const override { return "MarkingNumberedField"; }
  const std::type_info* typeSharingClassName() const override { return &typeid(NumberedField); }
};

TEST_F(MarkingTest, TheRuntimeSaysWhichViewsAreFieldsAsOfEachWalk) {
  auto field = std::make_shared<PhoneField>();
  auto lookalike = std::make_shared<FieldLookalike>();
  auto numbered = std::make_shared<NumberedField>();
  // The numbered field first: no view asked by its name comes before it in the walk.
  auto root = containing({numbered, field, lookalike});
  // Until its class is registered as a text field's, the runtime knows no field here, walked
  // once or again.
  EXPECT_EQ(markTextFields(*root), 0);
  EXPECT_EQ(markTextFields(*root), 0);
  EXPECT_FALSE(isMarked(*field));
  EXPECT_FALSE(isMarked(*numbered));

  objc::Runtime::shared().registerClass({.name = "MarkingPhoneField", .superclass = "UITextField"});
  objc::Runtime::shared().registerClass(
      {.name = "MarkingFieldLookalike", .superclass = "UITextField"});
  objc::Runtime::shared().registerClass(
      {.name = "MarkingNumberedField", .superclass = "UITextField"});
  // The lookalike passes the class test but has no field to mark.
  EXPECT_EQ(markTextFields(*root), 2);
  EXPECT_TRUE(isMarked(*field));
  EXPECT_TRUE(isMarked(*numbered));
}

TEST_F(MarkingTest, VisitsEachSubviewBeforeItsSubviewsBackToFront) {
  // root: a(a1(a11), a2), b, c(c1)
  auto a11 = containing({});
  auto a1 = containing({a11});
  auto a2 = textField();
  auto a = containing({a1, a2});
  auto b = containing({});
  auto c1 = textField();
  auto c = containing({c1});
  auto root = containing({a, b, c});

  std::vector<const UIView*> visited;
  forEachSubviewDepthFirst(*root, [&](const UIView& view) { visited.push_back(&view); });
  EXPECT_EQ(visited, (std::vector<const UIView*>{a.get(), a1.get(), a11.get(), a2.get(), b.get(),
                                                 c.get(), c1.get()}));

  // A run of siblings longer than the walk fetches ahead along: each still once, in order,
  // to the last one.
  std::vector<std::shared_ptr<UIView>> many;
  for (int i = 0; i < 10'000; ++i)
    many.push_back(containing({}));
  auto wide = containing(many);
  visited.clear();
  forEachSubviewDepthFirst(*wide, [&](const UIView& view) { visited.push_back(&view); });
  std::vector<const UIView*> expected;
  for (const auto& view : wide->subviews())
    expected.push_back(view.get());
  EXPECT_EQ(visited, expected);
}

TEST_F(MarkingTest, MarksTheScreenShownWhenTheQueuedBlockRuns) {
  auto leaving = textField();
  auto arriving = std::make_shared<FormController>();
  show({leaving});

  markTelephoneField();
  EXPECT_FALSE(isMarked(*leaving));  // nothing is touched on the caller's turn
  host::PlatformControl::setActiveViewController(arriving);
  EXPECT_FALSE(arriving->isViewLoaded());
  pumpUntilIdle();

  EXPECT_FALSE(isMarked(*leaving));
  EXPECT_TRUE(arriving->isViewLoaded());  // the view was loaded to be walked
  EXPECT_TRUE(isMarked(*arriving->field));
}

TEST_F(MarkingTest, MarksOnTheMainThreadWhenCalledFromAnother) {
  auto controller = std::make_shared<FormController>();
  host::PlatformControl::setActiveViewController(controller);
  testing_support::runOnOtherThread([] { objc::sendClass(kEntry, "s_markTelephoneFieldByJs"); });
  pumpUntilIdle();
  EXPECT_TRUE(isMarked(*controller->field));
}

TEST_F(MarkingTest, NothingShownMeansNothingToMark) {
  markTelephoneField();
  EXPECT_TRUE(pumpUntilIdle());
}

TEST_F(MarkingTest, AVeryDeepTreeIsWalkedAndReleasedOnTheMainThread) {
  constexpr int kDepth = 100'000;
  constexpr int kFieldEvery = 1'000;
  // Built from the bottom up, so that each link is added to a view with no superview yet.
  std::shared_ptr<UIView> top = textField();
  auto bottom = std::static_pointer_cast<UITextField>(top);
  for (int level = kDepth - 1; level > 0; --level) {
    auto link = level % kFieldEvery == 0 ? textField() : std::make_shared<UIView>();
    link->addSubview(top);
    top = std::move(link);
  }
  std::weak_ptr<UIView> gone = bottom;
  show({top});
  top.reset();
  bottom.reset();

  markTelephoneField();
  pumpUntilIdle();
  ASSERT_FALSE(gone.expired());
  EXPECT_TRUE(isMarked(*std::static_pointer_cast<UITextField>(gone.lock())));
  auto shown = host::HostPlatform::activeViewController();
  EXPECT_EQ(markTextFields(*shown->view()), kDepth / kFieldEvery);

  shown.reset();
  host::PlatformControl::setActiveViewController(nullptr);
  EXPECT_TRUE(gone.expired());
}

}  // namespace
}  // namespace dialmark
