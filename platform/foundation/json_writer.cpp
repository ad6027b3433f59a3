// The writing half of JSONSerialization.

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/json_serialization.h"
#include "platform/objc/object.h"

namespace foundation {

namespace {

Error writeError(std::string description) {
  return NSError::make(NSCocoaErrorDomain, NSPropertyListReadCorruptError, std::move(description));
}

// The length of the well-formed UTF-8 sequence that starts at `p` with a byte of 0x80 or
// above, or 0 when it is not one: a stray continuation byte, an overlong form, a surrogate,
// a code point above U+10FFFF or a sequence cut short.
std::size_t multibyteLength(const unsigned char* p, const unsigned char* end) {
  unsigned char lead = p[0];
  std::size_t length = 0;
  char32_t codePoint = 0;
  char32_t minimum = 0;
  if ((lead & 0xE0) == 0xC0) {
    length = 2;
    codePoint = lead & 0x1F;
    minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    codePoint = lead & 0x0F;
    minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    codePoint = lead & 0x07;
    minimum = 0x10000;
  } else {
    return 0;
  }
  if (static_cast<std::size_t>(end - p) < length)
    return 0;
  for (std::size_t k = 1; k < length; ++k) {
    if ((p[k] & 0xC0) != 0x80)
      return 0;
    codePoint = (codePoint << 6) | (p[k] & 0x3F);
  }
  if (codePoint < minimum || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
    return 0;
  return length;
}

// What a byte of a text asks of the writer: copied as it is, escaped, or checked as the start
// of a multibyte sequence.
enum class ByteClass : unsigned char { plain, escaped, multibyte };

constexpr std::array<ByteClass, 256> kByteClasses = [] {
  std::array<ByteClass, 256> classes{};
  for (int byte = 0; byte < 256; ++byte) {
    if (byte < 0x20 || byte == '"' || byte == '\\')
      classes[byte] = ByteClass::escaped;
    else if (byte >= 0x80)
      classes[byte] = ByteClass::multibyte;
    else
      classes[byte] = ByteClass::plain;
  }
  return classes;
}();

// The name the platform would give the rejected value's class.
std::string typeName(const objc::Value& value) {
  switch (value.kind()) {
    case objc::Kind::Nil:
      return "nil";
    case objc::Kind::Bytes:
      return "NSData";
    case objc::Kind::Object:
      return std::string(value.asObject()->className());
    default:
      return std::string(objc::kindName(value.kind()));
  }
}

// Copies `size` bytes. Most runs a writer copies are a few bytes long (keys, short values),
// for which a call to memcpy costs more than the copy: up to 16 bytes are copied as two
// words that may overlap, each read within the source.
inline void copySmall(char* to, const char* from, std::size_t size) {
  auto copyPair = [&](auto word) {
    constexpr std::size_t kWidth = sizeof word;
    decltype(word) head;
    decltype(word) tail;
    std::memcpy(&head, from, kWidth);
    std::memcpy(&tail, from + size - kWidth, kWidth);
    std::memcpy(to, &head, kWidth);
    std::memcpy(to + size - kWidth, &tail, kWidth);
  };
  if (size > 16) {
    std::memcpy(to, from, size);
  } else if (size >= 8) {
    copyPair(std::uint64_t{});
  } else if (size >= 4) {
    copyPair(std::uint32_t{});
  } else {
    for (std::size_t i = 0; i < size; ++i)
      to[i] = from[i];
  }
}

// Where a text is written: a buffer kept at its whole size and written through a cursor, so
// that each append is a bounds test and a copy, grown (doubling) only when the test fails.
class Output {
 public:
  explicit Output(std::string& buffer)
      : buffer_(buffer), cursor_(buffer.data()), limit_(buffer.data() + buffer.size()) {}

  void operator+=(char c) {
    makeRoom(1);
    *cursor_++ = c;
  }
  void operator+=(std::string_view text) { append(text.data(), text.size()); }
  void append(const char* from, const char* to) {
    append(from, static_cast<std::size_t>(to - from));
  }
  void append(const char* from, std::size_t size) {
    makeRoom(size);
    copySmall(cursor_, from, size);
    cursor_ += size;
  }
  void append(std::size_t count, char c) {
    makeRoom(count);
    std::memset(cursor_, c, count);
    cursor_ += count;
  }

  std::string_view written() const {
    return {buffer_.data(), static_cast<std::size_t>(cursor_ - buffer_.data())};
  }

 private:
  void makeRoom(std::size_t size) {
    if (static_cast<std::size_t>(limit_ - cursor_) < size) [[unlikely]]
      grow(size);
  }
  [[gnu::noinline]] void grow(std::size_t size) {
    std::size_t used = static_cast<std::size_t>(cursor_ - buffer_.data());
    buffer_.resize(std::max({used + size, buffer_.size() * 2, std::size_t{256}}));
    cursor_ = buffer_.data() + used;
    limit_ = buffer_.data() + buffer_.size();
  }

  std::string& buffer_;
  char* cursor_;
  char* limit_;
};

class Writer {
 public:
  Writer(NSJSONWritingOptions options, Output& out) : options_(options), out_(out) {}

  Error write(const objc::Value& value, int depth) {
    switch (value.kind()) {
      case objc::Kind::Null:
        out_ += "null";
        return nullptr;
      case objc::Kind::Bool:
        out_ += value.asBool() ? "true" : "false";
        return nullptr;
      case objc::Kind::Signed:
        writeInteger(value.asSigned());
        return nullptr;
      case objc::Kind::Unsigned:
        writeInteger(value.asUnsigned());
        return nullptr;
      case objc::Kind::Double:
        return writeDouble(value.asDouble());
      case objc::Kind::Text:
        return writeText(value.asText());
      case objc::Kind::Array:
        return writeArray(value.asArray(), depth);
      case objc::Kind::Dictionary:
        return writeDictionary(value.asDictionary(), depth);
      case objc::Kind::Nil:
      case objc::Kind::Bytes:
      case objc::Kind::Object:
        break;
    }
    return writeError("Invalid type in JSON write (" + typeName(value) + ")");
  }

 private:
  bool pretty() const { return (options_ & NSJSONWritingPrettyPrinted) != 0; }

  void newline(int depth) {
    if (!pretty())
      return;
    out_ += '\n';
    out_.append(static_cast<std::size_t>(depth) * 2, ' ');
  }

  Error writeDouble(double d) {
    if (std::isnan(d))
      return writeError("Invalid number value (NaN) in JSON write");
    if (std::isinf(d))
      return writeError("Invalid number value (infinite) in JSON write");
    if (d == 0.0 && std::signbit(d)) {
      out_ += "-0.0";  // "-0" would read back as the integer 0 and lose the sign
      return nullptr;
    }
    // The shortest text that reads back as the same double; a whole number has no ".0".
    // Plain notation in the range where it stays short (as the platform writes dates in
    // milliseconds: 1777626000000, not 1.777626e+12), exponent notation beyond it.
    char buffer[400];
    double magnitude = std::fabs(d);
    auto format = magnitude >= 1e-6 && magnitude < 1e21 ? std::chars_format::fixed
                                                        : std::chars_format::general;
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, d, format);
    out_.append(buffer, end);
    return nullptr;
  }

  // One pass: runs of bytes that need nothing are copied whole, eight bytes tested at a time
  // while they are plain ASCII; multibyte sequences are checked where they stand.
  Error writeText(std::string_view text) {
    out_ += '"';
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    const auto* run = p;
    while (p < end) {
      if (end - p >= 8) {
        if (allPlainASCII(p)) {
          p += 8;
          continue;
        }
      } else if (tailIsPlainASCII(text.size(), p, end)) {
        p = end;
        break;
      }
      switch (kByteClasses[*p]) {
        case ByteClass::plain:
          ++p;
          break;
        case ByteClass::multibyte: {
          std::size_t length = multibyteLength(p, end);
          if (length == 0)
            return writeError("Invalid string (not UTF-8) in JSON write");
          p += length;
          break;
        }
        case ByteClass::escaped:
          appendRun(run, p);
          writeEscape(static_cast<char>(*p));
          run = ++p;
          break;
      }
    }
    appendRun(run, p);
    out_ += '"';
    return nullptr;
  }

  // Whether the eight bytes at `p` are all plain: none below 0x20, none a quote or a
  // backslash, none above 0x7F.
  static bool allPlainASCII(const unsigned char* p) {
    constexpr std::uint64_t kOnes = 0x0101010101010101;
    constexpr std::uint64_t kHighBits = 0x8080808080808080;
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    // A byte below n sets its high bit here (for n up to 0x80), a byte of zero in particular.
    auto anyBelow = [](std::uint64_t w, std::uint64_t n) {
      return (w - kOnes * n) & ~w & kHighBits;
    };
    std::uint64_t special = (word & kHighBits) | anyBelow(word, 0x20) |
                            anyBelow(word ^ (kOnes * '"'), 1) | anyBelow(word ^ (kOnes * '\\'), 1);
    return special == 0;
  }

  // The same test for the fewer than eight bytes from `p` that end a text of `size` bytes: the
  // text's last eight bytes read as one word when it has as many (those before `p` were
  // handled already; should one of them not be plain, the answer is false and the caller goes
  // on byte by byte), else byte by byte. Copying the tail into a word and reading that back
  // would stall on the copy's narrower stores.
  static bool tailIsPlainASCII(std::size_t size, const unsigned char* p, const unsigned char* end) {
    if (size >= 8)
      return allPlainASCII(end - 8);
    for (; p < end; ++p) {
      if (kByteClasses[*p] != ByteClass::plain)
        return false;
    }
    return true;
  }

  void appendRun(const unsigned char* from, const unsigned char* to) {
    out_.append(reinterpret_cast<const char*>(from), static_cast<std::size_t>(to - from));
  }

  void writeEscape(char c) {
    static const char* hex = "0123456789abcdef";
    switch (c) {
      case '"':
        out_ += "\\\"";
        return;
      case '\\':
        out_ += "\\\\";
        return;
      case '\n':
        out_ += "\\n";
        return;
      case '\r':
        out_ += "\\r";
        return;
      case '\t':
        out_ += "\\t";
        return;
      case '\b':
        out_ += "\\b";
        return;
      case '\f':
        out_ += "\\f";
        return;
      default: {
        char escape[] = {'\\', 'u', '0', '0', hex[(c >> 4) & 0xF], hex[c & 0xF]};
        out_.append(escape, sizeof escape);
      }
    }
  }

  template <class Integer>
  void writeInteger(Integer n) {
    char buffer[24];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, n);
    out_.append(buffer, end);
  }

