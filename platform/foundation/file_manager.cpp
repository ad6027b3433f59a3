/*
 * Implements the default file manager on std::filesystem plus POSIX calls, with one mutex around
 * its control state. Each remove, copy or resource read first takes and clears any failure set by
 * the control face, then checks that the URLs are file URLs, then works on the real file system.
 * It turns std::error_code results into Cocoa errors through file_errors. The temporary folder is
 * chosen under the lock, made on first use and deleted by an exit handler.
 */
#include "platform/foundation/file_manager.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/foundation/file_copy.h"
#include "platform/foundation/file_errors.h"

namespace foundation {

namespace fs = std::filesystem;

namespace {

// A null URL counts as unusable, just like a non-file URL.
bool isUsableFileURL(const std::shared_ptr<const NSURL>& url) {
  return url && url->isFileURL();
}

// A file or directory tree copied as the platform copies it: links stay links.
std::error_code copyItem(const fs::path& from, const fs::path& to, fs::file_status source) {
  std::error_code ec;
  // The source status comes from symlink_status, so a link is copied as a link even when its
  // target is missing.
  if (fs::is_symlink(source)) {
    fs::copy_symlink(from, to, ec);
  } else if (fs::is_directory(source)) {
    // create_directory copies the source directory's attributes. It returns false without an error
    // when the target already exists, and that case is reported here as file_exists.
    if (!fs::create_directory(to, from, ec) && !ec) {
      ec = std::make_error_code(std::errc::file_exists);
    }
    if (!ec)
      fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
  } else {
    // Anything that is neither a link nor a directory goes to the regular-file copier.
    ec = file_copy::copyRegularFile(from.string(), to.string());
  }
  return ec;
}

// The folder temporaryDirectory() made, removed when the process ends; written once,
// before the exit handler is registered.
std::string& defaultTemporaryForExit() {
  // The string is heap-allocated and never freed, so it is still valid when the exit handler reads
  // it after static destructors may have run.
  static auto* path = new std::string();
  return *path;
}

void removeDefaultTemporaryDirectory() {
  std::error_code ec;
  fs::remove_all(defaultTemporaryForExit(), ec);
}

}  // namespace

NSFileManager& NSFileManager::defaultManager() {
  // The manager is intentionally never destroyed, so it stays usable during process exit.
  static auto* manager = new NSFileManager();
  return *manager;
}

Error NSFileManager::takeFailure(Error NSFileManager::*slot) {
  std::lock_guard lock(mutex_);
  // The member pointer selects one failure slot. Exchanging it with nullptr makes the injected
  // failure fire exactly once.
  return std::exchange(this->*slot, nullptr);
}

std::shared_ptr<NSURL> NSFileManager::temporaryDirectory() {
  fs::path directory;
  {
    std::lock_guard lock(mutex_);
    if (!temporaryOverride_.empty()) {
      directory = temporaryOverride_;
    } else {
      // The default is made only once per process, so the exit handler is registered only once. If
      // mkdtemp fails, the system temporary folder itself is used, and it is not removed at exit.
      if (defaultTemporary_.empty()) {
        std::error_code ec;
        std::string pattern = (fs::temp_directory_path(ec) / "lanthor-XXXXXX").string();
        // mkdtemp gives a fresh folder only this user can enter.
        if (::mkdtemp(pattern.data())) {
          defaultTemporary_ = pattern;
          defaultTemporaryForExit() = pattern;
          std::atexit(removeDefaultTemporaryDirectory);
        } else {
          defaultTemporary_ = fs::temp_directory_path(ec);
        }
      }
      directory = defaultTemporary_;
    }
  }
  std::error_code ec;
  // This runs outside the lock. Errors are ignored, so a folder that cannot be made still yields
  // its URL.
  fs::create_directories(directory, ec);  // the chosen folder may have been removed since
  return NSURL::fileURLWithPathIsDirectory(directory.string(), true);
}

bool NSFileManager::fileExistsAtPath(std::string_view path) const {
  std::error_code ec;
  // Any error while checking counts as not existing.
  return fs::exists(fs::path(path), ec);
}

std::optional<std::string> NSFileManager::contentsAtPath(const std::filesystem::path& path) const {
  std::error_code ec;
  // Directories, missing paths and status errors all give nullopt.
  if (!fs::is_regular_file(path, ec))
    return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in)
    return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

Error NSFileManager::removeItemAtURL(const std::shared_ptr<const NSURL>& url) {
  // An injected failure is returned and consumed before the URL is checked, even when the URL is
  // invalid.
  if (Error failure = takeFailure(&NSFileManager::nextRemoveFailure_))
    return failure;
  if (!isUsableFileURL(url))
    return file_errors::unsupportedURL(true);
  std::string path = url->path();
  std::error_code ec;
  (void)fs::symlink_status(path, ec);  // remove_all takes a missing item for success
  if (ec)
    return file_errors::removeFailed(path, ec);
  // The item's existence was confirmed just above, so a remove_all that succeeds really removed
  // it.
  fs::remove_all(path, ec);
  if (ec)
    return file_errors::removeFailed(path, ec);
  return nullptr;
}

Error NSFileManager::copyItemAtURL(const std::shared_ptr<const NSURL>& from,
                                   const std::shared_ptr<const NSURL>& to) {
  // As with remove, an injected failure takes precedence over every check.
  if (Error failure = takeFailure(&NSFileManager::nextCopyFailure_))
    return failure;
  if (!isUsableFileURL(from))
    return file_errors::unsupportedURL(false);
  if (!isUsableFileURL(to))
    return file_errors::unsupportedURL(true);
  std::string source = from->path();
  std::string destination = to->path();
  std::error_code ec;
  // The item itself is checked without following links, so a dangling link as source still copies.
  fs::file_status sourceStatus = fs::symlink_status(source, ec);
  if (ec)
    return file_errors::readFailed(source, ec);
  (void)fs::symlink_status(destination, ec);
  // A status read without error means something, even a dangling link, already exists at the
  // destination.
  if (!ec) {
    return file_errors::copyFailed(source, destination,
                                   std::make_error_code(std::errc::file_exists));
  }
  // The source status read above is passed on, so it is not read a second time.
  if (std::error_code copyError = copyItem(source, destination, sourceStatus)) {
    return file_errors::copyFailed(source, destination, copyError);
  }
  return nullptr;
}

Result<objc::Dictionary> NSFileManager::resourceValuesForKeys(
    const std::shared_ptr<const NSURL>& url, const std::vector<std::string>& keys) {
  // The omit flag is consumed only after checking for an injected failure. A call that returns the
  // injected failure leaves the flag set for the next read.
  bool omitSize = false;
  {
    std::lock_guard lock(mutex_);
    if (Error failure = std::exchange(nextResourceFailure_, nullptr)) {
      return Result<objc::Dictionary>::failure(std::move(failure));
    }
    omitSize = std::exchange(omitNextFileSize_, false);
  }
  if (!isUsableFileURL(url))
    return Result<objc::Dictionary>::failure(file_errors::unsupportedURL(false));
  std::string path = url->path();
  std::error_code ec;
  // Unlike remove and copy, this follows symbolic links.
  fs::file_status status = fs::status(path, ec);
  if (ec)
    return Result<objc::Dictionary>::failure(file_errors::readFailed(path, ec));

  objc::Dictionary values;
  for (const auto& key : keys) {
    // A size request for a directory, or one made while the omit flag is set, matches none of the
    // branches, so the key is left out.
    if (key == NSURLFileSizeKey && fs::is_regular_file(status) && !omitSize) {
      std::uintmax_t size = fs::file_size(path, ec);
      if (ec)
        return Result<objc::Dictionary>::failure(file_errors::readFailed(path, ec));
      // The unsigned size is stored as a signed 64-bit number.
      values.set(key, static_cast<std::int64_t>(size));
    } else if (key == NSURLIsDirectoryKey) {
      values.set(key, fs::is_directory(status));
    } else if (key == NSURLIsRegularFileKey) {
      values.set(key, fs::is_regular_file(status));
    } else if (key == NSURLNameKey) {
      values.set(key, url->lastPathComponent());
    }
  }
  return Result<objc::Dictionary>::success(std::move(values));
}

void NSFileManager::setTemporaryDirectory(const fs::path& directory) {
  std::lock_guard lock(mutex_);
  // Setting an empty path makes temporaryDirectory fall back to the default.
  temporaryOverride_ = directory;
}

void NSFileManager::failNextRemove(Error error) {
  std::lock_guard lock(mutex_);
  nextRemoveFailure_ = std::move(error);
}

void NSFileManager::failNextCopy(Error error) {
  std::lock_guard lock(mutex_);
  nextCopyFailure_ = std::move(error);
}

void NSFileManager::failNextResourceRead(Error error) {
  std::lock_guard lock(mutex_);
  nextResourceFailure_ = std::move(error);
}

void NSFileManager::omitNextFileSize() {
  std::lock_guard lock(mutex_);
  omitNextFileSize_ = true;
}

void NSFileManager::resetControl() {
  std::lock_guard lock(mutex_);
  // The default folder already made is kept, so later calls reuse it.
  temporaryOverride_.clear();
  nextRemoveFailure_ = nullptr;
  nextCopyFailure_ = nullptr;
  nextResourceFailure_ = nullptr;
  omitNextFileSize_ = false;
}

}  // namespace foundation
