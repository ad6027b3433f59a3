#pragma once
// The document chooser's only shared state: the view controller to present the picker over,
// the delegates of the pickers (the strong references that keep them alive, since a picker
// holds its delegate weakly) and the replaceable chooseFileFromModule slot. A delegate is kept
// while it is the newest picker's, and also while its picker may still tell it of a pick, so
// that a choice whose picker another choice's covers is still answered. One lock,
// chooserStateLock, guards all of it; it is held only while a value is read or replaced.
// A replaced value is handed back to the caller, so that what it holds (callbacks, script
// objects) is released after the lock is let go.
//
// Safe from any thread.

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "modules/docchooser/chooser_records.h"

namespace uikit {
class UIViewController;
}  // namespace uikit

namespace sieveport {

class FilePickerDelegate;

// The function a choice runs: it takes the typed options and answers through their closures.
using ChooseFileFunction = std::function<void(std::shared_ptr<ChooseFileOptions>)>;

class ChooserState {
 public:
  static std::shared_ptr<uikit::UIViewController> currentViewController();
  // Stores `controller` (none empties); gives the previous one.
  static std::shared_ptr<uikit::UIViewController> exchangeCurrentViewController(
      std::shared_ptr<uikit::UIViewController> controller);

  // Stores the newest picker's delegate and keeps it until it has heard from `picker`
  // (pickerDone) or `picker` is gone. Gives what is no longer kept: the previous newest and
  // the delegates of pickers that are gone.
  static std::vector<std::shared_ptr<FilePickerDelegate>> storeNewPicker(
      const std::shared_ptr<uikit::UIViewController>& picker,
      std::shared_ptr<FilePickerDelegate> delegate);
  // The picker of `delegate` told it of a pick or a cancel; gives the reference dropped.
  static std::shared_ptr<FilePickerDelegate> pickerDone(const FilePickerDelegate& delegate);

  static ChooseFileFunction chooseFileFromModule();
  // Gives the previous function. An empty function throws std::invalid_argument.
  static ChooseFileFunction exchangeChooseFileFromModule(ChooseFileFunction function);

 private:
  ChooserState();
  static ChooserState& shared();

  std::mutex chooserStateLock;  // guards the three values below
  std::shared_ptr<uikit::UIViewController> currentViewController_;
  std::shared_ptr<FilePickerDelegate> filePickerDelegate_;  // the newest picker's
  struct ShownPicker {
    std::weak_ptr<uikit::UIViewController> picker;
    std::shared_ptr<FilePickerDelegate> delegate;
  };
  std::vector<ShownPicker> shownPickers_;  // pickers that have not told their delegate yet
  ChooseFileFunction chooseFileFromModule_;
};

}  // namespace sieveport
