/*
 * Forwards each awaited App Store call straight to the shared detail::Store, with no suspension
 * point before it. Only showManageSubscriptions checks the calling thread first.
 */
#include "platform/storekit/app_store.h"

#include <stdexcept>

#include "platform/dispatch/main_queue.h"
#include "platform/storekit/store.h"
#include "platform/uikit/scene.h"

namespace storekit {

asio::awaitable<std::optional<Storefront>> Storefront::current() {
  co_return detail::Store::shared().storefront();
}

asio::awaitable<void> AppStore::sync() {
  detail::Store::shared().sync();
  co_return;
}

asio::awaitable<void> AppStore::showManageSubscriptions(
    std::shared_ptr<uikit::UIWindowScene> scene) {
  // The check runs before the store is touched, so a call from another thread throws and shows
  // nothing.
  if (!dispatch::isMainThread())
    throw std::logic_error("AppStore.showManageSubscriptions(in:) is main-actor isolated");
  detail::Store::shared().showManageSubscriptions(std::move(scene));
  co_return;
}

}  // namespace storekit
