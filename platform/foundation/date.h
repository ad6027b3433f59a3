#pragma once
// NSDate: a point in time, as seconds since 1970-01-01 00:00:00 UTC (a double, so it keeps
// fractions of a second). Immutable; safe on any thread.

#include <memory>
#include <string>

#include "platform/objc/object.h"

namespace foundation {

class NSDate : public objc::Object {
 public:
  explicit NSDate(double secondsSince1970) : seconds_(secondsSince1970) {}

  // The current time of the system clock.
  static std::shared_ptr<NSDate> now();
  static std::shared_ptr<NSDate> dateWithTimeIntervalSince1970(double seconds);

  std::string_view className() const override { return "NSDate"; }
  // "2024-05-01 13:45:10 +0000", as the platform writes a date.
  std::string description() const override;

  double timeIntervalSince1970() const { return seconds_; }

 private:
  double seconds_;
};

}  // namespace foundation
