#pragma once
// ArgumentReader: the one way a method turns the values the host (or the platform) passed it
// into typed values. Every reader takes the argument's index (from 0) and its name, and
// either gives the typed value or throws ArgumentError naming the function, the argument's
// position and name, and the kinds expected and given:
//
//   objc::ArgumentReader in("sk2Purchase", args);
//   std::string productId = in.text(0, "productId");          // nil or NSNull: ""
//   auto callback = in.callback<host::ScriptCallback>(3, "callback");
//
// Rules every method gets from it:
// - nil and NSNull both read as absent. An absent text is "", an absent list empty, an
//   absent dictionary, bytes or object none; numbers, truth values and callbacks have no
//   absent form and refuse it (the optional... readers take it as none).
// - no conversion between kinds: a text is never a number, a dictionary never a record.
// - numbers keep their ranges: a number that does not fit the type asked for, or a
//   fractional one where a whole number is asked for, is refused, never cut.
// - an argument the method does not read is not converted and cannot refuse the call; raw()
//   hands one on as it came.
//
// Declared methods (method_table.h) get a reader named after their function. Stateless apart
// from the arguments it reads; used on the calling thread only.

#include <cmath>
#include <concepts>
#include <cstddef>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/objc/argument_error.h"
#include "platform/objc/block.h"
#include "platform/objc/value.h"

namespace objc {

// How a refusal names the kind of a value given: "nothing", "null", "a truth value",
// "a number", "a text", "bytes", "a list", "a dictionary", "a function" (a block or any
// object of a class derived from NSBlock), "an object of class NSURL".
std::string describeArgumentKind(const Value& value);

// "an object of class NSURL": what a refusal says an object argument must be.
std::string objectOfClass(std::string_view className);

class ArgumentReader {
 public:
  // `function` names the refused call in messages: the script function ("sk2Purchase"), or
  // the selector for methods the script does not call by name. Its text, like `args`, must
  // outlive the reader and the readers made from it: a reader is made for one call.
  ArgumentReader(std::string_view function, Args args) : function_(function), args_(args) {}

  std::string_view function() const { return function_; }
  std::size_t count() const { return args_.size(); }
  // The argument as it came, unconverted; nil past the last one.
  const Value& raw(std::size_t index) const;
  bool isAbsent(std::size_t index) const;

  // A text; absent reads as "".
  std::string text(std::size_t index, std::string_view name) const;
  // A text that must be there: absent is refused.
  std::string requiredText(std::size_t index, std::string_view name) const;
  // A text, or none when absent.
  std::optional<std::string> optionalText(std::size_t index, std::string_view name) const;
  // A list of texts, in order, duplicates kept; absent reads as the empty list.
  std::vector<std::string> texts(std::size_t index, std::string_view name) const;
  // A number (any kind NSNumber carries) that fits T; whole numbers only when T is integral.
  template <class T>
  requires std::is_arithmetic_v<T> &&(!std::same_as<T, bool>)T
      number(std::size_t index, std::string_view name) const {
    return numberFrom<T>(index, name, raw(index));
  }
  template <class T>
  requires std::is_arithmetic_v<T> &&
      (!std::same_as<T, bool>)std::optional<T> optionalNumber(std::size_t index,
                                                              std::string_view name) const {
    if (isAbsent(index))
      return std::nullopt;
    return number<T>(index, name);
  }
  // A truth value: any number, non-zero counting as true.
  bool truth(std::size_t index, std::string_view name) const;
  std::optional<bool> optionalTruth(std::size_t index, std::string_view name) const;
  std::optional<Dictionary> dictionary(std::size_t index, std::string_view name) const;
  // A dictionary that must be there: absent is refused.
  Dictionary requiredDictionary(std::size_t index, std::string_view name) const;
  // A list of values of any kind, unconverted; none when absent.
  std::optional<Array> list(std::size_t index, std::string_view name) const;
  std::optional<Bytes> bytes(std::size_t index, std::string_view name) const;