  Error writeArray(const objc::Array& array, int depth) {
    out_ += '[';
    bool first = true;
    for (const auto& element : array) {
      if (!first)
        out_ += ',';
      first = false;
      newline(depth + 1);
      if (Error e = write(element, depth + 1))
        return e;
    }
    if (!array.empty())
      newline(depth);
    out_ += ']';
    return nullptr;
  }

  Error writeDictionary(const objc::Dictionary& dictionary, int depth) {
    if (!(options_ & NSJSONWritingSortedKeys))
      return writeEntries(dictionary, depth);
    std::vector<const objc::Dictionary::Entry*> entries;
    entries.reserve(dictionary.size());
    for (const auto& entry : dictionary)
      entries.push_back(&entry);
    // Byte order of UTF-8 keys is code-point order.
    std::sort(entries.begin(), entries.end(), [](auto* a, auto* b) { return a->first < b->first; });
    return writeEntries(entries, depth);
  }

  // Entries are dictionary entries, or pointers to them.
  template <class Entries>
  Error writeEntries(const Entries& entries, int depth) {
    out_ += '{';
    bool first = true;
    for (const auto& item : entries) {
      const objc::Dictionary::Entry& entry = entryOf(item);
      if (!first)
        out_ += ',';
      first = false;
      newline(depth + 1);
      if (Error e = writeText(entry.first))
        return e;
      out_ += pretty() ? " : " : ":";
      if (Error e = write(entry.second, depth + 1))
        return e;
    }
    if (!first)
      newline(depth);
    out_ += '}';
    return nullptr;
  }

