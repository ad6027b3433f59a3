#pragma once
// FilePickerDelegate: the delegate of one document picker. When the user picks, it copies the
// first picked document into the temporary folder (document_copy.h) and answers its callback
// with the copy's path and size, or with no path and size 0 for an empty pick, on a later turn
// of the main loop. A failed copy is logged on the script console ("Error getting file
// size: ...") and answers nothing; so does a cancel.
//
// UIKit calls it on the main thread, through the object runtime (registerClass); the callback
// runs there too. It is made on the thread of the script call and only read afterwards.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/dispatch/once_callback.h"
#include "platform/foundation/url.h"
#include "platform/objc/object.h"
#include "platform/objc/value.h"

namespace uikit {
class UIDocumentPickerViewController;
}  // namespace uikit

namespace sieveport {

using dispatch::OnceCallback;

// The answer of one picker: the copy's file-system path (none when there is no copy) and its
// size in bytes.
using FilePickerCallback = OnceCallback<std::optional<std::string>, std::int64_t>;

inline constexpr std::string_view kCopyErrorPrefix = "Error getting file size: ";

class FilePickerDelegate : public objc::Object {
 public:
  static constexpr std::string_view kClassName = "FilePickerDelegate";

  explicit FilePickerDelegate(FilePickerCallback callback);

  std::string_view className() const override { return kClassName; }

  // documentPicker:didPickDocumentsAtURLs:
  void documentPickerDidPickDocumentsAtURLs(
      const std::shared_ptr<uikit::UIDocumentPickerViewController>& picker,
      const std::vector<std::shared_ptr<foundation::NSURL>>& urls);
  // documentPickerWasCancelled: nothing is answered.
  void documentPickerWasCancelled(
      const std::shared_ptr<uikit::UIDocumentPickerViewController>& picker);

  // Registers the class with the object runtime (once, at load). It has no factory: a
  // delegate is made only with its callback.
  static void registerClass();

 private:
  // Queues the answer on the main queue; the block keeps this delegate alive until it ran.
  void answerLater(std::optional<std::string> path, std::int64_t size,
                   std::shared_ptr<foundation::NSURL> copy);

  FilePickerCallback callback_;  // taken by the one answer
};

}  // namespace sieveport
