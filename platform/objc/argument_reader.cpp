/*
 * Builds ArgumentError and reads typed arguments from a call's Args. Each reader treats a nil or
 * Null argument as absent and checks the argument's kind. On a mismatch it calls refuse, which
 * always throws an ArgumentError that names the 1-based position and describes the given value
 * with describeArgumentKind. A reader made by inside() reads a nested list but keeps reporting the
 * outer argument's position.
 */
#include "platform/objc/argument_reader.h"

#include "platform/objc/runtime.h"

namespace objc {

namespace {

// The argument at `index` as a value of one kind (read by `as` once `is` holds), or none when
// absent; a value of another kind is refused as not `expected`.
template <class T>
std::optional<T> optionalOfKind(const ArgumentReader& in, std::size_t index, std::string_view name,
                                std::string_view expected, bool (Value::*is)() const,
                                const T& (Value::*as)() const) {
  // Absence is checked first, so nil and Null both give nullopt rather than a refusal.
  if (in.isAbsent(index))
    return std::nullopt;
  const Value& value = in.raw(index);
  // refuse always throws, so the as accessor runs only when the kind matches.
  if (!(value.*is)())
    in.refuse(index, name, expected);
  return (value.*as)();
}

}  // namespace

// A selector-style function name ending in ':' is followed by a space, and any other name by ": ".
// For example, "sk2QueryProducts:" with position 2, name callback, "a function" and "a number"
// gives "sk2QueryProducts: argument 2 (callback) must be a function, not a number". The base
// message is built from function before function_ moves it, since the base is initialised first.
ArgumentError::ArgumentError(std::string function, std::size_t position, std::string name,
                             std::string expected, std::string actual)
    : TypeError(function + (function.ends_with(':') ? " " : ": ") + "argument " +
                std::to_string(position) + " (" + name + ") must be " + expected + ", not " +
                actual),
      function_(std::move(function)),
      position_(position),
      name_(std::move(name)),
      expected_(std::move(expected)),
      actual_(std::move(actual)) {}

std::string ArgumentError::reason() const {
  return "argument " + std::to_string(position_) + " (" + name_ + ") must be " + expected_ +
         ", not " + actual_;
}

std::string objectOfClass(std::string_view className) {
  return "an object of class " + std::string(className);
}

// All three number kinds read as "a number". An object derived from NSBlock reads as the function
// kind, and any other object reads as "an object of class <name>".
std::string describeArgumentKind(const Value& value) {
  switch (value.kind()) {
    case Kind::Nil:
      return "nothing";
    case Kind::Null:
      return "null";
    case Kind::Bool:
      return "a truth value";
    case Kind::Signed:
    case Kind::Unsigned:
    case Kind::Double:
      return "a number";
    case Kind::Text:
      return "a text";
    case Kind::Bytes:
      return "bytes";
    case Kind::Array:
      return "a list";
    case Kind::Dictionary:
      return "a dictionary";
    case Kind::Object:
      if (isKindOfClass(value, "NSBlock"))
        return std::string(ArgumentReader::kFunction);
      return objectOfClass(value.asObject()->className());
  }
  // Reached only for a kind value outside the cases listed above.
  return "a value";
}

// Reads through arg, so an index past the end reads as nil, which isAbsent treats as not given.
const Value& ArgumentReader::raw(std::size_t index) const {
  return arg(args_, index);
}

bool ArgumentReader::isAbsent(std::size_t index) const {
  const Value& value = raw(index);
  return value.isNil() || value.isNull();
}

void ArgumentReader::refuse(std::size_t index, std::string_view name,
                            std::string_view expected) const {
  refuse(index, name, expected, describeArgumentKind(raw(index)));
}

void ArgumentReader::refuse(std::size_t index, std::string_view name, std::string_view expected,
                            std::string actual) const {
  // A position set by inside() takes precedence over index + 1, so an error in a nested list names
  // the outer argument.
  throw ArgumentError(std::string(function_), position_ != 0 ? position_ : index + 1,
                      std::string(name), std::string(expected), std::move(actual));
}

ArgumentReader ArgumentReader::inside(std::size_t index, Args values) const {
  ArgumentReader reader(function_, values);
  // A reader nested more than once keeps the outermost position.
  reader.position_ = position_ != 0 ? position_ : index + 1;
  return reader;
}

// An absent argument gives the empty text, while a value of another kind is still refused.
std::string ArgumentReader::text(std::size_t index, std::string_view name) const {
  return optionalText(index, name).value_or(std::string());
}

std::string ArgumentReader::requiredText(std::size_t index, std::string_view name) const {
  // An absent argument is refused, and the message describes it as "nothing" or "null".
  if (isAbsent(index))
    refuse(index, name, "a text");
  return text(index, name);
}

std::optional<std::string> ArgumentReader::optionalText(std::size_t index,
                                                        std::string_view name) const {
  return optionalOfKind(*this, index, name, "a text", &Value::isText, &Value::asText);
}

std::vector<std::string> ArgumentReader::texts(std::size_t index, std::string_view name) const {
  std::vector<std::string> texts;
  // An absent argument gives an empty vector, not a refusal.
  if (isAbsent(index))
    return texts;
  const Value& value = raw(index);
  if (!value.isArray())
    refuse(index, name, "a list of texts");
  const Array& elements = value.asArray();
  texts.reserve(elements.size());
  for (std::size_t i = 0; i < elements.size(); ++i) {
    if (!elements[i].isText()) {
      // An element error names the element, as in "tags[2]", describes that element's kind and
      // keeps the argument's own position.
      refuse(index, std::string(name) + "[" + std::to_string(i) + "]", "a text",
             describeArgumentKind(elements[i]));
    }
    texts.push_back(elements[i].asText());
  }
  return texts;
}

bool ArgumentReader::truth(std::size_t index, std::string_view name) const {
  const Value& value = raw(index);
  // Absence is not checked first here; optionalTruth is the form that lets a missing argument
  // through.
  if (!value.isNumber())
    refuse(index, name, "a truth value");
  return value.boolValue();
}

std::optional<bool> ArgumentReader::optionalTruth(std::size_t index, std::string_view name) const {
  if (isAbsent(index))
    return std::nullopt;
  return truth(index, name);
}

std::optional<Dictionary> ArgumentReader::dictionary(std::size_t index,
                                                     std::string_view name) const {
  return optionalOfKind(*this, index, name, "a dictionary", &Value::isDictionary,
                        &Value::asDictionary);
}

Dictionary ArgumentReader::requiredDictionary(std::size_t index, std::string_view name) const {
  auto dictionary = this->dictionary(index, name);
  // Only absence reaches this refusal, because dictionary() has already refused a value of another
  // kind.
  if (!dictionary)
    refuse(index, name, "a dictionary");
  return std::move(*dictionary);
}

std::optional<Array> ArgumentReader::list(std::size_t index, std::string_view name) const {
  return optionalOfKind(*this, index, name, "a list", &Value::isArray, &Value::asArray);
}

std::optional<Bytes> ArgumentReader::bytes(std::size_t index, std::string_view name) const {
  return optionalOfKind(*this, index, name, "bytes", &Value::isBytes, &Value::asBytes);
}

}  // namespace objc
