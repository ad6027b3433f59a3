#include "modules/docchooser/document_copy.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include "modules/docchooser/document_tree.h"
#include "platform/foundation/error.h"
#include "platform/foundation/file_manager.h"

namespace sieveport {

namespace {

namespace fs = std::filesystem;
using foundation::Result;

// NSCocoaErrorDomain's code for a file name that cannot be used.
constexpr std::int64_t kInvalidFileNameError = 514;

// A name that stands for one entry inside a folder: not the folder itself, not its parent,
// not a path into another folder, and the same name for the file system as in the answer.
bool namesOneEntry(std::string_view name) {
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
}

// A file URL whose path the file system reads as written (a NUL would cut it short).
bool namesALocalFile(const foundation::NSURL& document) {
  return document.isFileURL() && document.path().find('\0') == std::string::npos;
}

foundation::Error notALocalFile(const std::string& name) {
  return foundation::NSError::make(foundation::NSCocoaErrorDomain,
                                   foundation::NSFileReadUnsupportedSchemeError,
                                   "The document “" + name + "” is not a file on this device.");
}

foundation::Error noTemporaryFolder(std::error_code ec) {
  return foundation::NSError::make(foundation::NSCocoaErrorDomain,
                                   foundation::NSFileWriteUnknownError,
                                   "The temporary folder cannot be used (" + ec.message() + ").");
}

// Whatever a failed copy wrote goes, so that no half copy is mistaken for a document.
void discardPartialCopy(const std::shared_ptr<foundation::NSURL>& destination) {
  std::error_code ec;
  if (fs::exists(fs::symlink_status(destination->path(), ec)))
    (void)foundation::NSFileManager::defaultManager().removeItemAtURL(destination);
}

foundation::Error unusableName(const std::string& name) {
  std::string shown;
  for (char c : name)
    shown += c == '\0' ? std::string("\\0") : std::string(1, c);
  return foundation::NSError::make(
      foundation::NSCocoaErrorDomain, kInvalidFileNameError,
      "The document’s name “" + shown + "” does not name a file inside the temporary folder.");
}

}  // namespace

Result<DocumentCopy> copyIntoTemporaryFolder(
    const std::shared_ptr<const foundation::NSURL>& document) {
  auto& files = foundation::NSFileManager::defaultManager();
  std::string name = document->lastPathComponent();
  // The earlier copy under this name is removed below: a name that leads out of the folder
  // would remove or overwrite something else.
  if (!namesOneEntry(name))
    return Result<DocumentCopy>::failure(unusableName(name));
  if (!namesALocalFile(*document))
    return Result<DocumentCopy>::failure(notALocalFile(name));
  std::shared_ptr<foundation::NSURL> folder = files.temporaryDirectory();
  std::shared_ptr<foundation::NSURL> destination = folder->URLByAppendingPathComponent(name);
  std::error_code ec;
  fs::path temporaryFolder = fs::canonical(folder->path(), ec);
  if (ec)
    return Result<DocumentCopy>::failure(noTemporaryFolder(ec));

  // What the pick names, links followed; refused before anything is removed or written.
  Result<ResolvedDocument> source = resolveDocument(document->path(), temporaryFolder);
  if (!source)
    return Result<DocumentCopy>::failure(std::move(source.error));

  // The earlier copy is looked at as it is: a link left there is replaced, never followed.
  fs::file_status earlier = fs::symlink_status(destination->path(), ec);
  // A document that already is the copy (picked from the temporary folder itself) would be
  // removed before it could be copied: it is its own copy, and stays as it is.
  bool alreadyTheCopy = fs::exists(earlier) && !fs::is_symlink(earlier) &&
                        fs::equivalent(source->path, destination->path(), ec);
  if (!alreadyTheCopy) {
    if (fs::exists(earlier)) {
      if (foundation::Error error = files.removeItemAtURL(destination))
        return Result<DocumentCopy>::failure(std::move(error));
    }
    if (foundation::Error error =
            copyResolvedDocument(*source, destination->path(), temporaryFolder)) {
      discardPartialCopy(destination);
      return Result<DocumentCopy>::failure(std::move(error));
    }
  }

  auto values = files.resourceValuesForKeys(destination, {foundation::NSURLFileSizeKey});
  if (!values)
    return Result<DocumentCopy>::failure(std::move(values.error));
  const objc::Value* size = values->find(foundation::NSURLFileSizeKey);
  return Result<DocumentCopy>::success(
      {std::move(destination), size && size->isNumber() ? size->longLongValue() : 0});
}

}  // namespace sieveport
