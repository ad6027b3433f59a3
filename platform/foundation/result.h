#pragma once
// Result<T>: what a platform call with an `error:` out-parameter gives back, as one value:
// either the result or the NSError that explains why there is none. Plain data; the
// threading rules are those of T.

#include <optional>
#include <utility>

#include "platform/foundation/error.h"

namespace foundation {

template <class T>
struct Result {
  std::optional<T> value;  // set on success
  Error error;             // set on failure

  static Result success(T v) { return Result{std::move(v), nullptr}; }
  static Result failure(Error e) { return Result{std::nullopt, std::move(e)}; }

  explicit operator bool() const { return value.has_value(); }
  const T& operator*() const { return *value; }
  const T* operator->() const { return &*value; }
};

}  // namespace foundation
