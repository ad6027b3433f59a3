/*
 * Creates NSDate values from the system clock or a given number of seconds, and formats them as a
 * UTC calendar date and time through std::chrono's civil-date types.
 */
#include "platform/foundation/date.h"

#include <chrono>
#include <cmath>
#include <cstdio>

namespace foundation {

std::shared_ptr<NSDate> NSDate::now() {
  auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
  // The clock's duration is converted to double seconds, so fractions of a second are kept.
  return std::make_shared<NSDate>(std::chrono::duration<double>(sinceEpoch).count());
}

std::shared_ptr<NSDate> NSDate::dateWithTimeIntervalSince1970(double seconds) {
  return std::make_shared<NSDate>(seconds);
}

std::string NSDate::description() const {
  // Beyond a few million years the calendar means nothing; show the number instead.
  if (!std::isfinite(seconds_) || std::fabs(seconds_) > 1e14) {
    return "<NSDate " + std::to_string(seconds_) + " s since 1970>";
  }
  using namespace std::chrono;
  // The seconds are floored, not truncated. So -0.5 becomes -1 and prints as 1969-12-31 23:59:59
  // +0000.
  sys_seconds instant{seconds(static_cast<long long>(std::floor(seconds_)))};
  // Flooring to whole days keeps the time of day between 0 and 24 hours, even for instants before
  // 1970.
  auto day = floor<days>(instant);
  year_month_day date{day};
  hh_mm_ss time{instant - day};
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u %02lld:%02lld:%02lld +0000",
                static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                static_cast<unsigned>(date.day()), static_cast<long long>(time.hours().count()),
                static_cast<long long>(time.minutes().count()),
                static_cast<long long>(time.seconds().count()));
  return text;
}

}  // namespace foundation
