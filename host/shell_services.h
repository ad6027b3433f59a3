#pragma once
// Small host services the application shell uses: the device generation, the localizer for
// the host's developer texts, toasts and the status-bar style the host shows now.
// Safe to call from any thread; a toast is shown on the main thread by its caller.

#include <string>
#include <string_view>

namespace host {

class HostDeviceInfo {
 public:
  // The class of the running operating system: 2 or more means a current system.
  static int osGeneration();
};

class HostLocalizer {
 public:
  // The developer text for `key` in the user's language; the key itself when there is none.
  static std::string developerString(std::string_view key);
};

class HostToast {
 public:
  // Shows a short message; `alignment` is the vertical placement (2: centre).
  static void show(std::string text, int alignment);
};

class HostStatusBar {
 public:
  static int currentStyle();
};

}  // namespace host
