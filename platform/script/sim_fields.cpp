/*
 * Reads the objects that script hands to sim functions. A SimFields copies the dictionary out of
 * one argument and refuses unknown keys when it is built. Each field is then read through a
 * one-value reader placed inside that argument, so a refusal names both the argument and the
 * field. simError builds a platform error from a text or from a checked {domain, code, message}
 * object. describeError and textOrNull turn native values back into what the script sees.
 */
#include "platform/script/sim_fields.h"

#include <algorithm>
#include <stdexcept>
#include <utility>
#include <vector>

namespace script {

namespace {
// The nil value at() returns for a missing key. It is static so the returned reference, and a
// reader that field() points at it, stay valid.
const objc::Value kNothing;
}  // namespace

SimFields::SimFields(const objc::ArgumentReader& in, std::size_t index, objc::Dictionary object,
                     std::string what, std::initializer_list<std::string_view> known)
    : in_(in), index_(index), object_(std::move(object)), what_(std::move(what)) {
  // Both factories check the keys here, before any field is read. For example, key "foo" with
  // known {status, error} is refused as "… has no field 'foo' (known: status, error)".
  for (const auto& [key, value] : object_) {
    if (std::find(known.begin(), known.end(), key) == known.end()) {
      std::string names;
      for (auto name : known)
        names += (names.empty() ? "" : ", ") + std::string(name);
      throw std::invalid_argument(what_ + " has no field '" + key.str() + "' (known: " + names +
                                  ")");
    }
  }
}

SimFields SimFields::required(const objc::ArgumentReader& in, std::size_t index, std::string what,
                              std::initializer_list<std::string_view> known) {
  auto object = in.requiredDictionary(index, what);
  return SimFields(in, index, std::move(object), std::move(what), known);
}

SimFields SimFields::optional(const objc::ArgumentReader& in, std::size_t index, std::string what,
                              std::initializer_list<std::string_view> known) {
  // An absent argument becomes an empty object, so every has() is false and every flag() is false.
  auto object = in.dictionary(index, what).value_or(objc::Dictionary());
  return SimFields(in, index, std::move(object), std::move(what), known);
}

bool SimFields::has(std::string_view key) const {
  const objc::Value& value = at(key);
  // A field set to null counts as absent, the same as a missing key.
  return !value.isNil() && !value.isNull();
}

const objc::Value& SimFields::at(std::string_view key) const {
  for (const auto& [name, value] : object_) {
    if (name == key)
      return value;
  }
  return kNothing;
}

objc::ArgumentReader SimFields::field(std::string_view key) const {
  // Index 0 of the new reader is the field itself. Building it inside index_ of the outer reader
  // lets refusals name the outer argument.
  return in_.inside(index_, objc::Args(&at(key), 1));
}

std::string SimFields::name(std::string_view key) const {
  // For example, what "the account" and key "userID" give "the account's userID".
  return what_ + "'s " + std::string(key);
}

std::string SimFields::text(std::string_view key) const {
  return field(key).requiredText(0, name(key));
}

std::optional<std::string> SimFields::optionalText(std::string_view key) const {
  return field(key).optionalText(0, name(key));
}

std::int64_t SimFields::integer(std::string_view key) const {
  return simNumber<std::int64_t>(field(key), 0, name(key));
}

bool SimFields::flag(std::string_view key) const {
  return field(key).optionalTruth(0, name(key)).value_or(false);
}

objc::Dictionary SimFields::optionalDictionary(std::string_view key) const {
  return field(key).dictionary(0, name(key)).value_or(objc::Dictionary());
}

foundation::Error simError(const objc::ArgumentReader& in, std::size_t index, std::string_view what,
                           std::string_view defaultDomain, std::int64_t defaultCode) {
  const objc::Value& value = in.raw(index);
  // A plain text keeps the defaults: "boom" with domain AppsFlyerErrorDomain and code 1 gives that
  // domain, code 1 and message "boom".
  if (value.isText())
    return foundation::NSError::make(std::string(defaultDomain), defaultCode, value.asText());
  if (!value.isDictionary())
    in.refuse(index, what, "a text or {domain, code, message}");
  auto fields = SimFields::required(in, index, std::string(what), {"domain", "code", "message"});
  std::string domain = fields.optionalText("domain").value_or(std::string(defaultDomain));
  // A null code takes the default, because has() treats null as absent.
  std::int64_t code = fields.has("code") ? fields.integer("code") : defaultCode;
  if (auto message = fields.optionalText("message"))
    return foundation::NSError::make(std::move(domain), code, *message);
  return foundation::NSError::make(std::move(domain), code);
}

objc::Value describeError(const foundation::Error& error) {
  // A null error becomes script null, so callers can pass "no error" straight through.
  if (!error)
    return objc::Null{};
  return objc::Dictionary{{"domain", error->domain()},
                          {"code", error->code()},
                          {"message", error->localizedDescription()}};
}

objc::Value textOrNull(const std::optional<std::string>& text) {
  return text ? objc::Value(*text) : objc::Value(objc::Null{});
}

}  // namespace script
