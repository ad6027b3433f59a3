#pragma once
// StoreKitError: how a store call that fails reaches the awaiting code. It is thrown out of
// the awaited call and carries the platform error, whose localized description is what the
// user would be shown. Immutable; safe on any thread.

#include <exception>
#include <string>
#include <utility>

#include "platform/foundation/error.h"

namespace storekit {

class StoreKitError : public std::exception {
 public:
  explicit StoreKitError(foundation::Error error)
      : error_(std::move(error)), description_(error_->localizedDescription()) {}

  const foundation::Error& error() const { return error_; }
  std::string localizedDescription() const { return description_; }
  const char* what() const noexcept override { return description_.c_str(); }

 private:
  foundation::Error error_;
  std::string description_;
};

namespace detail {
// Throws std::logic_error when the running system is older than the version that brought
// `api`: code that reads it there would not build for the platform.
void requireSystem(int major, int minor, const char* api);
}  // namespace detail

}  // namespace storekit
