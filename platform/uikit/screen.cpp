#include "platform/uikit/screen.h"

namespace uikit {

std::shared_ptr<UIScreen> UIScreen::mainScreen() {
  // Never destroyed: other threads may still read it while the process exits.
  static auto* screen = new std::shared_ptr<UIScreen>(new UIScreen());
  return *screen;
}

CGRect UIScreen::bounds() const {
  std::lock_guard lock(mutex_);
  return bounds_;
}

void UIScreen::setBounds(CGRect bounds) {
  std::lock_guard lock(mutex_);
  bounds_ = bounds;
}

}  // namespace uikit