  // An object of C++ type T (a record, a URL, an options object...); none when absent.
  // T names its class in messages through T::kClassName, or its protocol through
  // T::kProtocolName; without either, "an object".
  template <class T>
  std::shared_ptr<T> object(std::size_t index, std::string_view name) const {
    if (isAbsent(index))
      return nullptr;
    auto typed = raw(index).template as<T>();
    if (!typed) {
      if constexpr (requires { T::kClassName; })
        refuse(index, name, objectOfClass(T::kClassName));
      else if constexpr (requires { T::kProtocolName; })
        refuse(index, name, "an object adopting " + std::string(T::kProtocolName));
      else
        refuse(index, name, "an object");
    }
    return typed;
  }
  // A callable of type T (a ScriptCallback, a BridgeCallback, a Block): the signature the
  // method answers through. Absent is refused: a call that answers needs its callback.
  template <class T>
  std::shared_ptr<T> callback(std::size_t index, std::string_view name) const {
    auto typed = raw(index).template as<T>();
    if (!typed)
      refuse(index, name, kFunction);
    return typed;
  }
  // A callable of type T, or none when absent.
  template <class T>
  std::shared_ptr<T> optionalCallback(std::size_t index, std::string_view name) const {
    if (isAbsent(index))
      return nullptr;
    return callback<T>(index, name);
  }

  // A reader for values found inside argument `index` (a dictionary's fields, a list's
  // elements), read by the same rules from `values`, which must outlive it. Its refusals name
  // the same function and argument `index`'s position, with the inner value's own name:
  //   "sim.google.completeSignIn: argument 1 (the account's userID) must be a text, not nothing"
  ArgumentReader inside(std::size_t index, Args values) const;

  // Refuses the argument at `index`: throws ArgumentError with the kind it holds.
  [[noreturn]] void refuse(std::size_t index, std::string_view name,
                           std::string_view expected) const;

  static constexpr std::string_view kFunction = "a function";

 private:
  [[noreturn]] void refuse(std::size_t index, std::string_view name, std::string_view expected,
                           std::string actual) const;

  template <class T>
  T numberFrom(std::size_t index, std::string_view name, const Value& value) const {
    if constexpr (std::is_floating_point_v<T>) {
      if (!value.isNumber())
        refuse(index, name, "a number");
      // Infinities and NaN carry over; a finite number beyond T's range would become one.
      double d = value.doubleValue();
      double high = static_cast<double>(std::numeric_limits<T>::max());
      if (std::isfinite(d) && std::fabs(d) > high) {
        std::string limit = Value(high).describe();
        refuse(index, name, "a number from -" + limit + " to " + limit, value.describe());
      }
      return static_cast<T>(d);
    } else {
      using Limits = std::numeric_limits<T>;
      const std::string expected = "a whole number from " + std::to_string(Limits::min()) + " to " +
                                   std::to_string(Limits::max());
      if (!value.isNumber())
        refuse(index, name, expected);
      bool fits = false;
      T result{};
      switch (value.kind()) {
        case Kind::Bool:
          fits = true;
          result = static_cast<T>(value.asBool() ? 1 : 0);
          break;
        case Kind::Signed:
          fits = std::in_range<T>(value.asSigned());
          result = static_cast<T>(value.asSigned());
          break;
        case Kind::Unsigned:
          fits = std::in_range<T>(value.asUnsigned());
          result = static_cast<T>(value.asUnsigned());
          break;
        default: {
          // Doubles: whole, and inside T's range (both bounds are exact powers of two, or
          // zero, so the comparisons are exact).
          double d = value.asDouble();
          double low = static_cast<double>(Limits::min());
          double high = static_cast<double>(Limits::max()) + 1.0;
          fits = std::isfinite(d) && std::trunc(d) == d && d >= low && d < high;
          if (fits)
            result = static_cast<T>(d);
        }
      }
      if (!fits)
        refuse(index, name, expected, value.describe());
      return result;
    }
  }

  std::string_view function_;
  Args args_;
  // For a reader inside an argument: that argument's position, which every refusal names.
  std::size_t position_ = 0;
};

}  // namespace objc
