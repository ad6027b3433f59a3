#pragma once
// The purchase module's only state: the product cache (identifier → store product; it only
// grows) and the listener slot (the running transaction listener, or none). One lock guards
// both, held only while an entry or the slot is read or replaced (a starting listener's
// subscription to the store's updates included, which waits for nothing): never across a
// store request, a callback or the log. Safe from any thread.

#include <functional>
#include <optional>
#include <string>

#include "platform/concurrency/task_handle.h"
#include "platform/storekit/product.h"

namespace tollbook {

class ModuleState {
 public:
  static std::optional<storekit::Product> cachedProduct(const std::string& productId);
  // Stores the product under the identifier, replacing what was there.
  static void cacheProduct(const std::string& productId, const storekit::Product& product);

  // When the slot is empty, fills it with what `start` returns (called with the lock held,
  // so that two racing starts cannot both start a listener) and answers true; otherwise
  // leaves it and answers false.
  static bool fillListenerSlotIfEmpty(const std::function<concurrency::TaskHandle()>& start);
  // Empties the slot; gives what it held.
  static std::optional<concurrency::TaskHandle> takeListener();
};

}  // namespace tollbook
