/*
 * Read-only accessors over the Values captured at construction.
 */
#include "host/host_settings.h"

namespace host {

HostSettings::HostSettings(Values values) : values_(values) {}

int HostSettings::defaultStatusBarStyle() const {
  return values_.defaultStatusBarStyle;
}
bool HostSettings::startsFullScreen() const {
  return values_.startsFullScreen;
}
std::uint64_t HostSettings::orientationMask() const {
  return values_.orientationMask;
}
bool HostSettings::isDebugPlayground() const {
  return values_.isDebugPlayground;
}

bool HostSettings::allowsOrientation(int orientation) const {
  // Only 1 to 4 are tested, each against bit n of the mask: a mask of 6 (bits 1 and 2) allows 1
  // and 2 and refuses 3 and 4.
  if (orientation < 1 || orientation > 4)
    return false;
  return (values_.orientationMask >> orientation) & 1u;
}

}  // namespace host
