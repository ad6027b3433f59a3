#include "modules/phonehint/view_walk.h"

#include <iterator>
#include <utility>
#include <vector>

#include "host/host_platform.h"
#include "platform/uikit/view.h"

namespace dialmark {

namespace {

// The view's subviews, back to front, walkable as the host resolves a list.
std::vector<objc::Value> subviewsOf(const uikit::UIView& view) {
  objc::Array list;
  list.reserve(view.subviews().size());
  for (const auto& subview : view.subviews())
    list.emplace_back(subview);
  return host::HostPlatform::resolveIterable(objc::Value(std::move(list)));
}

// Puts `views` on the stack so that the first of them comes off first.
void pushInVisitingOrder(std::vector<objc::Value>& stack, std::vector<objc::Value> views) {
  stack.insert(stack.end(), std::make_move_iterator(views.rbegin()),
               std::make_move_iterator(views.rend()));
}

}  // namespace

void forEachSubviewDepthFirst(const uikit::UIView& root,
                              const std::function<void(const objc::Value& view)>& visit) {
  // Views still to visit, the next one on top. A view's subviews go on top of its later
  // siblings, so its whole subtree is visited before them, as recursion would.
  std::vector<objc::Value> stack;
  pushInVisitingOrder(stack, subviewsOf(root));
  while (!stack.empty()) {
    objc::Value current = std::move(stack.back());
    stack.pop_back();
    visit(current);
    if (auto view = current.as<uikit::UIView>())
      pushInVisitingOrder(stack, subviewsOf(*view));
  }
}

}  // namespace dialmark
