#include "platform/uikit/view.h"

#include <algorithm>
#include <bit>
#include <iterator>
#include <limits>
#include <stdexcept>
#include <utility>

#include "platform/uikit/main_thread.h"
#include "platform/uikit/window.h"

namespace uikit {

UIView::UIView(CGRect frame) {
  rest().frame = frame;
}

UIView::Rest& UIView::rest() {
  if (!rest_)
    rest_ = std::make_unique<Rest>();
  return *rest_;
}

void UIView::setBounds(CGRect bounds) {
  Rest& rest = this->rest();
  double centreX = rest.frame.origin.x + rest.frame.size.width / 2;
  double centreY = rest.frame.origin.y + rest.frame.size.height / 2;
  rest.boundsOrigin = bounds.origin;
  rest.frame = CGRectMake(centreX - bounds.size.width / 2, centreY - bounds.size.height / 2,
                          bounds.size.width, bounds.size.height);
}

UIView::~UIView() {
  std::vector<std::shared_ptr<UIView>> releasing;
  moveSubviewsInto(releasing);
  while (!releasing.empty()) {
    std::shared_ptr<UIView> view = std::move(releasing.back());
    releasing.pop_back();
    // The last holder of a subview takes its subviews over before letting it go, so the
    // subview's own destructor finds nothing left to release. A subview held elsewhere
    // keeps its subtree.
    if (view.use_count() == 1)
      view->moveSubviewsInto(releasing);
  }
}

void UIView::moveSubviewsInto(std::vector<std::shared_ptr<UIView>>& out) {
  for (std::uint32_t i = 0; i < subviewCount_; ++i) {
    subviews_[i]->superview_ = nullptr;
    out.push_back(std::move(subviews_[i]));
  }
  subviews_.reset();
  subviewCount_ = 0;
}

std::shared_ptr<UIView> UIView::superview() const {
  if (!superview_)
    return nullptr;
  return std::static_pointer_cast<UIView>(superview_->weak_from_this().lock());
}

std::shared_ptr<UIWindow> UIView::window() const {
  for (const UIView* view = this; view; view = view->superview_) {
    if (auto* window = dynamic_cast<const UIWindow*>(view)) {
      return std::const_pointer_cast<UIWindow>(
          std::static_pointer_cast<const UIWindow>(window->weak_from_this().lock()));
    }
  }
  return nullptr;
}

bool UIView::isDescendantOfView(const UIView* ancestor) const {
  for (const UIView* view = this; view; view = view->superview_) {
    if (view == ancestor)
      return true;
  }
  return false;
}

void UIView::addSubview(const std::shared_ptr<UIView>& added) {
  UIKIT_ASSERT_MAIN_THREAD();
  auto view = added;  // `added` may refer into the old superview's list
  if (!view)
    throw std::invalid_argument("addSubview: no view");
  if (isDescendantOfView(view.get())) {
    throw std::invalid_argument("addSubview: can't add a view to itself or its descendant");
  }
  view->removeFromSuperview();
  UIView* child = view.get();
  appendSubview(std::move(view));
  child->superview_ = this;
}

void UIView::appendSubview(std::shared_ptr<UIView> view) {
  std::uint32_t count = subviewCount_;
  if (count == std::numeric_limits<std::uint32_t>::max())
    throw std::length_error("addSubview: too many subviews");
  // The slots are full when their number, a power of two, is reached.
  if (count == 0 || std::has_single_bit(count)) {
    std::size_t slots = count == 0 ? 1 : std::size_t{count} * 2;
    auto grown = std::make_unique<std::shared_ptr<UIView>[]>(slots);
    std::move(subviews_.get(), subviews_.get() + count, grown.get());
    subviews_ = std::move(grown);
  }
  subviews_[count] = std::move(view);
  subviewCount_ = count + 1;
}

void UIView::removeFromSuperview() {
  UIKIT_ASSERT_MAIN_THREAD();
  UIView* parent = std::exchange(superview_, nullptr);
  if (!parent)
    return;
  std::shared_ptr<UIView>* first = parent->subviews_.get();
  std::shared_ptr<UIView>* last = first + parent->subviewCount_;
  std::shared_ptr<UIView>* self =
      std::find_if(first, last, [this](const auto& v) { return v.get() == this; });
  if (self == last)
    return;
  // Held until the list is whole again: the superview's may be the last hold on this view.
  std::shared_ptr<UIView> removed = std::move(*self);
  std::move(self + 1, last, self);
  --parent->subviewCount_;
}

std::vector<double>& UIView::animationDurations() {
  static std::vector<double> durations;
  return durations;
}

void UIView::animateWithDuration(double duration, const std::function<void()>& animations,
                                 std::function<void(bool)> completion) {
  UIKIT_ASSERT_MAIN_THREAD();
  animationDurations().push_back(duration);
  if (animations)
    animations();
  if (completion) {
    dispatch::mainAsync([completion = std::move(completion)] { completion(true); });
  }
}

void UIView::animate(const std::function<void()>& animations) {
  animateWithDuration(kDefaultAnimationDuration, animations);
}

}  // namespace uikit
