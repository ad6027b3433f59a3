#pragma once
// The document chooser's only shared state: the view controller to present the picker over,
// the delegate of the most recent picker (the strong reference that keeps it alive, since a
// picker holds its delegate weakly) and the replaceable chooseFileFromModule slot. One lock,
// chooserStateLock, guards all three; it is held only while a value is read or replaced.
// A replaced value is handed back to the caller, so that what it holds (callbacks, script
// objects) is released after the lock is let go.
//
// Safe from any thread.

#include <functional>
#include <memory>
#include <mutex>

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

  // Stores the newest picker's delegate; gives the previous one.
  static std::shared_ptr<FilePickerDelegate> exchangeFilePickerDelegate(
      std::shared_ptr<FilePickerDelegate> delegate);
  static std::shared_ptr<FilePickerDelegate> filePickerDelegate();

  static ChooseFileFunction chooseFileFromModule();
  // Gives the previous function. An empty function throws std::invalid_argument.
  static ChooseFileFunction exchangeChooseFileFromModule(ChooseFileFunction function);

  // Tests that share one process: no view controller, no delegate, the default function.
  static void resetForTesting();

 private:
  ChooserState();
  static ChooserState& shared();

  std::mutex chooserStateLock;  // guards the three values below
  std::shared_ptr<uikit::UIViewController> currentViewController_;
  std::shared_ptr<FilePickerDelegate> filePickerDelegate_;
  ChooseFileFunction chooseFileFromModule_;
};

}  // namespace sieveport
