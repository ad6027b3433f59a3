/*
 * Checks values against script record field types and reads declared fields. A FieldType names a
 * kind: text, number, a record of a class, or a closure of a signature. check first treats absent,
 * nil and null together as no value, which fails a required field and passes an optional one as
 * none. It then matches the kind, and a mismatch yields a reason naming the record's class, the
 * expected type and what came instead. readField and FieldIterator only see names that the record
 * declares.
 */
#include "host/script_record.h"

#include "platform/objc/runtime.h"

namespace host {

namespace {

bool holdsNoValue(const std::optional<objc::Value>& value) {
  return !value || value->isNil() || value->isNull();
}

bool isRecordOfClass(const ScriptRecord& record, const std::string& className) {
  // A record of a subclass fits a field typed with its superclass; the exact-name test comes first
  // and short-circuits the runtime lookup.
  return record.className() == className ||
         objc::Runtime::shared().isSubclassOf(record.className(), className);
}

// What a rejected value was, for the message.
std::string describeKind(const objc::Value& value) {
  // Closures and records are tested before isObject, so the message names their signature or class
  // instead of a plain object.
  if (auto closure = value.as<ScriptClosure>())
    return "closure " + closure->signature();
  if (auto record = value.as<ScriptRecord>())
    return "record " + std::string(record->className());
  if (value.isObject())
    return "object of class " + std::string(value.asObject()->className());
  if (value.isNumber())
    return "number";
  return std::string(objc::kindName(value.kind()));
}

FieldCheck accept(std::optional<objc::Value> value) {
  return {.accepted = true, .value = std::move(value), .reason = {}};
}

// Example: for a record of class Shape whose field typed record Point got a number, the reason
// reads "Shape: expected record Point, got number".
FieldCheck reject(const ScriptRecord& record, const FieldType& type, const std::string& got) {
  return {
      .accepted = false,
      .value = std::nullopt,
      .reason = std::string(record.className()) + ": expected " + type.describe() + ", got " + got};
}

bool hasKind(const objc::Value& value, const FieldType& type) {
  switch (type.kind) {
    case FieldType::Kind::Text:
      return value.isText();
    case FieldType::Kind::Number:
      return value.isNumber();
    case FieldType::Kind::Record: {
      auto record = value.as<ScriptRecord>();
      return record && isRecordOfClass(*record, type.name);
    }
    case FieldType::Kind::Closure: {
      auto closure = value.as<ScriptClosure>();
      // The closure's signature must equal the type's text exactly; no looser match is tried.
      return closure && closure->signature() == type.name;
    }
  }
  return false;
}

FieldCheck check(const ScriptRecord& record, std::optional<objc::Value> value,
                 const FieldType& type, bool required) {
  if (holdsNoValue(value)) {
    // An optional field with no value is accepted as none rather than as the nil or null it held,
    // so callers see only one form of absence.
    return required ? reject(record, type, "no value") : accept(std::nullopt);
  }
  if (!hasKind(*value, type))
    return reject(record, type, describeKind(*value));
  return accept(std::move(value));
}

}  // namespace

FieldType FieldType::text() {
  return {.kind = Kind::Text, .name = {}};
}
FieldType FieldType::number() {
  return {.kind = Kind::Number, .name = {}};
}
FieldType FieldType::record(std::string className) {
  return {.kind = Kind::Record, .name = std::move(className)};
}
FieldType FieldType::closure(std::string signature) {
  return {.kind = Kind::Closure, .name = std::move(signature)};
}

// Returns a copy with optional set, leaving this type unchanged.
FieldType FieldType::madeOptional() const {
  FieldType type = *this;
  type.optional = true;
  return type;
}

std::string FieldType::describe() const {
  switch (kind) {
    case Kind::Text:
      return "text";
    case Kind::Number:
      return "number";
    case Kind::Record:
      return "record " + name;
    case Kind::Closure:
      return "closure " + name;
  }
  return "";
}

FieldIterator::FieldIterator(std::vector<std::string> names) : names_(std::move(names)) {}

std::optional<std::string> FieldIterator::next() {
  if (position_ >= names_.size())
    return std::nullopt;
  // Hands out each declared name once, in declaration order; after the last one, every call
  // answers none.
  return names_[position_++];
}

std::optional<objc::Value> readField(const ScriptRecord& record, std::string_view key) {
  // Only a declared name is read: a key the record does not declare answers none without reaching
  // storedFieldValue.
  for (const auto& name : record.declaredFieldNames()) {
    if (name != key)
      continue;
    auto value = record.storedFieldValue(key);
    if (holdsNoValue(value))
      return std::nullopt;
    return value;
  }
  return std::nullopt;
}

FieldCheck checkFieldValue(const ScriptRecord& record, std::optional<objc::Value> value,
                           const FieldType& type) {
  // Whether a field is optional depends on which of these two functions is called; FieldType's
  // optional flag is not consulted here.
  return check(record, std::move(value), type, /*required=*/true);
}

FieldCheck checkOptionalFieldValue(const ScriptRecord& record, std::optional<objc::Value> value,
                                   const FieldType& type) {
  return check(record, std::move(value), type, /*required=*/false);
}

FieldIterator makeFieldIterator(const ScriptRecord& record) {
  return FieldIterator(record.declaredFieldNames());
}

}  // namespace host
