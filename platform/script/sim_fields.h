#pragma once
// Reading the objects the script hands to sim functions ({userID, email}, {status, error},
// ...): only the fields a function knows are allowed, each read with a clear error that names
// the object and the field. Also the platform errors the script plays: a text (the message)
// or {domain, code, message}. Values only; any thread.

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/error.h"
#include "platform/objc/value.h"

namespace script {

class SimFields {
 public:
  // Throws std::invalid_argument when `object` has a field not in `known`.
  SimFields(objc::Dictionary object, std::string what,
            std::initializer_list<std::string_view> known);

  // Present and neither null nor undefined.
  bool has(std::string_view key) const;
  const objc::Value& at(std::string_view key) const;

  std::string text(std::string_view key) const;
  std::optional<std::string> optionalText(std::string_view key) const;
  std::int64_t integer(std::string_view key) const;
  bool flag(std::string_view key) const;                            // absent: false
  objc::Dictionary optionalDictionary(std::string_view key) const;  // absent: empty

 private:
  std::string name(std::string_view key) const;

  objc::Dictionary object_;
  std::string what_;
};

// A platform error from a script value: a text is the error's description; an object
// {domain, code, message} gives any of them, the others taking the defaults. Throws
// std::invalid_argument for anything else.
foundation::Error simError(const objc::Value& value, std::string_view what,
                           std::string_view defaultDomain, std::int64_t defaultCode);

// The script's view of an error: {domain, code, message}.
objc::Value describeError(const foundation::Error& error);

// A text, or null for none.
objc::Value textOrNull(const std::optional<std::string>& text);

}  // namespace script
