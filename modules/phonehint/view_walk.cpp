#include "modules/phonehint/view_walk.h"

#include <utility>

namespace dialmark::detail {

namespace {
// The storage of the last walk on this thread, kept for the next one.
thread_local std::vector<SiblingsLeft> spareStack;
}  // namespace

WalkStack::WalkStack() : runs_(std::exchange(spareStack, {})) {}

WalkStack::~WalkStack() {
  runs_.clear();
  if (runs_.capacity() > spareStack.capacity())
    spareStack = std::move(runs_);
}

}  // namespace dialmark::detail
