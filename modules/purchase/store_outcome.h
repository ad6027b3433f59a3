#pragma once
// A store call awaited for its value or for the answer that tells the script it failed.
//
//   StoreOutcome<std::vector<storekit::Product>> found =
//       co_await awaitStore(storekit::Product::products(ids), failures::kQueryFailed);
//   if (found.failed())
//     co_return std::move(found).failureAnswer();
//
// A store error becomes the failure's answer, its message the failure's text followed by the
// error's localized description, and the failure's log line is written when it has one. Any
// other exception passes through unchanged.

#include <asio/awaitable.hpp>
#include <cstddef>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

#include "modules/purchase/answer_texts.h"
#include "platform/storekit/store_kit_error.h"

namespace tollbook {

// The answer for a store call that failed with `error`; writes the failure's log line first.
std::string storeFailureAnswer(const Failure& failure, const storekit::StoreKitError& error);

// What a store call came to: its value (nothing for a call that gives none), or the answer
// for its failure.
template <class T>
class StoreOutcome {
 public:
  using Value = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

  static StoreOutcome succeeded(Value value) {
    return StoreOutcome(std::in_place_index<0>, std::move(value));
  }
  static StoreOutcome failedWith(std::string answer) {
    return StoreOutcome(std::in_place_index<1>, std::move(answer));
  }

  bool failed() const { return state_.index() == 1; }
  Value& value() { return std::get<0>(state_); }
  std::string failureAnswer() && { return std::get<1>(std::move(state_)); }

 private:
  template <std::size_t index, class V>
  StoreOutcome(std::in_place_index_t<index> which, V&& held)
      : state_(which, std::forward<V>(held)) {}

  std::variant<Value, std::string> state_;
};

// Awaits the call; a storekit::StoreKitError it throws becomes `failure`'s answer.
template <class T>
asio::awaitable<StoreOutcome<T>> awaitStore(asio::awaitable<T> call, Failure failure) {
  try {
    if constexpr (std::is_void_v<T>) {
      co_await std::move(call);
      co_return StoreOutcome<T>::succeeded({});
    } else {
      T value = co_await std::move(call);
      co_return StoreOutcome<T>::succeeded(std::move(value));
    }
  } catch (const storekit::StoreKitError& error) {
    co_return StoreOutcome<T>::failedWith(storeFailureAnswer(failure, error));
  }
}

}  // namespace tollbook
