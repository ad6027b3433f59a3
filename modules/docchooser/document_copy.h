#pragma once
// Copies a picked document into the app's temporary folder, under the document's own last
// path component, replacing an earlier copy of that name; then reads the copy's size. A
// picked link is copied as what it names, and a picked folder with everything in it, links
// followed (document_tree.h): nothing the copy leaves in the temporary folder is a link. The
// file bytes are copied by the file manager, synchronously on the calling thread.
//
// Refused before anything is removed or written: a name that would not name a file inside the
// temporary folder ("", ".", "..", or one that holds a slash or a NUL), a URL that is not a
// local file, a link that names nothing, and a folder that holds the temporary folder.
// An earlier copy is looked at without following links, so a link left under the name is
// replaced too.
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
// document). A copy that fails part-way is removed again; after a failed size read the copy
// stays.
foundation::Result<DocumentCopy> copyIntoTemporaryFolder(
    const std::shared_ptr<const foundation::NSURL>& document);

}  // namespace sieveport
