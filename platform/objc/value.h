#pragma once
// objc::Value is the one dynamic value that crosses the boundary between the host and
// the system, as the object runtime's `id` does: nil, NSNull, a number as NSNumber keeps
// it (bool, signed, unsigned 64-bit or double), text, bytes, array, dictionary, or a
// reference to an object. Values are immutable once built and safe to copy between
// threads; the objects they refer to keep their own threading rules.
//
// Typed access (asText, asInt, ...) throws objc::TypeError on a value of another kind:
// wrong-type access fails loudly instead of converting silently.

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <variant>
#include <vector>

#include "platform/objc/key.h"

namespace objc {

class Object;
using Id = std::shared_ptr<Object>;
class Value;
class Dictionary;
using Array = std::vector<Value>;
using Bytes = std::vector<std::uint8_t>;

// NSNull: the explicit null value, distinct from nil (no value at all).
struct Null {
  bool operator==(const Null&) const = default;
};

enum class Kind {
  Nil,
  Null,
  Bool,
  Signed,
  Unsigned,
  Double,
  Text,
  Bytes,
  Array,
  Dictionary,
  Object
};

std::string_view kindName(Kind kind);

class TypeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Value {
 public:
  Value() = default;
  Value(std::nullptr_t) {}
  Value(Null) : v_(Null{}) {}
  Value(bool b) : v_(b) {}
  template <std::integral T>
  requires(!std::same_as<T, bool>) Value(T n) {
    if constexpr (std::is_signed_v<T>) {
      v_ = static_cast<std::int64_t>(n);
    } else {
      v_ = static_cast<std::uint64_t>(n);
    }
  }
  Value(double d) : v_(d) {}
  Value(std::string s) : v_(std::move(s)) {}
  Value(std::string_view s) : v_(std::string(s)) {}
  Value(const char* s) : v_(std::string(s)) {}
  Value(Bytes b);
  Value(Array a);
  Value(Dictionary d);
  template <class T>
  requires std::derived_from<T, Object> Value(std::shared_ptr<T> object) {
    if (object)
      v_ = Id(std::move(object));
  }

  Kind kind() const;
  bool isNil() const { return kind() == Kind::Nil; }
  bool isNull() const { return kind() == Kind::Null; }
  bool isBool() const { return kind() == Kind::Bool; }
  bool isNumber() const;  // bool, signed, unsigned or double: what NSNumber carries
  bool isText() const { return kind() == Kind::Text; }
  bool isBytes() const { return kind() == Kind::Bytes; }
  bool isArray() const { return kind() == Kind::Array; }
  bool isDictionary() const { return kind() == Kind::Dictionary; }
  bool isObject() const { return kind() == Kind::Object; }

  // Exact accessors: each throws TypeError unless the value is of that kind.
  bool asBool() const;
  std::int64_t asSigned() const;
  std::uint64_t asUnsigned() const;
  double asDouble() const;
  const std::string& asText() const;
  const Bytes& asBytes() const;
  const Array& asArray() const;
  const Dictionary& asDictionary() const;
  const Id& asObject() const;

  // NSNumber's conversions, for any number kind (TypeError otherwise).
  bool boolValue() const;
  std::int64_t longLongValue() const;
  double doubleValue() const;

  // The object as T, or nullptr when the value is no object or an object of another type.
  template <class T>
  std::shared_ptr<T> as() const {
    if (auto* id = std::get_if<Id>(&v_))
      return std::dynamic_pointer_cast<T>(*id);
    return nullptr;
  }

  // Like `description` in the platform: a readable text, for logs and messages.
  std::string describe() const;

  friend bool operator==(const Value& a, const Value& b);

