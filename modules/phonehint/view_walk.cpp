#include "modules/phonehint/view_walk.h"

#include <utility>

namespace dialmark::detail {

namespace {
// The storage of the last walk on this thread, kept for the next one.
thread_local std::vector<uikit::UIView*> spareStack;
}  // namespace

WalkStack::WalkStack() : views_(std::exchange(spareStack, {})) {}

WalkStack::~WalkStack() {
  if (views_.capacity() > spareStack.capacity())
    spareStack = std::move(views_);
}

}  // namespace dialmark::detail
