#include "modules/docchooser/document_copy.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>

#include "platform/foundation/error.h"
#include "platform/foundation/file_manager.h"

namespace sieveport {

namespace {

using foundation::Result;

// NSCocoaErrorDomain's code for a file name that cannot be used.
constexpr std::int64_t kInvalidFileNameError = 514;

// A name that stands for one entry inside a folder: not the folder itself, not its parent,
// not a path into another folder, and the same name for the file system as in the answer.
bool namesOneEntry(std::string_view name) {
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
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
  std::shared_ptr<foundation::NSURL> destination =
      files.temporaryDirectory()->URLByAppendingPathComponent(name);

  // A document that already is the copy (picked from the temporary folder itself) would be
  // removed before it could be copied: it is its own copy, and stays as it is.
  std::error_code sameFileError;
  bool alreadyTheCopy =
      std::filesystem::equivalent(document->path(), destination->path(), sameFileError);
  if (!alreadyTheCopy) {
    if (files.fileExistsAtPath(destination->path())) {
      if (foundation::Error error = files.removeItemAtURL(destination))
        return Result<DocumentCopy>::failure(std::move(error));
    }
    if (foundation::Error error = files.copyItemAtURL(document, destination))
      return Result<DocumentCopy>::failure(std::move(error));
  }

  auto values = files.resourceValuesForKeys(destination, {foundation::NSURLFileSizeKey});
  if (!values)
    return Result<DocumentCopy>::failure(std::move(values.error));
  const objc::Value* size = values->find(foundation::NSURLFileSizeKey);
  return Result<DocumentCopy>::success(
      {std::move(destination), size && size->isNumber() ? size->longLongValue() : 0});
}

}  // namespace sieveport
