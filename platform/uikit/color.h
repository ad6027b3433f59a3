#pragma once
// UIColor reduced to what views keep: red, green, blue and alpha components in 0...1.
// A plain value, safe to copy between threads.

namespace uikit {

struct UIColor {
  double red = 0;
  double green = 0;
  double blue = 0;
  double alpha = 1;

  static constexpr UIColor whiteColor() { return {1, 1, 1, 1}; }
  static constexpr UIColor blackColor() { return {0, 0, 0, 1}; }
  static constexpr UIColor clearColor() { return {0, 0, 0, 0}; }

  friend bool operator==(const UIColor&, const UIColor&) = default;
};

}  // namespace uikit
