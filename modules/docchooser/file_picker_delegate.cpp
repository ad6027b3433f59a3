#include "modules/docchooser/file_picker_delegate.h"

#include <utility>
#include <vector>

#include "host/script_console.h"
#include "modules/docchooser/chooser_state.h"
#include "modules/docchooser/document_copy.h"
#include "platform/dispatch/main_queue.h"
#include "platform/objc/runtime.h"
#include "platform/uikit/document_picker.h"

namespace sieveport {

namespace {

// Ends security-scoped access when it was granted, also when the copy throws.
class ScopedAccess {
 public:
  explicit ScopedAccess(std::shared_ptr<const foundation::NSURL> url)
      : url_(std::move(url)), granted_(url_->startAccessingSecurityScopedResource()) {}
  ~ScopedAccess() {
    if (granted_)
      url_->stopAccessingSecurityScopedResource();
  }
  ScopedAccess(const ScopedAccess&) = delete;
  ScopedAccess& operator=(const ScopedAccess&) = delete;

 private:
  std::shared_ptr<const foundation::NSURL> url_;
  bool granted_;
};

std::shared_ptr<uikit::UIDocumentPickerViewController> pickerArg(objc::Args args) {
  const objc::Value& value = objc::arg(args, 0);
  auto picker = value.as<uikit::UIDocumentPickerViewController>();
  if (!picker && !value.isNil())
    throw objc::TypeError("FilePickerDelegate: expected a document picker, got " +
                          value.describe());
  return picker;
}

std::vector<std::shared_ptr<foundation::NSURL>> urlsArg(objc::Args args) {
  const objc::Value& value = objc::arg(args, 1);
  if (!value.isArray())
    throw objc::TypeError("FilePickerDelegate: expected an array of URLs, got " + value.describe());
  std::vector<std::shared_ptr<foundation::NSURL>> urls;
  for (const objc::Value& element : value.asArray()) {
    auto url = element.as<foundation::NSURL>();
    if (!url)
      throw objc::TypeError("FilePickerDelegate: expected a URL, got " + element.describe());
    urls.push_back(std::move(url));
  }
  return urls;
}

std::shared_ptr<FilePickerDelegate> receiver(const objc::Id& self) {
  auto delegate = std::dynamic_pointer_cast<FilePickerDelegate>(self);
  if (!delegate)
    throw objc::TypeError(std::string(self->className()) + " is not a FilePickerDelegate");
  return delegate;
}

}  // namespace

FilePickerDelegate::FilePickerDelegate(FilePickerCallback callback)
    : callback_(std::move(callback)) {}

void FilePickerDelegate::documentPickerDidPickDocumentsAtURLs(
    const std::shared_ptr<uikit::UIDocumentPickerViewController>&,
    const std::vector<std::shared_ptr<foundation::NSURL>>& urls) {
  // The answer below holds this delegate for as long as it needs it.
  auto kept = ChooserState::pickerDone(*this);
  objc::Array list(urls.begin(), urls.end());
  host::ScriptConsole::log({objc::Value(std::move(list))});
  if (urls.empty()) {
    answerLater(std::nullopt, 0, nullptr);
    return;
  }
  // Only the first document is taken; the picker allows one.
  const std::shared_ptr<foundation::NSURL>& document = urls.front();
  ScopedAccess access(document);
  foundation::Result<DocumentCopy> copy = copyIntoTemporaryFolder(document);
  if (!copy) {
    host::ScriptConsole::log(
        {objc::Value(std::string(kCopyErrorPrefix) + copy.error->localizedDescription())});
    return;
  }
  answerLater(copy->destination->path(), copy->size, copy->destination);
}

void FilePickerDelegate::documentPickerWasCancelled(
    const std::shared_ptr<uikit::UIDocumentPickerViewController>&) {
  auto kept = ChooserState::pickerDone(*this);
}

void FilePickerDelegate::answerLater(std::optional<std::string> path, std::int64_t size,
                                     std::shared_ptr<foundation::NSURL> copy) {
  auto self = std::static_pointer_cast<FilePickerDelegate>(shared_from_this());
  dispatch::mainAsync([self, path = std::move(path), size, copy = std::move(copy)]() mutable {
    if (copy)
      host::ScriptConsole::log({objc::Value(copy->relativePath())});
    std::move(self->callback_)(std::move(path), size);
  });
}

void FilePickerDelegate::registerClass() {
  objc::Runtime::shared().registerClass({
      .name = std::string(kClassName),
      .instanceMethods =
          {
              {std::string(uikit::kDidPickDocumentsSelector),
               [](const objc::Id& self, objc::Args args) {
                 receiver(self)->documentPickerDidPickDocumentsAtURLs(pickerArg(args),
                                                                      urlsArg(args));
                 return objc::Value();
               }},
              {std::string(uikit::kWasCancelledSelector),
               [](const objc::Id& self, objc::Args args) {
                 receiver(self)->documentPickerWasCancelled(pickerArg(args));
                 return objc::Value();
               }},
          },
      .protocols = {"UIDocumentPickerDelegate"},
  });
}

}  // namespace sieveport
