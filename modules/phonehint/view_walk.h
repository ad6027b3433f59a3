#pragma once
// The depth-first walk over a view tree that the marking uses: every view below `root` (not
// `root` itself), each subview before its own subviews, siblings back to front, each view's
// subviews taken when it is reached. The order is that of a recursive walk, but where to go
// on afterwards is kept on the heap, so a tree of any depth is walked without exhausting the
// thread's stack. The walk holds plain pointers into the tree, which `root` keeps alive:
// `visit` may change the views it is given but not add or remove subviews.
//
// Main thread only, as UIKit is.

#include <cstddef>
#include <memory>
#include <vector>

#include "platform/uikit/view.h"

namespace dialmark {

namespace detail {
// Where a walk is to go on among the subviews of a view it has left for one of its subviews'
// subtree: the next of them and the end.
struct SiblingsLeft {
  const std::shared_ptr<uikit::UIView>* next;
  const std::shared_ptr<uikit::UIView>* end;
};

// The sibling runs a walk has still to go on with. Its storage is lent by the thread's spare
// one and given back, so that walking a screen again allocates nothing; a walk begun while
// another is on finds no spare and has storage of its own.
class WalkStack {
 public:
  WalkStack();
  ~WalkStack();
  WalkStack(const WalkStack&) = delete;
  WalkStack& operator=(const WalkStack&) = delete;

  std::vector<SiblingsLeft>& runs() { return runs_; }

 private:
  std::vector<SiblingsLeft> runs_;
};
}  // namespace detail

// Calls `visit` with each view below `root`, as a uikit::UIView&, in the order above.
template <class Visit>
void forEachSubviewDepthFirst(const uikit::UIView& root, Visit&& visit) {
  // The run of siblings being walked is held in `next` and `end`; going down into a view's
  // subviews puts the rest of its run aside, taken up again once the subtree is done. A view
  // that is the last of its run puts nothing aside, so a chain of only children of any
  // length is walked in place.
  //
  // Along a run of more views than a core's cache holds at once, the view kFetchAhead further
  // on is fetched while this one is visited: the walk would otherwise wait on the memory of
  // each in turn. Along shorter runs the fetch only costs.
  constexpr std::ptrdiff_t kLongRun = 8192;
  constexpr std::ptrdiff_t kFetchAhead = 8;
  detail::WalkStack walkStack;
  std::vector<detail::SiblingsLeft>& runs = walkStack.runs();
  auto subviews = root.subviews();
  const std::shared_ptr<uikit::UIView>* next = subviews.data();
  const std::shared_ptr<uikit::UIView>* end = next + subviews.size();
  while (true) {
    if (next == end) {
      if (runs.empty())
        return;
      next = runs.back().next;
      end = runs.back().end;
      runs.pop_back();
    }
    if (end - next > kLongRun)
      __builtin_prefetch(next[kFetchAhead].get());
    uikit::UIView& current = **next++;
    visit(current);
    auto below = current.subviews();
    // Most views have none: told by a branch, so the next view is found without waiting for
    // this one's subviews to be read.
    if (below.empty())
      continue;
    if (next != end)
      runs.push_back({next, end});
    next = below.data();
    end = next + below.size();
  }
}

}  // namespace dialmark
