/*
 * Builds the messages and descriptions that the record and options templates throw or show, plus
 * two object-runtime helpers: the setter selector for a key and the answer to a key write. The
 * functions keep no state; record.h, record_class.h and options_object.h call them.
 */
#include <cctype>
#include <stdexcept>
#include <string>

#include "modules/records/fields.h"
#include "modules/records/record.h"
#include "modules/records/record_class.h"
#include "platform/foundation/error.h"
#include "platform/foundation/quoted.h"

namespace records::detail {

// A logic_error, not RecordError: asking for an undeclared name is a mistake in the calling code,
// e.g. TestRecordsSample declares no field "x".
void throwUndeclared(std::string_view className, std::string_view kind, std::string_view name) {
  throw std::logic_error(std::string(className) + " declares no " + std::string(kind) + " " +
                         foundation::inQuotes(name, '"'));
}

void throwPropertyTypeError(std::string_view key, const host::FieldType& type,
                            const objc::Value& value) {
  // An object value is named by its class, any other value by its kind name.
  std::string got = value.isObject()
                        ? "object of class " + std::string(value.asObject()->className())
                        : std::string(objc::kindName(value.kind()));
  throw objc::TypeError("field " + foundation::inQuotes(key, '"') + ": expected " +
                        type.describe() + ", got " + got);
}

std::string missingKeyMessage(std::string_view className, std::string_view key) {
  return std::string(className) + ": required key " + foundation::inQuotes(key, '"') +
         " is missing";
}

std::string wrongKindMessage(const host::ScriptRecord& record, std::string_view key,
                             const host::FieldType& type, const objc::Value& value) {
  // The host's own check supplies the reason when it refuses, e.g. "TestRecordsSample: expected
  // number, got text" followed by the key.
  host::FieldCheck check = host::checkOptionalFieldValue(record, value, type);
  if (!check)
    return check.reason + " for key " + foundation::inQuotes(key, '"');
  // The host takes it for the kind, yet it is no value this record can hold (a closure made
  // elsewhere with the same signature text).
  return std::string(record.className()) + ": expected " + type.describe() +
         " made by the module for key " + foundation::inQuotes(key, '"');
}

std::string describeFields(std::string_view className, const host::ScriptRecord& record) {
  std::string text = "<" + std::string(className) + ":";
  bool first = true;
  for (const auto& name : record.declaredFieldNames()) {
    auto value = record.storedFieldValue(name);
    if (!value)
      continue;
    // Only fields holding a value appear, joined by "; ". Inner with name n gives
    // "<TestRecordsInner: name = n>", and a record with every field empty gives "<Class:>".
    text += first ? " " : "; ";
    text += name + " = " + value->describe();
    first = false;
  }
  return text + ">";
}

std::string setterSelector(std::string_view key) {
  std::string selector = "set" + std::string(key) + ":";
  // Uppercases the key's first letter, so "code" gives "setCode:"; an empty key leaves "set:" as
  // it is.
  if (key.size() > 0)
    selector[3] = static_cast<char>(std::toupper(static_cast<unsigned char>(selector[3])));
  return selector;
}

objc::Value keyWriteAnswer(const KeyWrite& write) {
  // Stored and Ignored both answer nil; only a rejection gives an NSError, code 1, carrying the
  // reason.
  if (!write.rejected())
    return objc::Value();
  return objc::Value(foundation::NSError::make(std::string(kKeyWriteErrorDomain), 1, write.reason));
}

}  // namespace records::detail
