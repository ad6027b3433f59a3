#pragma once
// Helpers for registering UIKit's classes with the object runtime, whose methods are declared
// with objc::Methods and read their arguments with objc::ArgumentReader. Used only inside this
// library.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/objc/method_table.h"

namespace uikit::runtime_support {

using objc::Args;
using objc::ArgumentReader;
using objc::Methods;
using objc::Value;

// Texts that are empty where the platform has nil.
inline Value textOrNil(const std::string& text) {
  return text.empty() ? Value() : Value(text);
}

// A completion block argument as a callable; empty when absent.
inline std::function<void()> completionArg(const ArgumentReader& in, std::size_t index) {
  auto block = in.optionalCallback<objc::Block>(index, "completion");
  if (!block)
    return {};
  return [block] { (*block)(); };
}

// `objects`: a range of shared pointers to objects.
template <class Objects>
objc::Array objectArray(const Objects& objects) {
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
