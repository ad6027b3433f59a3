#pragma once
// Reading the objects the script hands to sim functions ({userID, email}, {status, error},
// ...): only the fields a function knows are allowed, each read by the shared argument
// reader's rules, a refusal naming the argument the object came in and the field ("argument 1
// (the account's userID) must be a text, not nothing"). Also the platform errors the script
// plays: a text (the message) or {domain, code, message}. Values only; any thread.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/foundation/error.h"
#include "platform/objc/argument_reader.h"
#include "platform/objc/value.h"

namespace script {

class SimFields {
 public:
  // The object at argument `index` of `in`, which must be there, or may be absent (no
  // fields). Throws std::invalid_argument when it has a field not in `known`.
  static SimFields required(const objc::ArgumentReader& in, std::size_t index, std::string what,
                            std::initializer_list<std::string_view> known);
  static SimFields optional(const objc::ArgumentReader& in, std::size_t index, std::string what,
                            std::initializer_list<std::string_view> known);

  // Present and neither null nor undefined.
  bool has(std::string_view key) const;
  const objc::Value& at(std::string_view key) const;
  // The field alone, at index 0 of a reader inside the object's argument, for fields read by
  // rules of their own. Lives as long as these fields.
  objc::ArgumentReader field(std::string_view key) const;

  std::string text(std::string_view key) const;  // absent is refused
  std::optional<std::string> optionalText(std::string_view key) const;
  std::int64_t integer(std::string_view key) const;
  bool flag(std::string_view key) const;                            // absent: false
  objc::Dictionary optionalDictionary(std::string_view key) const;  // absent: empty
  // What a refusal calls the field: "the account's userID".
  std::string name(std::string_view key) const;

 private:
  SimFields(const objc::ArgumentReader& in, std::size_t index, objc::Dictionary object,
            std::string what, std::initializer_list<std::string_view> known);

  objc::ArgumentReader in_;
  std::size_t index_;
  objc::Dictionary object_;
  std::string what_;
};

// A number at argument `index` of `in`, by the argument reader's rules, except that a truth
// value is refused: the script wrote `true`, not a number, although the platform carries both
// alike.
template <class T>
T simNumber(const objc::ArgumentReader& in, std::size_t index, std::string_view name) {
  if (in.raw(index).isBool())
    in.refuse(index, name, std::is_floating_point_v<T> ? "a number" : "a whole number");
  return in.number<T>(index, name);
}
// The same, or none when absent.
template <class T>
std::optional<T> optionalSimNumber(const objc::ArgumentReader& in, std::size_t index,
                                   std::string_view name) {
  if (in.isAbsent(index))
    return std::nullopt;
  return simNumber<T>(in, index, name);
}

// A platform error from argument `index` of `in`: a text is the error's description; an
// object {domain, code, message} gives any of them, the others taking the defaults. Anything
// else is refused.
foundation::Error simError(const objc::ArgumentReader& in, std::size_t index, std::string_view what,
                           std::string_view defaultDomain, std::int64_t defaultCode);

// The script's view of an error: {domain, code, message}.
objc::Value describeError(const foundation::Error& error);

// A text, or null for none.
objc::Value textOrNull(const std::optional<std::string>& text);

}  // namespace script
