/*
 * Maps std::error_code results from file operations to NSCocoaErrorDomain errors. Each builder
 * tests the error against a fixed order of conditions, picks a Cocoa code and a sentence that
 * names the item in curly quotes, and passes both to make. make stores the description and file
 * path in the user info and, when a system error is given, wraps it as an NSPOSIXErrorDomain
 * underlying error.
 */
#include "platform/foundation/file_errors.h"

#include <cerrno>
#include <filesystem>

#include "platform/foundation/file_manager.h"

namespace foundation::file_errors {

namespace {

// “name”, with the platform's curly quotes.
std::string displayName(const std::filesystem::path& path) {
  std::filesystem::path name = path.filename();
  // A path ending in a slash has an empty filename. So "/a/b/" falls back to its parent "/a/b" and
  // shows as “b”.
  if (name.empty())
    name = path.parent_path().filename();
  return "\u201C" + name.string() + "\u201D";
}

std::string folderOf(const std::string& path) {
  // This is the name of the destination's folder, so "/x/y/z.txt" gives “y”.
  return displayName(std::filesystem::path(path).parent_path());
}

Error make(std::int64_t code, std::string description, const std::string& path,
           std::error_code ec) {
  objc::Dictionary userInfo{{NSLocalizedDescriptionKey, std::move(description)},
                            {NSFilePathErrorKey, path}};
  // A zero error code adds no underlying error.
  if (ec) {
    userInfo.set(NSUnderlyingErrorKey, NSError::make(NSPOSIXErrorDomain, ec.value(), ec.message()));
  }
  return std::make_shared<NSError>(NSCocoaErrorDomain, code, std::move(userInfo));
}

bool is(std::error_code ec, std::errc condition) {
  // The comparison is against generic conditions, so codes from either the generic or the system
  // category match the same errno.
  return ec == std::make_error_condition(condition);
}
bool isPermission(std::error_code ec) {
  return is(ec, std::errc::permission_denied) || is(ec, std::errc::operation_not_permitted);
}
bool isMissing(std::error_code ec) {
  return is(ec, std::errc::no_such_file_or_directory) || is(ec, std::errc::not_a_directory);
}

}  // namespace

Error unsupportedURL(bool writing) {
  // When writing, the unsupported-scheme error uses code 518; when reading, it uses 262.
  return NSError::make(
      NSCocoaErrorDomain,
      writing ? NSFileWriteUnsupportedSchemeError : NSFileReadUnsupportedSchemeError,
      std::string("The file couldn\u2019t be ") + (writing ? "saved" : "opened") +
          " because the specified URL type isn\u2019t supported.");
}

Error removeFailed(const std::string& path, std::error_code ec) {
  std::string name = displayName(path);
  // The checks run in order: missing item, then permission, then read-only volume. Anything else
  // gets the unknown-write code.
  if (isMissing(ec)) {
    return make(NSFileNoSuchFileError,
                name + " couldn\u2019t be removed because it doesn\u2019t exist.", path, ec);
  }
  if (isPermission(ec)) {
    return make(
        NSFileWriteNoPermissionError,
        name + " couldn\u2019t be removed because you don\u2019t have permission to access it.",
        path, ec);
  }
  if (is(ec, std::errc::read_only_file_system)) {
    return make(NSFileWriteVolumeReadOnlyError,
                name + " couldn\u2019t be removed because the volume is read only.", path, ec);
  }
  return make(NSFileWriteUnknownError, name + " couldn\u2019t be removed.", path, ec);
}

Error sourceMissing(const std::string& path) {
  // An ENOENT underlying error is always attached, whatever error led here.
  return make(
      NSFileReadNoSuchFileError,
      "The file " + displayName(path) + " couldn\u2019t be opened because there is no such file.",
      path, std::make_error_code(std::errc::no_such_file_or_directory));
}

// The user info's file path is the destination `to`, not the source.
Error copyFailed(const std::string& from, const std::string& to, std::error_code ec) {
  std::string name = displayName(from);
  std::string folder = folderOf(to);
  if (is(ec, std::errc::file_exists)) {
    return make(NSFileWriteFileExistsError,
                name + " couldn\u2019t be copied to " + folder +
                    " because an item with the same name already exists.",
                to, ec);
  }
  if (isMissing(ec)) {
    return make(
        NSFileNoSuchFileError,
        name + " couldn\u2019t be copied because the folder " + folder + " doesn\u2019t exist.", to,
        ec);
  }
  if (isPermission(ec)) {
    return make(NSFileWriteNoPermissionError,
                name +
                    " couldn\u2019t be copied because you don\u2019t have permission to access " +
                    folder + ".",
                to, ec);
  }
  // Disk quota has no std::errc member, so it is compared by raw errno value.
  if (is(ec, std::errc::no_space_on_device) || ec.value() == EDQUOT) {
    return make(
        NSFileWriteOutOfSpaceError,
        name + " couldn\u2019t be copied to " + folder + " because there isn\u2019t enough space.",
        to, ec);
  }
  if (is(ec, std::errc::read_only_file_system)) {
    return make(
        NSFileWriteVolumeReadOnlyError,
        name + " couldn\u2019t be copied to " + folder + " because the volume is read only.", to,
        ec);
  }
  return make(NSFileWriteUnknownError, name + " couldn\u2019t be copied to " + folder + ".", to,
              ec);
}

Error readFailed(const std::string& path, std::error_code ec) {
  std::string name = displayName(path);
  // Both a missing item and a non-directory path component go to sourceMissing. Its underlying
  // error is therefore always ENOENT, even when `ec` was ENOTDIR.
  if (isMissing(ec))
    return sourceMissing(path);
  if (isPermission(ec)) {
    return make(NSFileReadNoPermissionError,
                "The file " + name +
                    " couldn\u2019t be opened because you don\u2019t have permission to view it.",
                path, ec);
  }
  return make(NSFileReadUnknownError, "The file " + name + " couldn\u2019t be opened.", path, ec);
}

}  // namespace foundation::file_errors
