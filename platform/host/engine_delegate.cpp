#include "host/engine_delegate.h"

namespace host {

// A delegate that implements nothing answers NO and 0; the engine does not call it anyway.
bool HostEngineDelegate::respondsToOperation(Operation) const {
  return false;
}
bool HostEngineDelegate::getStatusBarHidden() {
  return false;
}
void HostEngineDelegate::setStatusBarHidden(bool) {}
int HostEngineDelegate::getStatusBarStyle() {
  return 0;
}
void HostEngineDelegate::setStatusBarStyle(int) {}
void HostEngineDelegate::setHomeIndicatorAutoHidden(bool) {}
void HostEngineDelegate::wantsFullScreen(bool) {}

}  // namespace host
