#pragma once
// Helpers for registering the shell's classes with the object runtime: typed instance methods
// and converters for the arguments UIKit and the host send. Used only inside this library.
// A wrong kind of argument is a clear objc::TypeError, never a silent conversion.

#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>

#include "platform/objc/block.h"
#include "platform/objc/runtime.h"

namespace shell::runtime_support {

// An instance method of a class whose C++ type is T; the body takes the typed receiver.
template <class T, class Body>
objc::Method method(Body body) {
  return [body](const objc::Id& self, objc::Args args) -> objc::Value {
    auto typed = std::dynamic_pointer_cast<T>(self);
    if (!typed) {
      throw objc::TypeError(std::string(self ? self->className() : "nil") +
                            " does not have this method");
    }
    if constexpr (std::is_void_v<decltype(body(*typed, args))>) {
      body(*typed, args);
      return objc::Value();
    } else {
      return objc::Value(body(*typed, args));
    }
  };
}

// A dictionary argument; none for nil.
inline std::optional<objc::Dictionary> optionalDictionaryArg(objc::Args args, std::size_t index) {
  const objc::Value& value = objc::arg(args, index);
  if (value.isNil())
    return std::nullopt;
  if (!value.isDictionary())
    throw objc::TypeError("argument " + std::to_string(index) + " must be a dictionary");
  return value.asDictionary();
}

// A block argument; null for nil.
inline std::shared_ptr<objc::Block> blockArg(objc::Args args, std::size_t index) {
  const objc::Value& value = objc::arg(args, index);
  if (value.isNil())
    return nullptr;
  auto block = value.as<objc::Block>();
  if (!block)
    throw objc::TypeError("argument " + std::to_string(index) + " must be a block");
  return block;
}

inline bool boolArg(objc::Args args, std::size_t index) {
  return objc::arg(args, index).boolValue();
}

inline int intArg(objc::Args args, std::size_t index) {
  std::int64_t value = objc::arg(args, index).longLongValue();
  if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
    throw objc::TypeError("argument " + std::to_string(index) + " is out of range");
  return static_cast<int>(value);
}

}  // namespace shell::runtime_support
