#include "modules/docchooser/chooser_state.h"

#include <stdexcept>
#include <utility>

#include "modules/docchooser/choose_file.h"
#include "modules/docchooser/file_picker_delegate.h"
#include "platform/uikit/view_controller.h"

namespace sieveport {

ChooserState::ChooserState() : chooseFileFromModule_(defaultChooseFileFromModule) {}

ChooserState& ChooserState::shared() {
  static auto* state = new ChooserState();  // never destroyed: used until the process ends
  return *state;
}

std::shared_ptr<uikit::UIViewController> ChooserState::currentViewController() {
  auto& state = shared();
  std::lock_guard lock(state.chooserStateLock);
  return state.currentViewController_;
}

std::shared_ptr<uikit::UIViewController> ChooserState::exchangeCurrentViewController(
    std::shared_ptr<uikit::UIViewController> controller) {
  auto& state = shared();
  std::lock_guard lock(state.chooserStateLock);
  return std::exchange(state.currentViewController_, std::move(controller));
}

std::shared_ptr<FilePickerDelegate> ChooserState::exchangeFilePickerDelegate(
    std::shared_ptr<FilePickerDelegate> delegate) {
  auto& state = shared();
  std::lock_guard lock(state.chooserStateLock);
  return std::exchange(state.filePickerDelegate_, std::move(delegate));
}

std::shared_ptr<FilePickerDelegate> ChooserState::filePickerDelegate() {
  auto& state = shared();
  std::lock_guard lock(state.chooserStateLock);
  return state.filePickerDelegate_;
}

ChooseFileFunction ChooserState::chooseFileFromModule() {
  auto& state = shared();
  std::lock_guard lock(state.chooserStateLock);
  return state.chooseFileFromModule_;
}

ChooseFileFunction ChooserState::exchangeChooseFileFromModule(ChooseFileFunction function) {
  if (!function)
    throw std::invalid_argument("chooseFileFromModule: the slot needs a function");
  auto& state = shared();
  std::lock_guard lock(state.chooserStateLock);
  return std::exchange(state.chooseFileFromModule_, std::move(function));
}

void ChooserState::resetForTesting() {
  // Released after the lock is let go, with the values' own destructors.
  auto controller = exchangeCurrentViewController(nullptr);
  auto delegate = exchangeFilePickerDelegate(nullptr);
  auto function = exchangeChooseFileFromModule(defaultChooseFileFromModule);
}

}  // namespace sieveport
