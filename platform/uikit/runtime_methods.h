#pragma once
// Helpers for registering UIKit's classes with the object runtime: a builder of typed
// instance methods and converters for their arguments. Used only inside this library.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/objc/runtime.h"

namespace uikit::runtime_support {

using objc::Args;
using objc::Value;
using MethodTable = std::map<std::string, objc::Method, std::less<>>;

// Instance methods of a class whose C++ type is T; each body takes the typed receiver.
template <class T>
class Methods {
 public:
  explicit Methods(std::string_view className) : className_(className) {}

  template <class Body>
  Methods& on(std::string selector, Body body) {
    table_[std::move(selector)] = [className = className_, body](const objc::Id& self,
                                                                 Args args) -> Value {
      auto typed = std::dynamic_pointer_cast<T>(self);
      if (!typed) {
        throw objc::TypeError(std::string(self->className()) + " is not a " + className);
      }
      if constexpr (std::is_void_v<decltype(body(*typed, args))>) {
        body(*typed, args);
        return Value();
      } else {
        return Value(body(*typed, args));
      }
    };
    return *this;
  }
  MethodTable table() const { return table_; }

 private:
  std::string className_;
  MethodTable table_;
};

// An object argument of type T; none for nil, TypeError for another kind of value.
template <class T>
std::shared_ptr<T> objectArg(Args args, std::size_t index) {
  const Value& value = objc::arg(args, index);
  if (value.isNil())
    return nullptr;
  auto typed = value.as<T>();
  if (!typed)
    throw objc::TypeError("argument " + std::to_string(index) + " has the wrong type");
  return typed;
}

inline bool boolArg(Args args, std::size_t index) {
  return objc::arg(args, index).boolValue();
}
inline std::int64_t intArg(Args args, std::size_t index) {
  return objc::arg(args, index).longLongValue();
}
// Nil reads as the empty text.
inline std::string textArg(Args args, std::size_t index) {
  const Value& value = objc::arg(args, index);
  return value.isNil() ? std::string() : value.asText();
}
// Texts that are empty where the platform has nil.
inline Value textOrNil(const std::string& text) {
  return text.empty() ? Value() : Value(text);
}

// A completion block argument as a callable; empty for nil.
inline std::function<void()> completionArg(Args args, std::size_t index) {
  auto block = objectArg<objc::Block>(args, index);
  if (!block)
    return {};
  return [block] { (*block)(); };
}

template <class T>
objc::Array objectArray(const std::vector<std::shared_ptr<T>>& objects) {
  objc::Array array;
  for (const auto& object : objects)
    array.emplace_back(object);
  return array;
}

template <class T>
objc::Factory factory() {
  return [] { return std::make_shared<T>(); };
}

void registerViewClasses(objc::Runtime& runtime);
void registerApplicationClasses(objc::Runtime& runtime);

}  // namespace uikit::runtime_support
