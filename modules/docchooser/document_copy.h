#pragma once
// Copies a picked document into the app's temporary folder, under the document's own last
// path component, replacing an earlier copy of that name; then reads the copy's size. The
// copy is the file manager's (byte for byte, in the kernel where it can), synchronous on the
// calling thread.
//
// A name that would not name a file inside the temporary folder ("", ".", "..", or one that
// holds a slash or a NUL) is refused before anything is removed or written.
//
// Stateless: safe on any thread (the picker delegate calls it on the main thread).

#include <cstdint>
#include <memory>

#include "platform/foundation/result.h"
#include "platform/foundation/url.h"

namespace sieveport {

struct DocumentCopy {
  std::shared_ptr<foundation::NSURL> destination;
  std::int64_t size = 0;  // 0 when the file system reports no size
};

// The copy, or the error of the removal, copy or size read that failed (or of a refused
// name). A copy that fails midway leaves what the file manager wrote.
foundation::Result<DocumentCopy> copyIntoTemporaryFolder(
    const std::shared_ptr<const foundation::NSURL>& document);

}  // namespace sieveport
