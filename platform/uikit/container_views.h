#pragma once
// Container views that behave as plain views here: they only differ in their class, which
// code walking a view tree may test. Main thread only.

#include <string_view>

#include "platform/uikit/view.h"

namespace uikit {

class UIScrollView : public UIView {
 public:
  using UIView::UIView;
  std::string_view className() const override { return "UIScrollView"; }
};

class UIStackView : public UIView {
 public:
  using UIView::UIView;
  std::string_view className() const override { return "UIStackView"; }
};

}  // namespace uikit
