#include "modules/docchooser/document_tree.h"

#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/foundation/file_manager.h"
#include "platform/foundation/url.h"

namespace sieveport {

namespace {

namespace fs = std::filesystem;
using foundation::Error;
using foundation::Result;

std::string shown(const fs::path& path) {
  std::string name = path.filename().string();
  return "\u201C" + (name.empty() ? path.string() : name) + "\u201D";
}

Error fileError(std::int64_t code, std::string description) {
  return foundation::NSError::make(foundation::NSCocoaErrorDomain, code, std::move(description));
}

Error unreadable(const fs::path& path, std::error_code ec) {
  std::error_code ignored;
  if (fs::is_symlink(fs::symlink_status(path, ignored))) {
    return fileError(
        foundation::NSFileReadNoSuchFileError,
        "The link " + shown(path) + " leads to nothing that can be copied (" + ec.message() + ").");
  }
  return fileError(foundation::NSFileReadUnknownError,
                   "The document " + shown(path) + " cannot be read (" + ec.message() + ").");
}

// Both real paths: `folder` is `inner` or one of the folders above it.
bool holds(const fs::path& folder, const fs::path& inner) {
  auto i = inner.begin();
  for (const fs::path& part : folder) {
    if (i == inner.end() || *i != part)
      return false;
    ++i;
  }
  return true;
}

// `document` and everything in it copied to `to`; `open` lists the real folders the copy is
// inside of, outermost first.
Error copyInto(const ResolvedDocument& document, const fs::path& to,
               const fs::path& temporaryFolder, std::vector<fs::path>& open) {
  auto& files = foundation::NSFileManager::defaultManager();
  if (!document.isFolder) {
    return files.copyItemAtURL(foundation::NSURL::fileURLWithPath(document.path.string()),
                               foundation::NSURL::fileURLWithPath(to.string()));
  }
  std::error_code ec;
  if (!fs::create_directory(to, ec)) {
    return fileError(foundation::NSFileWriteUnknownError,
                     "The folder " + shown(to) + " cannot be made (" +
                         (ec ? ec.message() : std::string("it exists")) + ").");
  }
  open.push_back(document.path);
  fs::directory_iterator entry(document.path, ec);
  for (; !ec && entry != fs::directory_iterator(); entry.increment(ec)) {
    const fs::path& inner = entry->path();
    Result<ResolvedDocument> resolved = resolveDocument(inner, temporaryFolder);
    if (!resolved)
      return resolved.error;
    for (const fs::path& folder : open) {
      if (resolved->isFolder && holds(resolved->path, folder)) {
        return fileError(foundation::NSFileReadUnknownError,
                         "The link " + shown(inner) + " leads back into the folder " +
                             shown(folder) + " it is copied from.");
      }
    }
    if (Error error = copyInto(*resolved, to / inner.filename(), temporaryFolder, open))
      return error;
  }
  if (ec)
    return unreadable(document.path, ec);
  open.pop_back();
  return nullptr;
}

}  // namespace

Result<ResolvedDocument> resolveDocument(const fs::path& path, const fs::path& temporaryFolder) {
  std::error_code ec;
  fs::path real = fs::canonical(path, ec);
  if (ec)
    return Result<ResolvedDocument>::failure(unreadable(path, ec));
  fs::file_status status = fs::status(real, ec);
  if (ec)
    return Result<ResolvedDocument>::failure(unreadable(path, ec));
  if (fs::is_regular_file(status))
    return Result<ResolvedDocument>::success({std::move(real), false});
  if (!fs::is_directory(status)) {
    return Result<ResolvedDocument>::failure(
        fileError(foundation::NSFileReadUnknownError,
                  "The document " + shown(path) + " is neither a file nor a folder."));
  }
  if (holds(real, temporaryFolder)) {
    return Result<ResolvedDocument>::failure(fileError(
        foundation::NSFileWriteUnknownError,
        "The folder " + shown(path) + " holds the temporary folder and cannot be copied into it."));
  }
  return Result<ResolvedDocument>::success({std::move(real), true});
}

Error copyResolvedDocument(const ResolvedDocument& document, const fs::path& to,
                           const fs::path& temporaryFolder) {
  std::vector<fs::path> open;
  return copyInto(document, to, temporaryFolder, open);
}

}  // namespace sieveport
