#pragma once
// AppStore and Storefront: syncing the user's purchases with the App Store, the
// manage-subscriptions sheet, and the storefront the user buys in. Every call is awaited;
// sync() and showManageSubscriptions() may throw StoreKitError. The sheet belongs to UIKit:
// it is shown from the main actor only (std::logic_error elsewhere). Safe from any thread
// otherwise.

#include <asio/awaitable.hpp>
#include <memory>
#include <optional>
#include <string>

namespace uikit {
class UIWindowScene;
}  // namespace uikit

namespace storekit {

struct Storefront {
  std::string countryCode;  // ISO 3166-1 alpha-3, "USA"
  std::string id;           // the App Store's own number, "143441"
  friend bool operator==(const Storefront&, const Storefront&) = default;

  // The storefront now, or none when the device has none (no account signed in).
  static asio::awaitable<std::optional<Storefront>> current();
};

class AppStore {
 public:
  static asio::awaitable<void> sync();
  // Shows the sheet over the scene; returns when the user has closed it.
  static asio::awaitable<void> showManageSubscriptions(std::shared_ptr<uikit::UIWindowScene> scene);
};

}  // namespace storekit