 private:
  std::variant<std::monostate, Null, bool, std::int64_t, std::uint64_t, double, std::string,
               std::shared_ptr<const Bytes>, std::shared_ptr<const Array>,
               std::shared_ptr<const Dictionary>, Id>
      v_;
};

// A dictionary with text keys. It keeps the order in which keys were first set, so that
// what the system writes is the same from one run to the next; equality ignores order,
// as the platform's dictionaries do. A key is found in constant time on average: past a few
// entries a hash index of their positions is kept beside them, updated by every change.
class Dictionary {
 public:
  using Entry = std::pair<Key, Value>;

  Dictionary() = default;
  Dictionary(std::initializer_list<Entry> entries);
  // The entries in their order; a key listed again replaces the earlier value in its place,
  // as set does. Faster than setting them one by one when they are many.
  explicit Dictionary(std::vector<Entry> entries);

  // Sets the key's value, replacing an earlier one in its place. The value is made where the
  // dictionary keeps it, from what Value's constructors take.
  template <class Item>
  requires std::constructible_from<Value, Item&&>
  void set(Key key, Item&& value) {
    Place place = placeFor(key);
    if (place.position < entries_.size()) {
      entries_[place.position].second = Value(std::forward<Item>(value));
      return;
    }
    entries_.emplace_back(std::piecewise_construct, std::forward_as_tuple(std::move(key)),
                          std::forward_as_tuple(std::forward<Item>(value)));
    added(place);
  }
  bool erase(std::string_view key);
  // The entry for the key, or nullptr when the key is absent.
  const Value* find(std::string_view key) const;
  bool contains(std::string_view key) const { return find(key) != nullptr; }
  // The key's value, or nil when the key is absent.
  Value get(std::string_view key) const;

  // Room for this many entries without moving them or indexing them again.
  void reserve(std::size_t count);
  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }

  friend bool operator==(const Dictionary& a, const Dictionary& b);

 private:
  // Fewer entries than this are searched in order: as fast at that size, and no index to
  // build or copy.
  static constexpr std::size_t kIndexedFrom = 32;
  // One place of the index: an entry's position + 1 (0: free) and the low bits of its key's
  // hash, which spare comparing keys that differ and tell an entry's home place.
  struct Slot {
    std::uint32_t position = 0;
    std::uint32_t hash = 0;
  };

  // Where the key's entry is (its position, or size() when absent). With an index, the index's
  // place for it (the slot holding its entry, else the free slot ending its run) and its hash;
  // without, its key bit.
  struct Place {
    std::size_t position;
    std::size_t slot;
    std::uint32_t hash;
    std::uint64_t keyBit;
  };
  Place placeFor(std::string_view key) const;
  // Indexes the entry just added at the end, at the place placeFor gave.
  void added(const Place& place);
  // The index's place for the key: the slot holding its entry, else the free slot ending its
  // run. The index must not be empty.
  std::size_t slotOf(std::string_view key, std::uint32_t hash) const;
  // Indexes the entries anew in a table of more than twice `room` places (at least their
  // number); keeps no index while room is below kIndexedFrom.
  void reindex(std::size_t room);
  // The index's size for this many entries: a power of two more than twice their number.
  static std::size_t indexSizeFor(std::size_t count);
  void reindex() { reindex(entries_.size()); }
  void unindex(std::size_t slot, std::size_t position);

  std::vector<Entry> entries_;
  // Open addressing with linear probing; its size is a power of two, more than twice the
  // number of entries (or of those reserved), or zero while neither reaches kIndexedFrom.
  std::vector<Slot> slots_;
  // Kept only without an index (reindex sets it when it drops one): a bit for every key held,
  // told by its size and its first and last bytes, and maybe bits of keys no longer held. A
  // key whose bit is clear is absent, which spares the search in order for most keys set in a
  // small dictionary.
  std::uint64_t keyBits_ = 0;
  static std::uint64_t keyBit(std::string_view key) {
    std::size_t mixed = key.empty() ? 0
                                    : key.size() + 7 * static_cast<unsigned char>(key.front()) +
                                          13 * static_cast<unsigned char>(key.back());
    return std::uint64_t{1} << (mixed % 64);
  }
};

}  // namespace objc
