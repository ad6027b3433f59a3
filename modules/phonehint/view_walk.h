#pragma once
// The depth-first walk over a view tree that the marking uses: every view below `root` (not
// `root` itself), each subview before its own subviews, siblings back to front, each view's
// subviews taken when it is reached, as a list the host resolves (HostPlatform
// resolveIterable). The order is that of a recursive walk, but the views still to visit are
// kept on the heap, so a tree of any depth is walked without exhausting the thread's stack.
//
// Main thread only, as UIKit is.

#include <functional>

#include "platform/objc/value.h"

namespace uikit {
class UIView;
}  // namespace uikit

namespace dialmark {

// Calls `visit` with each view below `root`, as an object value, in the order above.
void forEachSubviewDepthFirst(const uikit::UIView& root,
                              const std::function<void(const objc::Value& view)>& visit);

}  // namespace dialmark
