#pragma once
// Record<Derived>: everything a typed record class gets from its one declaration of fields.
// See modules/records/records.h for how a record class is declared and used.
//
// Records have no lock: a record is built on one thread, handed over, and used by one thread
// at a time.

#include <cstddef>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "host/script_json_object.h"
#include "host/script_record.h"
#include "modules/records/fields.h"
#include "platform/objc/value.h"

namespace records {

// A record could not be made: a required key is missing, or a value is not of its field's kind.
class RecordError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What a validated key write did.
struct KeyWrite {
  enum class Outcome {
    Stored,    // the checked value (possibly none) replaced the field's value
    Ignored,   // the key names no declared field: nothing changed
    Rejected,  // the check refused the value: the field keeps its previous value
  };
  Outcome outcome = Outcome::Ignored;
  std::string reason;  // why a value was rejected

  bool stored() const { return outcome == Outcome::Stored; }
  bool ignored() const { return outcome == Outcome::Ignored; }
  bool rejected() const { return outcome == Outcome::Rejected; }
};

namespace detail {
std::string missingKeyMessage(std::string_view className, std::string_view key);
std::string wrongKindMessage(const host::ScriptRecord& record, std::string_view key,
                             const host::FieldType& type, const objc::Value& value);
std::string describeFields(std::string_view className, const host::ScriptRecord& record);

// Throws std::logic_error: the class declares nothing of that kind by that name.
[[noreturn]] void throwUndeclared(std::string_view className, std::string_view kind,
                                  std::string_view name);

// The index of the declaration in the tuple `declared` whose name (`nameOf` it) is `name`.
template <class Declared, class NameOf>
std::size_t indexOfDeclared(const Declared& declared, std::string_view name, NameOf nameOf,
                            std::string_view className, std::string_view kind) {
  std::size_t index = 0;
  bool found = std::apply(
      [&](const auto&... each) { return ((nameOf(each) == name || (++index, false)) || ...); },
      declared);
  if (!found)
    throwUndeclared(className, kind, name);
  return index;
}
}  // namespace detail

template <class Derived>
class Record : public host::ScriptRecord {
 public:
  // The plain initialiser: every field empty.
  static std::shared_ptr<Derived> make() { return std::make_shared<Derived>(); }

  // Construction from a JSON object, which is only read. Reads each declared key in
  // declaration order; a present value must be of its field's kind (no conversion, a nested
  // record only as a record instance), a required key must be present, undeclared keys are
  // never read. Throws RecordError.
  static std::shared_ptr<Derived> fromJSON(const host::ScriptJSONObject& json) {
    auto record = make();
    record->assignFromJSON(json);
    return record;
  }

  // The builder for a module's own values: key/value pairs in field declaration order (nil for
  // no value), wrapped in a new JSON object with no source position, then constructed.
  static std::shared_ptr<Derived> build(objc::Dictionary pairs) {
    return fromJSON(*host::ScriptJSONObject::make(std::move(pairs)));
  }

  // Typed field access, without checks: Field::Type in and out (see fields.h).
  template <class Field>
  typename Field::Type get(const Field& field) const {
    return field.load(values_[indexOf(field.key)]);
  }
  template <class Field>
  void set(const Field& field, typename Field::Type value) {
    values_[indexOf(field.key)] = field.store(value);
  }
  // Reads the field, lets `change` alter the value, writes it back.
  template <class Field, class Change>
  void modify(const Field& field, Change&& change) {
    typename Field::Type value = get(field);
    std::forward<Change>(change)(value);
    set(field, std::move(value));
  }

  // The key read: the field's value through the host's readField; none for an empty field or
  // an undeclared key.
  std::optional<objc::Value> valueForKey(std::string_view key) const {
    return host::readField(*this, key);
  }

