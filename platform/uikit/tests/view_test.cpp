#include "platform/uikit/view.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <vector>

#include "platform/objc/runtime.h"
#include "platform/uikit/container_views.h"
#include "platform/uikit/tests/uikit_test.h"
#include "platform/uikit/text_field.h"
#include "platform/uikit/window.h"

namespace uikit {
namespace {

using test::subviewsOf;
using test::UIKitTest;

class ViewTest : public UIKitTest {};

// Subviews run back to front: a is added first so it sits at the back, and b, a UITextField, goes
// into the same list as any view.
TEST_F(ViewTest, SubviewsKeepBackToFrontOrderAndOneSuperview) {
  auto parent = std::make_shared<UIView>();
  auto other = std::make_shared<UIView>();
  auto a = std::make_shared<UIView>();
  auto b = std::make_shared<UITextField>();
  parent->addSubview(a);
  parent->addSubview(b);
  EXPECT_EQ(subviewsOf(*parent), (std::vector<std::shared_ptr<UIView>>{a, b}));
  EXPECT_EQ(a->superview(), parent);

  parent->addSubview(parent->subviews().front());  // adding again brings it to the front
  EXPECT_EQ(subviewsOf(*parent), (std::vector<std::shared_ptr<UIView>>{b, a}));

  other->addSubview(a);  // moving takes it out of the old superview
  EXPECT_EQ(subviewsOf(*parent), (std::vector<std::shared_ptr<UIView>>{b}));
  EXPECT_EQ(a->superview(), other);

  a->removeFromSuperview();
  EXPECT_TRUE(other->subviews().empty());
  EXPECT_EQ(a->superview(), nullptr);
}

// Seventy subviews, with removals at the back, the middle and the front, check that order survives
// in a list longer than a few entries.
TEST_F(ViewTest, ManySubviewsKeepTheirOrderThroughAddingAndRemoving) {
  auto parent = std::make_shared<UIView>();
  std::vector<std::shared_ptr<UIView>> expected;
  for (int i = 0; i < 70; ++i) {
    expected.push_back(std::make_shared<UIView>());
    parent->addSubview(expected.back());
  }
  EXPECT_EQ(subviewsOf(*parent), expected);
  // From the back, the middle and the front; then added again past the old end.
  for (std::size_t at : {69u, 33u, 0u, 31u}) {
    expected[at]->removeFromSuperview();
    EXPECT_EQ(expected[at]->superview(), nullptr);
    // expected shrinks in step, so each index refers to the list after earlier removals: 31 picks
    // the view that started at 32, since removing 0 shifted everything after it down by one.
    expected.erase(expected.begin() + static_cast<std::ptrdiff_t>(at));
  }
  EXPECT_EQ(subviewsOf(*parent), expected);
  for (int i = 0; i < 3; ++i) {
    expected.push_back(std::make_shared<UIView>());
    parent->addSubview(expected.back());
  }
  EXPECT_EQ(subviewsOf(*parent), expected);
  for (const auto& view : expected)
    EXPECT_EQ(view->superview(), parent);
}

// After the scope the parent's subview list is the only owner of child, so removing it destroys
// child, with its own text field, during the call.
TEST_F(ViewTest, AViewHeldOnlyByItsSuperviewGoesWhenRemoved) {
  auto parent = std::make_shared<UIView>();
  auto kept = std::make_shared<UIView>();
  std::weak_ptr<UIView> removed;
  {
    auto child = std::make_shared<UIView>();
    child->addSubview(std::make_shared<UITextField>());
    parent->addSubview(child);
    parent->addSubview(kept);
    removed = child;
  }
  // A raw pointer is taken so the test holds no shared_ptr of its own while the call runs.
  UIView* child = removed.lock().get();
  child->removeFromSuperview();  // lets go of the last hold on `child` as it returns
  EXPECT_TRUE(removed.expired());
  EXPECT_EQ(subviewsOf(*parent), std::vector<std::shared_ptr<UIView>>{kept});
}

// Adding a view to itself, adding an ancestor under its descendant and adding null each throw
// std::invalid_argument and leave the tree as it was.
TEST_F(ViewTest, RejectsCyclesAndNone) {
  auto root = std::make_shared<UIView>();
  auto child = std::make_shared<UIView>();
  root->addSubview(child);
  EXPECT_THROW(root->addSubview(root), std::invalid_argument);
  EXPECT_THROW(child->addSubview(root), std::invalid_argument);
  EXPECT_THROW(root->addSubview(nullptr), std::invalid_argument);
  EXPECT_EQ(root->subviews().size(), 1u);
  EXPECT_EQ(root->superview(), nullptr);
}

// A child does not keep its superview alive: once the parent's last owner goes, child's
// superview() returns null.
TEST_F(ViewTest, SuperviewIsHeldWeakly) {
  auto child = std::make_shared<UIView>();
  std::weak_ptr<UIView> gone;
  {
    auto parent = std::make_shared<UIView>();
    parent->addSubview(child);
    gone = parent;
  }
  EXPECT_TRUE(gone.expired());
  EXPECT_EQ(child->superview(), nullptr);
}

// kDepth single-child links check that releasing the root finishes, and that a subtree with its
// own owner survives, detached but with its own child.
TEST_F(ViewTest, ReleasingAVeryDeepTreeKeepsSubtreesHeldElsewhere) {
  constexpr int kDepth = 200'000;
  // Built from the bottom up, so that each link is added to a view with no superview yet.
  auto keptSubtree = std::make_shared<UIView>();
  auto keptLeaf = std::make_shared<UITextField>();
  keptSubtree->addSubview(keptLeaf);
  std::shared_ptr<UIView> top = keptSubtree;
  std::weak_ptr<UIView> bottomLink;
  // Each pass wraps the current top in a new link; the link made at level 0 sits directly above
  // keptSubtree.
  for (int level = 0; level < kDepth; ++level) {
    auto link = std::make_shared<UIView>();
    link->addSubview(top);
    top = std::move(link);
    if (level == 0)
      bottomLink = top;
  }
  std::weak_ptr<UIView> root = top;
  top.reset();  // one nested destructor per level would overflow the stack here

  EXPECT_TRUE(root.expired());
  EXPECT_TRUE(bottomLink.expired());
  // keptSubtree loses its superview but keeps its own child.
  EXPECT_EQ(keptSubtree->superview(), nullptr);
  EXPECT_EQ(subviewsOf(*keptSubtree), (std::vector<std::shared_ptr<UIView>>{keptLeaf}));
  EXPECT_EQ(keptLeaf->superview(), keptSubtree);
}

// Bounds have origin zero and the frame's size; setting bounds keeps the centre, so frame 0,20
// 390x824 has centre x 195, and width 190 puts the left edge at 195 - 95 = 100 with y unchanged.
TEST_F(ViewTest, FrameAndBoundsShareTheSize) {
  UIView view(CGRectMake(10, 20, 100, 50));
  EXPECT_EQ(view.bounds(), CGRectMake(0, 0, 100, 50));
  view.setFrame(CGRectMake(0, 20, 390, 824));
  EXPECT_EQ(view.bounds(), CGRectMake(0, 0, 390, 824));
  view.setBounds(CGRectMake(0, 0, 190, 824));  // resized around the centre
  EXPECT_EQ(view.frame(), CGRectMake(100, 20, 190, 824));
  // No background colour until one is set.
  EXPECT_FALSE(view.backgroundColor().has_value());
  view.setBackgroundColor(UIColor::whiteColor());
  EXPECT_EQ(view.backgroundColor(), UIColor::whiteColor());
}

// The window is found through the superview chain, so field has one only after its container joins
// the window.
TEST_F(ViewTest, WindowIsFoundUpTheTree) {
  auto window = UIWindow::initWithFrame(CGRectMake(0, 0, 390, 844));
  auto container = std::make_shared<UIScrollView>();
  auto field = std::make_shared<UITextField>();
  container->addSubview(field);
  EXPECT_EQ(field->window(), nullptr);
  window->addSubview(container);
  EXPECT_EQ(field->window(), window);
  EXPECT_TRUE(field->isDescendantOfView(window.get()));
}

// textContentType is empty by default and the telephone constant reads back as "telephoneNumber";
// placeholder starts nil through the runtime.
TEST_F(ViewTest, TextFieldTraitsAndDefaults) {
  auto field = std::make_shared<UITextField>();
  EXPECT_FALSE(field->isSecureTextEntry());
  EXPECT_TRUE(field->textContentType().empty());
  EXPECT_EQ(field->keyboardType(), UIKeyboardTypeDefault);
  field->setTextContentType(UITextContentTypeTelephoneNumber);
  EXPECT_EQ(field->textContentType(), "telephoneNumber");
  // The same traits through the runtime, as the host sees them.
  objc::Id id = field;
  EXPECT_TRUE(objc::send(id, "placeholder").isNil());
  // Setters sent by selector change the same state the C++ getters read.
  objc::send(id, "setSecureTextEntry:", true);
  objc::send(id, "setPlaceholder:", "Phone");
  EXPECT_TRUE(field->isSecureTextEntry());
  EXPECT_EQ(objc::send(id, "placeholder"), objc::Value("Phone"));
  EXPECT_EQ(objc::send(id, "textContentType"), objc::Value("telephoneNumber"));
}

// Animation blocks run during the call, so their effects show at once; each call records a
// duration, 0.2 for animate, which is given none, and 0.35 for the second.
TEST_F(ViewTest, AnimationsRunAtOnceAndRecordTheirDuration) {
  auto view = std::make_shared<UIView>();
  bool finished = false;
  UIView::animate([&] { view->setFrame(CGRectMake(0, 20, 10, 10)); });
  UIView::animateWithDuration(
      0.35, [&] { view->setHidden(true); }, [&](bool done) { finished = done; });
  EXPECT_EQ(view->frame(), CGRectMake(0, 20, 10, 10));
  EXPECT_TRUE(view->isHidden());
  EXPECT_EQ(OperatingSystem::animationDurations(), (std::vector<double>{0.2, 0.35}));
  EXPECT_FALSE(finished);  // completion comes on a later turn
  pump();
  EXPECT_TRUE(finished);
}

// The class-tree check runs for every pair; the instance checks run only when createInstance
// returns an instance.
TEST_F(ViewTest, ClassTreeFollowsThePlatform) {
  struct Case {
    const char* className;
    const char* ancestor;
  };
  const Case cases[] = {{"UITextField", "UIView"},
                        {"UITextField", "UIResponder"},
                        {"UIWindow", "UIView"},
                        {"UIScrollView", "UIView"},
                        {"UINavigationController", "UIViewController"},
                        {"UIViewController", "UIResponder"},
                        {"UIResponder", "NSObject"},
                        {"UIWindowScene", "UIScene"},
                        {"UIApplication", "UIResponder"}};
  for (const auto& c : cases) {
    objc::Id instance = objc::Runtime::shared().createInstance(c.className);
    if (instance) {
      EXPECT_EQ(instance->className(), c.className);
      EXPECT_TRUE(objc::isKindOfClass(instance, c.ancestor)) << c.className;
    }
    EXPECT_TRUE(objc::Runtime::shared().isSubclassOf(c.className, c.ancestor)) << c.className;
  }
  // Two negative cases: UIView is not under UIViewController and UIWindowScene is not under
  // UIView.
  EXPECT_FALSE(objc::Runtime::shared().isSubclassOf("UIView", "UIViewController"));
  EXPECT_FALSE(objc::Runtime::shared().isSubclassOf("UIWindowScene", "UIView"));
}

}  // namespace
}  // namespace uikit
