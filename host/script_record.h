#pragma once
// The host's side of typed records. A typed record is an object that adopts the ScriptRecord
// protocol: it declares its field names in order and gives each field's stored value. The
// host reads fields by key, checks values written by key against a field's type, and walks
// the field names. A closure field holds a ScriptClosure, whose signature names its function
// type.
//
// The checks accept a value of exactly the type's kind, with no conversion: a number is any
// number kind (bool included, as NSNumber carries it), a text is a text, a record is an
// instance of the named record class, a closure has exactly the named signature. Nil and null
// count as no value. The required field's check rejects no value; the optional one accepts it.
// A record checks a required field's value with the field's type made optional (the type's
// `optional` flag): the kind check is the same, and the required check still rejects no value,
// so a key write never empties a required field.
//
// Records have no lock: one thread uses a record at a time. The functions here keep no state.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/objc/object.h"
#include "platform/objc/value.h"

namespace host {

class ScriptRecord : public objc::Object {
 public:
  // The protocol name a record class lists among its protocols in the object runtime.
  static constexpr std::string_view kProtocolName = "ScriptRecord";

  // The declared field names, in declaration order.
  virtual std::vector<std::string> declaredFieldNames() const = 0;
  // The field's stored value; none when the field is empty or not declared.
  virtual std::optional<objc::Value> storedFieldValue(std::string_view field) const = 0;
};

// A native closure handed across the boundary as a value, such as a record's callback field.
class ScriptClosure : public objc::Object {
 public:
  static constexpr std::string_view kClassName = "ScriptClosure";

  // The closure's function type, e.g. "(ChooseFileResult) -> ()"; two closures have the same
  // type exactly when their signatures are equal texts.
  virtual std::string signature() const = 0;

  std::string_view className() const override { return kClassName; }
};

// The type a written value is checked against.
struct FieldType {
  enum class Kind { Text, Number, Record, Closure };

  Kind kind = Kind::Text;
  // The record's class name, or the closure's signature; empty for texts and numbers.
  std::string name;
  // The optional form of the type (T? for T).
  bool optional = false;

  static FieldType text();
  static FieldType number();
  static FieldType record(std::string className);
  static FieldType closure(std::string signature);
  // This type with the optional flag set.
  FieldType madeOptional() const;

  // "text", "number", "record <class>" or "closure <signature>", for messages.
  std::string describe() const;
};

// The outcome of a check: the value as the field's type (possibly none), or a rejection.
struct FieldCheck {
  bool accepted = false;
  std::optional<objc::Value> value;
  std::string reason;  // why the value was rejected; empty when accepted

  explicit operator bool() const { return accepted; }
};

// Walks a record's field names in declaration order; gives no name once they are all given.
class FieldIterator {
 public:
  explicit FieldIterator(std::vector<std::string> names);

  std::optional<std::string> next();

 private:
  std::vector<std::string> names_;
  std::size_t position_ = 0;
};

// The field's value, or none when the key is not a declared field or the field is empty.
// Keys are compared exactly, case included.
std::optional<objc::Value> readField(const ScriptRecord& record, std::string_view key);

// The check of a required field: no value is rejected.
FieldCheck checkFieldValue(const ScriptRecord& record, std::optional<objc::Value> value,
                           const FieldType& type);
// The check of an optional field: no value is accepted as no value.
FieldCheck checkOptionalFieldValue(const ScriptRecord& record, std::optional<objc::Value> value,
                                   const FieldType& type);

FieldIterator makeFieldIterator(const ScriptRecord& record);

}  // namespace host
