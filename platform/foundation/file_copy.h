#pragma once
// Copies one regular file's bytes and permissions to a new path, in the kernel where it
// can (copy_file_range, which may share blocks on file systems that allow it). Internal to
// the Foundation stand-in. Stateless.

#include <string>
#include <system_error>

namespace foundation::file_copy {

// Fails with file_exists, without touching it, when `to` exists. A copy that fails midway
// leaves what was written, as the platform does.
std::error_code copyRegularFile(const std::string& from, const std::string& to);

}  // namespace foundation::file_copy
