#pragma once
// Control face of the host's platform services: tests and the simulator set the view
// controller the app shows now. Thread-safe.

#include <memory>

namespace uikit {
class UIViewController;
}  // namespace uikit

namespace host {

class PlatformControl {
 public:
  // What HostPlatform::activeViewController() answers from now on; null for none.
  static void setActiveViewController(std::shared_ptr<uikit::UIViewController> controller);
  static void reset();
};

}  // namespace host
