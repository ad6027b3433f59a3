#pragma once
// What the engine may ask of the application that embeds it: the status bar, full screen and
// the home indicator. Every operation is optional: a delegate says which ones it implements,
// and the engine calls no other. The engine calls them on the main thread (they touch UIKit).
//
// This is a mix-in interface, not an object: a class that already derives from a UIKit class
// adopts it alongside.

namespace host {

class HostEngineDelegate {
 public:
  enum class Operation {
    GetStatusBarHidden,
    SetStatusBarHidden,
    GetStatusBarStyle,
    SetStatusBarStyle,
    SetHomeIndicatorAutoHidden,
    WantsFullScreen,
  };

  virtual ~HostEngineDelegate() = default;

  // Whether this delegate implements `operation`; none unless it says so.
  virtual bool respondsToOperation(Operation operation) const;

  // `getStatusBarHidden`
  virtual bool getStatusBarHidden();
  // `setStatusBarHidden:`
  virtual void setStatusBarHidden(bool hidden);
  // `getStatusBarStyle`
  virtual int getStatusBarStyle();
  // `setStatusBarStyle:`
  virtual void setStatusBarStyle(int style);
  // `setHomeIndicatorAutoHidden:`
  virtual void setHomeIndicatorAutoHidden(bool hidden);
  // `wantsFullScreen:`
  virtual void wantsFullScreen(bool fullScreen);
};

}  // namespace host
