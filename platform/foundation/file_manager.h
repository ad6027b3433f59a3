#pragma once
// NSFileManager: the file operations the system needs, on the real file system, failing
// with NSCocoaErrorDomain errors whose localized descriptions read like the platform's.
//
// Control face (tests and the simulator): choose the temporary directory, make the next
// remove, copy or resource read fail with a given error, and make the next resource read
// give no file size.
//
// Thread-safe: the default manager may be used from any thread. Files themselves are not
// locked; two threads writing one path race as they would on the platform.

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/error.h"
#include "platform/foundation/result.h"
#include "platform/foundation/url.h"
#include "platform/objc/value.h"

namespace foundation {

// Resource keys: the size in bytes of a regular file (absent for a directory), whether the
// item is a directory or a regular file, and its name.
inline constexpr const char* NSURLFileSizeKey = "NSURLFileSizeKey";
inline constexpr const char* NSURLIsDirectoryKey = "NSURLIsDirectoryKey";
inline constexpr const char* NSURLIsRegularFileKey = "NSURLIsRegularFileKey";
inline constexpr const char* NSURLNameKey = "NSURLNameKey";

// NSCocoaErrorDomain codes for file operations.
inline constexpr std::int64_t NSFileNoSuchFileError = 4;
inline constexpr std::int64_t NSFileReadUnknownError = 256;
inline constexpr std::int64_t NSFileReadNoPermissionError = 257;
inline constexpr std::int64_t NSFileReadNoSuchFileError = 260;
inline constexpr std::int64_t NSFileReadUnsupportedSchemeError = 262;
inline constexpr std::int64_t NSFileWriteUnknownError = 512;
inline constexpr std::int64_t NSFileWriteNoPermissionError = 513;
inline constexpr std::int64_t NSFileWriteFileExistsError = 516;
inline constexpr std::int64_t NSFileWriteUnsupportedSchemeError = 518;
inline constexpr std::int64_t NSFileWriteOutOfSpaceError = 640;
inline constexpr std::int64_t NSFileWriteVolumeReadOnlyError = 642;

class NSFileManager {
 public:
  static NSFileManager& defaultManager();

  // The app's temporary folder, as a directory URL. By default a folder of this process
  // under the system's temporary folder, made on first use and removed when the process
  // ends.
  std::shared_ptr<NSURL> temporaryDirectory();
  // True when something exists at `path` (symbolic links followed).
  bool fileExistsAtPath(std::string_view path) const;
  // The bytes of the file at `path`, as text; none when it is not a readable regular file.
  std::optional<std::string> contentsAtPath(const std::filesystem::path& path) const;
  // Removes the file, or the directory with everything in it. nullptr on success.
  Error removeItemAtURL(const std::shared_ptr<const NSURL>& url);
  // Copies a file (byte for byte, keeping its permissions), a symbolic link as a link, or a
  // directory with its contents. Fails without touching anything when `to` exists or
  // `from` is missing. nullptr on success.
  Error copyItemAtURL(const std::shared_ptr<const NSURL>& from,
                      const std::shared_ptr<const NSURL>& to);
  // The values of the known `keys` for the item at `url`; unknown keys are left out.
  Result<objc::Dictionary> resourceValuesForKeys(const std::shared_ptr<const NSURL>& url,
                                                 const std::vector<std::string>& keys);

  // --- Control face ---
  // Use `directory` (made if missing) as the temporary folder; an empty path restores
  // the default.
  void setTemporaryDirectory(const std::filesystem::path& directory);
  void failNextRemove(Error error);
  void failNextCopy(Error error);
  void failNextResourceRead(Error error);
  void omitNextFileSize();
  // Drops pending failures and the chosen temporary folder.
  void resetControl();

 private:
  NSFileManager() = default;
  Error takeFailure(Error NSFileManager::*slot);

  std::mutex mutex_;  // guards everything below
  std::filesystem::path temporaryOverride_;
  std::filesystem::path defaultTemporary_;  // made on first use
  Error nextRemoveFailure_;
  Error nextCopyFailure_;
  Error nextResourceFailure_;
  bool omitNextFileSize_ = false;
};

}  // namespace foundation
