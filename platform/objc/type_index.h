#pragma once
// TypeIndices: a small number for each C++ type whose instances all share one class name
// (Object typeSharingClassName), given out the first time the type is met. An object that
// keeps its type's number lets a pass over many objects answer it from a table by that
// number, without reading the object's type again.
//
// Thread-safe. Numbers are never taken back; once all are given out, every further type is
// given kNamesAskedOneByOne, as is any object whose type does not share its name.

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <typeinfo>
#include <vector>

#include "platform/objc/object.h"

namespace objc {

using TypeIndex = std::uint8_t;
// What an object keeps until a pass has asked for its type's number.
inline constexpr TypeIndex kTypeIndexNotYet = 0;
// For an object to be asked its name each time.
inline constexpr TypeIndex kNamesAskedOneByOne = 255;
// Every number there can be, those two included: a table indexed by TypeIndex has this many.
inline constexpr std::size_t kTypeIndexCount = 256;

class TypeIndices {
 public:
  // Numbers 1 to `capacity` are given out (at most 254).
  explicit TypeIndices(std::size_t capacity);
  // The process's numbers, which objects keep.
  static TypeIndices& shared();

  TypeIndex indexOf(const Object& object);

 private:
  std::mutex mutex_;
  std::size_t capacity_;
  std::vector<const std::type_info*> types_;  // types_[i] has number i + 1
};

}  // namespace objc