  // The validated key write. The first declared field whose key equals `key` exactly takes
  // the value through the host's checkFieldValue with its type made optional (required) or
  // checkOptionalFieldValue with its type (optional); the checked value, possibly none, replaces
  // the old one. A rejected value is dropped and the field keeps its value; an undeclared key
  // changes nothing.
  KeyWrite setValueForKey(std::string_view key, std::optional<objc::Value> value) {
    KeyWrite result;
    bool matched = false;
    forEachField([&](const auto& field, std::size_t index) {
      if (matched || field.key != key)
        return;
      matched = true;
      host::FieldCheck check =
          field.status == Status::Required
              ? host::checkFieldValue(*this, std::move(value), field.type().madeOptional())
              : host::checkOptionalFieldValue(*this, std::move(value), field.type());
      if (!check) {
        result = {KeyWrite::Outcome::Rejected, std::move(check.reason)};
      } else if (check.value && !field.holds(*check.value)) {
        // The host's check knows the kind; only a value this record can use typed is kept.
        result = {KeyWrite::Outcome::Rejected,
                  detail::wrongKindMessage(*this, field.key, field.type(), *check.value)};
      } else {
        values_[index] = std::move(check.value);
        result = {KeyWrite::Outcome::Stored, {}};
      }
    });
    return result;
  }

  // Modifies a field in place by key: reads it, lets `change` alter the value, and writes it
  // back through the validated write, also when `change` throws.
  template <class Change>
  KeyWrite modifyValueForKey(std::string_view key, Change&& change) {
    std::optional<objc::Value> value = valueForKey(key);
    try {
      std::forward<Change>(change)(value);
    } catch (...) {
      setValueForKey(key, std::move(value));
      throw;
    }
    return setValueForKey(key, std::move(value));
  }

  // Iteration over the field names, from the host's makeFieldIterator.
  host::FieldIterator makeIterator() const { return host::makeFieldIterator(*this); }
  // A record gives no estimate of its length.
  std::size_t underestimatedCount() const { return 0; }

  // Refills this record from a JSON object as fromJSON does; on failure it throws RecordError
  // and the record keeps its values. (The object runtime's `init:`.)
  void assignFromJSON(const host::ScriptJSONObject& json) {
    std::vector<Stored> read(fieldCount());
    forEachField([&](const auto& field, std::size_t index) {
      std::optional<objc::Value> value = json.get(field.key);
      if (!value) {
        if (field.status == Status::Required)
          throw RecordError(detail::missingKeyMessage(Derived::kClassName, field.key));
        return;
      }
      if (!field.holds(*value))
        throw RecordError(detail::wrongKindMessage(*this, field.key, field.type(), *value));
      read[index] = std::move(value);
    });
    values_ = std::move(read);
  }
  // Empties every field. (The object runtime's `init`.)
  void clear() { values_.assign(fieldCount(), std::nullopt); }

  // Calls fn(field, index) for each declared field, in declaration order.
  template <class Fn>
  static void forEachField(Fn&& fn) {
    std::apply(
        [&](const auto&... field) {
          std::size_t index = 0;
          (fn(field, index++), ...);
        },
        Derived::kFields);
  }
  static constexpr std::size_t fieldCount() {
    return std::tuple_size_v<std::remove_cvref_t<decltype(Derived::kFields)>>;
  }

  // host::ScriptRecord
  std::vector<std::string> declaredFieldNames() const override {
    std::vector<std::string> names;
    forEachField([&](const auto& field, std::size_t) { names.emplace_back(field.key); });
    return names;
  }
  std::optional<objc::Value> storedFieldValue(std::string_view key) const override {
    std::optional<objc::Value> value;
    forEachField([&](const auto& field, std::size_t index) {
      if (!value && field.key == key)
        value = values_[index];
    });
    return value;
  }

  std::string_view className() const override { return Derived::kClassName; }
  // "<Class: key = value; ...>" over the fields that hold a value.
  std::string description() const override {
    return detail::describeFields(Derived::kClassName, *this);
  }

 protected:
  Record() : values_(fieldCount()) {}

 private:
  static std::size_t indexOf(std::string_view key) {
    return detail::indexOfDeclared(
        Derived::kFields, key, [](const auto& field) { return field.key; }, Derived::kClassName,
        "field");
  }

  std::vector<Stored> values_;  // one per declared field, in declaration order
};

}  // namespace records
