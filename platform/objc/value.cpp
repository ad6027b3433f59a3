#include "platform/objc/value.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <sstream>

#include "platform/objc/object.h"

namespace objc {

std::ostream& operator<<(std::ostream& out, const Key& key) {
  return out << key.view();
}

std::string_view kindName(Kind kind) {
  switch (kind) {
    case Kind::Nil:
      return "nil";
    case Kind::Null:
      return "null";
    case Kind::Bool:
      return "bool";
    case Kind::Signed:
      return "signed number";
    case Kind::Unsigned:
      return "unsigned number";
    case Kind::Double:
      return "double";
    case Kind::Text:
      return "text";
    case Kind::Bytes:
      return "bytes";
    case Kind::Array:
      return "array";
    case Kind::Dictionary:
      return "dictionary";
    case Kind::Object:
      return "object";
  }
  return "?";
}

Value::Value(Bytes b) : v_(std::make_shared<const Bytes>(std::move(b))) {}
Value::Value(Array a) : v_(std::make_shared<const Array>(std::move(a))) {}
Value::Value(Dictionary d) : v_(std::make_shared<const Dictionary>(std::move(d))) {}

Kind Value::kind() const {
  return static_cast<Kind>(v_.index());
}

bool Value::isNumber() const {
  Kind k = kind();
  return k == Kind::Bool || k == Kind::Signed || k == Kind::Unsigned || k == Kind::Double;
}

namespace {
[[noreturn]] void mismatch(Kind wanted, Kind got) {
  throw TypeError("expected " + std::string(kindName(wanted)) + ", got " +
                  std::string(kindName(got)));
}
}  // namespace

bool Value::asBool() const {
  if (auto* b = std::get_if<bool>(&v_))
    return *b;
  mismatch(Kind::Bool, kind());
}
std::int64_t Value::asSigned() const {
  if (auto* n = std::get_if<std::int64_t>(&v_))
    return *n;
  mismatch(Kind::Signed, kind());
}
std::uint64_t Value::asUnsigned() const {
  if (auto* n = std::get_if<std::uint64_t>(&v_))
    return *n;
  mismatch(Kind::Unsigned, kind());
}
double Value::asDouble() const {
  if (auto* d = std::get_if<double>(&v_))
    return *d;
  mismatch(Kind::Double, kind());
}
const std::string& Value::asText() const {
  if (auto* s = std::get_if<std::string>(&v_))
    return *s;
  mismatch(Kind::Text, kind());
}
const Bytes& Value::asBytes() const {
  if (auto* b = std::get_if<std::shared_ptr<const Bytes>>(&v_))
    return **b;
  mismatch(Kind::Bytes, kind());
}
const Array& Value::asArray() const {
  if (auto* a = std::get_if<std::shared_ptr<const Array>>(&v_))
    return **a;
  mismatch(Kind::Array, kind());
}
const Dictionary& Value::asDictionary() const {
  if (auto* d = std::get_if<std::shared_ptr<const Dictionary>>(&v_))
    return **d;
  mismatch(Kind::Dictionary, kind());
}
const Id& Value::asObject() const {
  if (auto* o = std::get_if<Id>(&v_))
    return *o;
  mismatch(Kind::Object, kind());
}

bool Value::boolValue() const {
  switch (kind()) {
    case Kind::Bool:
      return asBool();
    case Kind::Signed:
      return asSigned() != 0;
    case Kind::Unsigned:
      return asUnsigned() != 0;
    case Kind::Double:
      return asDouble() != 0.0;
    default:
      mismatch(Kind::Bool, kind());
  }
}

std::int64_t Value::longLongValue() const {
  switch (kind()) {
    case Kind::Bool:
      return asBool() ? 1 : 0;
    case Kind::Signed:
      return asSigned();
    case Kind::Unsigned:
      return static_cast<std::int64_t>(asUnsigned());
    case Kind::Double: {
      double d = asDouble();
      if (!std::isfinite(d) || d >= 9.2233720368547758e18 || d < -9.2233720368547758e18) {
        throw TypeError("number out of the signed 64-bit range");
      }
      return static_cast<std::int64_t>(d);
    }
    default:
      mismatch(Kind::Signed, kind());
  }
}

double Value::doubleValue() const {
  switch (kind()) {
    case Kind::Bool:
      return asBool() ? 1.0 : 0.0;
    case Kind::Signed:
      return static_cast<double>(asSigned());
    case Kind::Unsigned:
      return static_cast<double>(asUnsigned());
    case Kind::Double:
      return asDouble();
    default:
      mismatch(Kind::Double, kind());
  }
}

std::string Value::describe() const {
  std::ostringstream out;
  switch (kind()) {
    case Kind::Nil:
      return "(null)";
    case Kind::Null:
      return "<null>";
    case Kind::Bool:
      return asBool() ? "1" : "0";
    case Kind::Signed:
      return std::to_string(asSigned());
    case Kind::Unsigned:
      return std::to_string(asUnsigned());
    case Kind::Double:
      out << asDouble();
      return out.str();
    case Kind::Text:
      return asText();
    case Kind::Bytes: {
      static const char* hex = "0123456789abcdef";
      std::string s = "{length = " + std::to_string(asBytes().size()) + ", bytes = 0x";
      for (auto b : asBytes()) {
        s += hex[b >> 4];
        s += hex[b & 15];
      }
      return s + "}";
    }
    case Kind::Array: {
      std::string s = "(";
      bool first = true;
      for (const auto& v : asArray()) {
        s += first ? "" : ", ";
        s += v.describe();
        first = false;
      }
      return s + ")";
    }
    case Kind::Dictionary: {
      std::string s = "{";
      bool first = true;
      for (const auto& [k, v] : asDictionary()) {
        s += first ? "" : "; ";
        s.append(k.view()).append(" = ").append(v.describe());
        first = false;
      }
      return s + "}";
    }
    case Kind::Object:
      return asObject()->description();
  }
  return "";
}

bool operator==(const Value& a, const Value& b) {
  if (a.kind() != b.kind()) {
    // NSNumber compares numbers by value across kinds.
    if (a.isNumber() && b.isNumber() && !a.isBool() && !b.isBool()) {
      if (a.kind() == Kind::Double || b.kind() == Kind::Double) {
        return a.doubleValue() == b.doubleValue();
      }
      if (a.kind() == Kind::Signed)
        return a.asSigned() >= 0 && b.asUnsigned() == static_cast<std::uint64_t>(a.asSigned());
      return b.asSigned() >= 0 && a.asUnsigned() == static_cast<std::uint64_t>(b.asSigned());
    }
    return false;
  }
  switch (a.kind()) {
    case Kind::Nil:
    case Kind::Null:
      return true;
    case Kind::Bool:
      return a.asBool() == b.asBool();
    case Kind::Signed:
      return a.asSigned() == b.asSigned();
    case Kind::Unsigned:
      return a.asUnsigned() == b.asUnsigned();
    case Kind::Double:
      // As NSNumber compares them: two NaNs are equal.
      return a.asDouble() == b.asDouble() || (std::isnan(a.asDouble()) && std::isnan(b.asDouble()));
    case Kind::Text:
      return a.asText() == b.asText();
    case Kind::Bytes:
      return a.asBytes() == b.asBytes();
    case Kind::Array:
      return a.asArray() == b.asArray();
    case Kind::Dictionary:
      return a.asDictionary() == b.asDictionary();
    case Kind::Object:
      return a.asObject() == b.asObject();
  }
  return false;
}

namespace {
std::uint32_t hashOf(std::string_view key) {
  return static_cast<std::uint32_t>(std::hash<std::string_view>{}(key));
}
}  // namespace

std::size_t Dictionary::slotOf(std::string_view key, std::uint32_t hash) const {
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
    const Slot& here = slots_[slot];
    if (here.position == 0 || (here.hash == hash && entries_[here.position - 1].first == key))
      return slot;
  }
}

