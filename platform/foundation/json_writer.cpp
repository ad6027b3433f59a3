// The writing half of JSONSerialization.

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

#include "platform/foundation/json_serialization.h"
#include "platform/objc/object.h"

namespace foundation {

namespace {

Error writeError(std::string description) {
  return NSError::make(NSCocoaErrorDomain, NSPropertyListReadCorruptError, std::move(description));
}

// True when `text` is well-formed UTF-8: no stray continuation bytes, no overlong forms,
// no surrogates, nothing above U+10FFFF.
bool isValidUTF8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x80) {
      ++i;
      continue;
    }
    // Lead byte: sequence length, payload bits, smallest code point of that length.
    int length = 0;
    char32_t codePoint = 0;
    char32_t minimum = 0;
    if ((byte & 0xE0) == 0xC0) {
      length = 2;
      codePoint = byte & 0x1F;
      minimum = 0x80;
    } else if ((byte & 0xF0) == 0xE0) {
      length = 3;
      codePoint = byte & 0x0F;
      minimum = 0x800;
    } else if ((byte & 0xF8) == 0xF0) {
      length = 4;
      codePoint = byte & 0x07;
      minimum = 0x10000;
    } else {
      return false;
    }
    if (i + length > text.size())
      return false;
    for (int k = 1; k < length; ++k) {
      auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80)
        return false;
      codePoint = (codePoint << 6) | (next & 0x3F);
    }
    if (codePoint < minimum || codePoint > 0x10FFFF ||
        (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
      return false;
    }
    i += length;
  }
  return true;
}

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

class Writer {
 public:
  explicit Writer(NSJSONWritingOptions options) : options_(options) {}

  Error write(const objc::Value& value, int depth) {
    switch (value.kind()) {
      case objc::Kind::Null:
        out_ += "null";
        return nullptr;
      case objc::Kind::Bool:
        out_ += value.asBool() ? "true" : "false";
        return nullptr;
      case objc::Kind::Signed:
        out_ += std::to_string(value.asSigned());
        return nullptr;
      case objc::Kind::Unsigned:
        out_ += std::to_string(value.asUnsigned());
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

  std::string take() { return std::move(out_); }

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

  Error writeText(std::string_view text) {
    if (!isValidUTF8(text))
      return writeError("Invalid string (not UTF-8) in JSON write");
    static const char* hex = "0123456789abcdef";
    out_ += '"';
    for (char c : text) {
      switch (c) {
        case '"':
          out_ += "\\\"";
          break;
        case '\\':
          out_ += "\\\\";
          break;
        case '\n':
          out_ += "\\n";
          break;
        case '\r':
          out_ += "\\r";
          break;
        case '\t':
          out_ += "\\t";
          break;
        case '\b':
          out_ += "\\b";
          break;
        case '\f':
          out_ += "\\f";
          break;
        default:
          if (static_cast<unsigned char>(c) < 0x20) {
            out_ += "\\u00";
            out_ += hex[(c >> 4) & 0xF];
            out_ += hex[c & 0xF];
          } else {
            out_ += c;
          }
      }
    }
    out_ += '"';
    return nullptr;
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
    std::vector<const objc::Dictionary::Entry*> entries;
    for (const auto& entry : dictionary)
      entries.push_back(&entry);
    if (options_ & NSJSONWritingSortedKeys) {
      // Byte order of UTF-8 keys is code-point order.
      std::sort(entries.begin(), entries.end(),
                [](auto* a, auto* b) { return a->first < b->first; });
    }
    out_ += '{';
    bool first = true;
    for (const auto* entry : entries) {
      if (!first)
        out_ += ',';
      first = false;
      newline(depth + 1);
      if (Error e = writeText(entry->first))
        return e;
      out_ += pretty() ? " : " : ":";
      if (Error e = write(entry->second, depth + 1))
        return e;
    }
    if (!entries.empty())
      newline(depth);
    out_ += '}';
    return nullptr;
  }

  NSJSONWritingOptions options_;
  std::string out_;
};

}  // namespace

bool JSONSerialization::isValidJSONObject(const objc::Value& object) {
  return static_cast<bool>(dataWithJSONObject(object));
}

Result<std::string> JSONSerialization::dataWithJSONObject(const objc::Value& object,
                                                          NSJSONWritingOptions options) {
  if (!(options & NSJSONWritingFragmentsAllowed) && !object.isArray() && !object.isDictionary()) {
    return Result<std::string>::failure(writeError("Invalid top-level type in JSON write"));
  }
  Writer writer(options);
  if (Error e = writer.write(object, 0))
    return Result<std::string>::failure(std::move(e));
  return Result<std::string>::success(writer.take());
}

}  // namespace foundation
