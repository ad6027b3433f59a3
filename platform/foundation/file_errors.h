#pragma once
// The NSCocoaErrorDomain errors of NSFileManager, made from the operating system's error
// codes, with localized descriptions in the platform's wording and the POSIX error kept
// as the underlying error. Internal to the Foundation stand-in. Stateless.

#include <string>
#include <system_error>

#include "platform/foundation/error.h"

namespace foundation::file_errors {

Error unsupportedURL(bool writing);
Error removeFailed(const std::string& path, std::error_code ec);
Error sourceMissing(const std::string& path);
Error copyFailed(const std::string& from, const std::string& to, std::error_code ec);
Error readFailed(const std::string& path, std::error_code ec);

}  // namespace foundation::file_errors