std::size_t Dictionary::indexSizeFor(std::size_t count) {
  std::size_t size = 2 * kIndexedFrom;
  while (size <= 2 * count)
    size *= 2;
  return size;
}

void Dictionary::reindex(std::size_t room) {
  room = std::max(room, entries_.size());
  if (room < kIndexedFrom) {
    slots_.clear();
    slots_.shrink_to_fit();
    keyBits_ = 0;
    for (const Entry& entry : entries_)
      keyBits_ |= keyBit(entry.first);
    return;
  }
  std::size_t size = indexSizeFor(room);
  slots_.assign(size, Slot{});
  const std::size_t mask = size - 1;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    std::uint32_t hash = hashOf(entries_[i].first);
    std::size_t slot = hash & mask;
    while (slots_[slot].position != 0)
      slot = (slot + 1) & mask;
    slots_[slot] = Slot{static_cast<std::uint32_t>(i + 1), hash};
  }
}

Dictionary::Place Dictionary::placeFor(std::string_view key) const {
  Place place{entries_.size(), 0, 0, 0};
  if (slots_.empty()) {
    place.keyBit = keyBit(key);
    if ((keyBits_ & place.keyBit) == 0)
      return place;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
      if (entries_[i].first == key) {
        place.position = i;
        break;
      }
    }
    return place;
  }
  place.hash = hashOf(key);
  place.slot = slotOf(key, place.hash);
  if (slots_[place.slot].position != 0)
    place.position = slots_[place.slot].position - 1;
  return place;
}

