#include "modules/docchooser/file_picker_delegate.h"

#include <utility>
#include <vector>

#include "host/script_console.h"
#include "modules/docchooser/chooser_state.h"
#include "modules/docchooser/document_copy.h"
#include "platform/dispatch/main_queue.h"
#include "platform/objc/method_table.h"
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

// The picked URLs: a list of NSURL objects.
std::vector<std::shared_ptr<foundation::NSURL>> urlsArg(const objc::ArgumentReader& in) {
  constexpr std::string_view kExpected = "a list of objects of class NSURL";
  const objc::Value& list = in.raw(1);
  if (!list.isArray())
    in.refuse(1, "urls", kExpected);
  std::vector<std::shared_ptr<foundation::NSURL>> urls;
  for (const objc::Value& element : list.asArray()) {
    auto url = element.as<foundation::NSURL>();
    if (!url)
      in.refuse(1, "urls", kExpected);
    urls.push_back(std::move(url));
  }
  return urls;
}

// The picker itself is not used: a value of another kind there is passed on as none.
std::shared_ptr<uikit::UIDocumentPickerViewController> pickerOf(const objc::ArgumentReader& in) {
  return in.raw(0).as<uikit::UIDocumentPickerViewController>();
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
  using objc::ArgumentReader;
  auto methods =
      objc::Methods<FilePickerDelegate>()
          .on(uikit::kDidPickDocumentsSelector,
              [](FilePickerDelegate& self, ArgumentReader& in) {
                self.documentPickerDidPickDocumentsAtURLs(pickerOf(in), urlsArg(in));
              })
          .on(uikit::kWasCancelledSelector, [](FilePickerDelegate& self, ArgumentReader& in) {
            self.documentPickerWasCancelled(pickerOf(in));
          });
  objc::Runtime::shared().registerClass({
      .name = std::string(kClassName),
      .instanceMethods = methods.selectors(),
      .protocols = {"UIDocumentPickerDelegate"},
  });
}

}  // namespace sieveport