  static const objc::Dictionary::Entry& entryOf(const objc::Dictionary::Entry& entry) {
    return entry;
  }
  static const objc::Dictionary::Entry& entryOf(const objc::Dictionary::Entry* entry) {
    return *entry;
  }

  NSJSONWritingOptions options_;
  Output& out_;
};

// Texts are written into one buffer per thread, kept at the size it has grown to, and copied
// out at their own length: growing a new string for every answer costs more than writing
// it. A buffer grown past this by a rare large text lets the memory go.
constexpr std::size_t kKeptScratchCapacity = std::size_t{1} << 20;

std::string& scratchBuffer() {
  thread_local std::string buffer;
  return buffer;
}

}  // namespace

bool JSONSerialization::isValidJSONObject(const objc::Value& object) {
  return static_cast<bool>(dataWithJSONObject(object));
}

Result<std::string> JSONSerialization::dataWithJSONObject(const objc::Value& object,
                                                          NSJSONWritingOptions options) {
  if (!(options & NSJSONWritingFragmentsAllowed) && !object.isArray() && !object.isDictionary()) {
    return Result<std::string>::failure(writeError("Invalid top-level type in JSON write"));
  }
  std::string& buffer = scratchBuffer();
  Output out(buffer);
  Writer writer(options, out);
  Error error = writer.write(object, 0);
  Result<std::string> text = error ? Result<std::string>::failure(std::move(error))
                                   : Result<std::string>::success(std::string(out.written()));
  if (buffer.capacity() > kKeptScratchCapacity) {
    buffer.clear();
    buffer.shrink_to_fit();
  }
  return text;
}

}  // namespace foundation
