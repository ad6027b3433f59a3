#pragma once
// NativeCode: the document picker side of the chooser, all type-level. openFilePicker shows
// the system document picker over the current view controller and answers its callback once
// with the copied document's path and size (file_picker_delegate.h), or with no path and 0.
//
// Threads: openFilePicker runs on the caller's thread (the script call's), where it reads the
// view controller once, prepares the picker and stores its delegate; only the
// presentation waits for the main queue. With no view controller the callback runs at once,
// on the caller's thread; otherwise on the main thread. The class members may be used from
// any thread (chooser_state.h guards them).

#include <memory>
#include <string_view>

#include "modules/docchooser/file_picker_delegate.h"
#include "platform/objc/object.h"

namespace uikit {
class UIViewController;
}  // namespace uikit

namespace sieveport {

class NativeCode : public objc::Object {
 public:
  static constexpr std::string_view kClassName = "NativeCode";

  std::string_view className() const override { return kClassName; }

  // The view controller the picker is presented over; none at load.
  static std::shared_ptr<uikit::UIViewController> currentViewController();
  static void setCurrentViewController(std::shared_ptr<uikit::UIViewController> controller);

  // Builds a picker for any data in open mode, presented as a form sheet on a later turn of
  // the main loop, over whatever the view controller presents by then (an earlier choice's
  // picker stays open under it, and its delegate is kept until that picker has told it of a
  // pick or a cancel). Its delegate becomes the newest, replacing the previous one. The callback
  // runs at most once: after a copy, after an empty pick (no path, 0), or at once when there
  // is no view controller (no path, 0); never after a cancel or a failed copy.
  static void openFilePicker(FilePickerCallback callback);

  // Registers the class with the object runtime (once, at load): the class property
  // `currentViewController` / `setCurrentViewController:`, and `openFilePicker:` taking a
  // block (path text or nil, size), kept as long as the delegate lives.
  static void registerClass();
};

}  // namespace sieveport