void Dictionary::added(const Place& place) {
  if (slots_.empty()) {
    keyBits_ |= place.keyBit;
    if (entries_.size() >= kIndexedFrom)
      reindex();
    return;
  }
  slots_[place.slot] = Slot{static_cast<std::uint32_t>(entries_.size()), place.hash};
  if (2 * entries_.size() >= slots_.size())
    reindex();
}

void Dictionary::reserve(std::size_t count) {
  entries_.reserve(count);
  if (2 * count >= slots_.size() && count >= kIndexedFrom)
    reindex(count);
}

Dictionary::Dictionary(std::initializer_list<Entry> entries) {
  reserve(entries.size());
  // Each listed entry is copied once, straight into its place.
  for (const Entry& entry : entries)
    set(entry.first, entry.second);
}

Dictionary::Dictionary(std::vector<Entry> entries) {
  const std::size_t count = entries.size();
  if (count < kIndexedFrom) {
    reserve(count);
    for (Entry& entry : entries)
      set(std::move(entry.first), std::move(entry.second));
    return;
  }
  // Hashed first, in one pass over the keys, so that the index's places can be fetched from
  // memory ahead of their turn: a large index is read at random, and each read would
  // otherwise wait for its own.
  std::vector<std::uint32_t> hashes(count);
  for (std::size_t i = 0; i < count; ++i)
    hashes[i] = hashOf(entries[i].first);
  entries_ = std::move(entries);
  slots_.assign(indexSizeFor(count), Slot{});
  const std::size_t mask = slots_.size() - 1;
  constexpr std::size_t kAhead = 16;
  // The entries kept so far lie at the front, each where it first appeared.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < count; ++i) {
    if (i + kAhead < count)
      __builtin_prefetch(&slots_[hashes[i + kAhead] & mask], 1);
    std::size_t slot = slotOf(entries_[i].first, hashes[i]);
    if (slots_[slot].position != 0) {
      entries_[slots_[slot].position - 1].second = std::move(entries_[i].second);
      continue;
    }
    if (kept != i)
      entries_[kept] = std::move(entries_[i]);
    slots_[slot] = Slot{static_cast<std::uint32_t>(kept + 1), hashes[i]};
    ++kept;
  }
  entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(kept), entries_.end());
  if (kept < kIndexedFrom)
    reindex();  // drops the index, and sets the key bits it stands for
}

void Dictionary::unindex(std::size_t slot, std::size_t position) {
  // Backward-shift deletion: each later slot of the run whose home lies outside the gap's
  // reach moves into the gap, so that every run stays unbroken for slotOf.
  const std::size_t mask = slots_.size() - 1;
  std::size_t gap = slot;
  for (std::size_t next = (gap + 1) & mask; slots_[next].position != 0; next = (next + 1) & mask) {
    std::size_t home = slots_[next].hash & mask;
    if (((next - home) & mask) >= ((next - gap) & mask)) {
      slots_[gap] = slots_[next];
      gap = next;
    }
  }
  slots_[gap] = Slot{};
  // The entries after the erased one moved up by one.
  for (Slot& s : slots_) {
    if (s.position > position + 1)
      --s.position;
  }
}

bool Dictionary::erase(std::string_view key) {
  Place place = placeFor(key);
  if (place.position == entries_.size())
    return false;
  if (!slots_.empty())
    unindex(place.slot, place.position);
  entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(place.position));
  if (entries_.size() < kIndexedFrom && !slots_.empty())
    reindex();
  return true;
}

const Value* Dictionary::find(std::string_view key) const {
  std::size_t position = placeFor(key).position;
  return position < entries_.size() ? &entries_[position].second : nullptr;
}

Value Dictionary::get(std::string_view key) const {
  const Value* v = find(key);
  return v ? *v : Value();
}

bool operator==(const Dictionary& a, const Dictionary& b) {
  if (a.size() != b.size())
    return false;
  for (const auto& [k, v] : a) {
    const Value* other = b.find(k);
    if (!other || !(*other == v))
      return false;
  }
  return true;
}

}  // namespace objc
