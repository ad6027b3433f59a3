#pragma once
// The field declarations of typed records. A record class lists its fields once, as constants
// of these types, in declaration order; each knows its key (the field's name, exact and
// case-sensitive), whether it is required, its kind for the host's checks, and how its typed
// C++ value is kept as an objc::Value inside the record.
//
//   field type          typed value (empty =)                    property in the runtime
//   TextField           std::optional<std::string> (nullopt)     text, nil when empty
//   NumberField         std::optional<objc::Value> (nullopt)     the number, nil when empty
//   RecordField<R>      std::shared_ptr<R> (null)                the record, nil when empty
//   ClosureField<Sig>   std::shared_ptr<Closure<Sig>> (null)     a new block, nil when empty
//
// Constants only: safe on any thread.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "host/script_record.h"
#include "modules/records/closure.h"
#include "platform/objc/block.h"
#include "platform/objc/value.h"

namespace records {

enum class Status { Required, Optional };
inline constexpr Status Required = Status::Required;
inline constexpr Status Optional = Status::Optional;

// Whether the object runtime offers the field as a property, or only by key.
enum class Accessor { Property, KeyOnly };
inline constexpr Accessor KeyOnly = Accessor::KeyOnly;

// How a record keeps a field: no value, or the value of the field's kind.
using Stored = std::optional<objc::Value>;

namespace detail {
[[noreturn]] void throwPropertyTypeError(std::string_view key, const host::FieldType& type,
                                         const objc::Value& value);
}  // namespace detail

struct TextField {
  using Type = std::optional<std::string>;

  std::string_view key;
  Status status = Optional;
  Accessor accessor = Accessor::Property;

  host::FieldType type() const { return host::FieldType::text(); }
  bool holds(const objc::Value& value) const { return value.isText(); }
  Stored store(const Type& text) const { return text ? Stored(objc::Value(*text)) : std::nullopt; }
  Type load(const Stored& stored) const { return stored ? Type(stored->asText()) : std::nullopt; }
  objc::Value toProperty(const Stored& stored) const { return stored ? *stored : objc::Value(); }
  Stored fromProperty(const objc::Value& value) const {
    if (value.isNil())
      return std::nullopt;
    if (!holds(value))
      detail::throwPropertyTypeError(key, type(), value);
    return value;
  }
};

// A number as NSNumber keeps it: bool, signed, unsigned or double.
struct NumberField {
  using Type = std::optional<objc::Value>;

  std::string_view key;
  Status status = Optional;
  Accessor accessor = Accessor::Property;

  host::FieldType type() const { return host::FieldType::number(); }
  bool holds(const objc::Value& value) const { return value.isNumber(); }
  Stored store(const Type& number) const {
    if (number && !holds(*number))
      detail::throwPropertyTypeError(key, type(), *number);
    return number;
  }
  Type load(const Stored& stored) const { return stored; }
  objc::Value toProperty(const Stored& stored) const { return stored ? *stored : objc::Value(); }
  Stored fromProperty(const objc::Value& value) const {
    if (value.isNil())
      return std::nullopt;
    return store(value);
  }
};

// A nested record of class R, held by reference.
template <class R>
struct RecordField {
  using Type = std::shared_ptr<R>;

  std::string_view key;
  Status status = Optional;
  Accessor accessor = Accessor::Property;

  host::FieldType type() const { return host::FieldType::record(std::string(R::kClassName)); }
  bool holds(const objc::Value& value) const { return value.as<R>() != nullptr; }
  Stored store(const Type& record) const {
    return record ? Stored(objc::Value(record)) : std::nullopt;
  }
  Type load(const Stored& stored) const { return stored ? stored->as<R>() : nullptr; }
  objc::Value toProperty(const Stored& stored) const { return stored ? *stored : objc::Value(); }
  Stored fromProperty(const objc::Value& value) const {
    if (value.isNil())
      return std::nullopt;
    if (!holds(value))
      detail::throwPropertyTypeError(key, type(), value);
    return value;
  }
};

// A closure field; `signature` is its function type as the host compares it, e.g.
// "(ChooseFileResult) -> ()". Only closures made for this signature qualify.
template <class Signature>
struct ClosureField {
  using Closure = records::Closure<Signature>;
  using Type = std::shared_ptr<Closure>;

  std::string_view key;
  std::string_view signature;
  Status status = Optional;
  Accessor accessor = Accessor::Property;

  host::FieldType type() const { return host::FieldType::closure(std::string(signature)); }
  bool holds(const objc::Value& value) const {
    auto closure = value.as<Closure>();
    return closure && closure->signature() == signature;
  }
  Stored store(const Type& closure) const {
    return closure ? Stored(objc::Value(closure)) : std::nullopt;
  }
  Type load(const Stored& stored) const { return stored ? stored->as<Closure>() : nullptr; }

  // A closure value of this field's type, e.g. for a dictionary a record is built from.
  Type wrap(typename Closure::Function function) const {
    return std::make_shared<Closure>(std::string(signature), std::move(function));
  }

  // Reading the property gives a new block over the closure; writing it takes a block (copied
  // by reference) and stores a closure that calls it.
  objc::Value toProperty(const Stored& stored) const {
    Type closure = load(stored);
    return closure ? objc::Value(closure->toBlock()) : objc::Value();
  }
  Stored fromProperty(const objc::Value& value) const {
    if (value.isNil())
      return std::nullopt;
    auto block = value.as<objc::Block>();
    if (!block)
      detail::throwPropertyTypeError(key, type(), value);
    return objc::Value(Closure::fromBlock(std::string(signature), std::move(block)));
  }
};

}  // namespace records
