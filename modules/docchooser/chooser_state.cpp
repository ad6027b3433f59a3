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

std::vector<std::shared_ptr<FilePickerDelegate>> ChooserState::storeNewPicker(
    const std::shared_ptr<uikit::UIViewController>& picker,
    std::shared_ptr<FilePickerDelegate> delegate) {
  std::vector<std::shared_ptr<FilePickerDelegate>> released;
  auto& state = shared();
  std::lock_guard lock(state.chooserStateLock);
  std::erase_if(state.shownPickers_, [&](ShownPicker& shown) {
    if (!shown.picker.expired())
      return false;
    released.push_back(std::move(shown.delegate));
    return true;
  });
  state.shownPickers_.push_back({picker, delegate});
  released.push_back(std::exchange(state.filePickerDelegate_, std::move(delegate)));
  return released;
}

std::shared_ptr<FilePickerDelegate> ChooserState::pickerDone(const FilePickerDelegate& delegate) {
  std::shared_ptr<FilePickerDelegate> released;
  auto& state = shared();
  std::lock_guard lock(state.chooserStateLock);
  std::erase_if(state.shownPickers_, [&](ShownPicker& shown) {
    if (shown.delegate.get() != &delegate)
      return false;
    released = std::move(shown.delegate);
    return true;
  });
  return released;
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

}  // namespace sieveport
