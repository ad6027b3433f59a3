#pragma once
// The depth-first walk over a view tree that the marking uses: every view below `root` (not
// `root` itself), each subview before its own subviews, siblings back to front, each view's
// subviews taken when it is reached. The order is that of a recursive walk, but the views
// still to visit are kept on the heap, so a tree of any depth is walked without exhausting
// the thread's stack. The walk holds plain pointers into the tree, which `root` keeps alive:
// `visit` may change the views it is given but not add or remove subviews.
//
// Main thread only, as UIKit is.

#include <algorithm>
#include <cstddef>
#include <vector>

#include "platform/uikit/view.h"

namespace dialmark {

namespace detail {
// The views a walk has still to visit. Its storage is lent by the thread's spare one and
// given back, so that walking a screen again allocates nothing; a walk begun while another
// is on finds no spare and has storage of its own. The walk uses the storage's whole length
// and keeps its own count: what lies past it is left from earlier walks and never read.
class WalkStack {
 public:
  WalkStack();
  ~WalkStack();
  WalkStack(const WalkStack&) = delete;
  WalkStack& operator=(const WalkStack&) = delete;

  std::vector<uikit::UIView*>& views() { return views_; }

 private:
  std::vector<uikit::UIView*> views_;
};
}  // namespace detail

// Calls `visit` with each view below `root`, as a uikit::UIView&, in the order above.
template <class Visit>
void forEachSubviewDepthFirst(const uikit::UIView& root, Visit&& visit) {
  // Views still to visit, the next one on top. A view's subviews go on top of its later
  // siblings, so its whole subtree is visited before them, as recursion would. The storage's
  // whole length is usable; `top` counts the views on it.
  detail::WalkStack walkStack;
  std::vector<uikit::UIView*>& storage = walkStack.views();
  uikit::UIView** stack = storage.data();
  std::size_t capacity = storage.size();
  std::size_t top = 0;
  auto pushSubviewsOf = [&](const uikit::UIView& view) {
    auto subviews = view.subviews();
    std::size_t count = subviews.size();
    // Most views have none. Told by a branch rather than by adding nothing to `top`: the
    // next view to visit is then found without waiting for this one's subviews to be read.
    if (count == 0)
      return;
    if (count > capacity - top) {
      storage.resize(std::max({2 * capacity, top + count, std::size_t{64}}));
      stack = storage.data();
      capacity = storage.size();
    }
    uikit::UIView** slot = stack + top + count;
    for (const auto& subview : subviews)
      *--slot = subview.get();
    top += count;
  };
  pushSubviewsOf(root);
  while (top != 0) {
    uikit::UIView* current = stack[--top];
    visit(*current);
    pushSubviewsOf(*current);
  }
}

}  // namespace dialmark
