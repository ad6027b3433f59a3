#pragma once
// UIScreen: the main screen and its bounds in points (a phone's 390x844 unless the
// operating system, the control face, says otherwise). Thread-safe reads.

#include <memory>
#include <mutex>
#include <string_view>

#include "platform/objc/object.h"
#include "platform/uikit/geometry.h"

namespace uikit {

class UIScreen : public objc::Object {
 public:
  static std::shared_ptr<UIScreen> mainScreen();

  std::string_view className() const override { return "UIScreen"; }
  CGRect bounds() const;

 private:
  friend class OperatingSystem;
  UIScreen() = default;
  void setBounds(CGRect bounds);

  static constexpr CGRect kPhoneBounds = CGRectMake(0, 0, 390, 844);
  mutable std::mutex mutex_;  // guards bounds_
  CGRect bounds_ = kPhoneBounds;
};

}  // namespace uikit
