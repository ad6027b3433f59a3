#pragma once
// The host's settings for the shell: status-bar style, full screen, supported orientations and
// the debug-playground flag. Immutable once made, so it may be read from any thread.

#include <cstdint>

namespace host {

class HostSettings {
 public:
  // Absent values read as NO or 0.
  struct Values {
    int defaultStatusBarStyle = 0;
    bool startsFullScreen = false;
    // UIKit's orientation mask: bit (1 << orientation) for each allowed orientation.
    std::uint64_t orientationMask = 0;
    bool isDebugPlayground = false;
  };

  explicit HostSettings(Values values);

  int defaultStatusBarStyle() const;
  bool startsFullScreen() const;
  std::uint64_t orientationMask() const;
  // Whether the mask allows one interface orientation (1 portrait, 2 upside down, 3 and 4 the
  // two landscapes); any other number is not allowed.
  bool allowsOrientation(int orientation) const;
  bool isDebugPlayground() const;

 private:
  Values values_;
};

}  // namespace host
