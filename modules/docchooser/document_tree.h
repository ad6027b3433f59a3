#pragma once
// What a picked document is once every symbolic link on the way to it is followed, and its
// copy: a file as its bytes, a folder with everything in it. Links are followed, never copied
// as links, so nothing a copy puts in the temporary folder leads back out of it, and a
// relative link cannot come to name something else from its new place.
//
// Refused, as an NSError, before anything of that item is written:
//  - a link that names nothing (or a path that cannot be read);
//  - an item that is neither a file nor a folder (a pipe, a device, a socket);
//  - a folder that holds the temporary folder, which the copy would copy into itself;
//  - inside a folder, a link back to a folder the copy is inside of (it would never end).
//
// Stateless: safe on any thread. Files are copied by the file manager.

#include <filesystem>

#include "platform/foundation/error.h"
#include "platform/foundation/result.h"

namespace sieveport {

struct ResolvedDocument {
  std::filesystem::path path;  // real: no link on the way, no "." or ".."
  bool isFolder = false;
};

// `path` followed to the file or folder it names. `temporaryFolder` is a real path.
foundation::Result<ResolvedDocument> resolveDocument(const std::filesystem::path& path,
                                                     const std::filesystem::path& temporaryFolder);

// Copies `document` to `to`, which must not exist. A copy that fails part-way leaves what was
// written: the caller removes it.
foundation::Error copyResolvedDocument(const ResolvedDocument& document,
                                       const std::filesystem::path& to,
                                       const std::filesystem::path& temporaryFolder);

}  // namespace sieveport
