#include "platform/objc/type_index.h"

#include <algorithm>

namespace objc {

TypeIndices::TypeIndices(std::size_t capacity)
    : capacity_(std::min<std::size_t>(capacity, kNamesAskedOneByOne - 1)) {}

TypeIndices& TypeIndices::shared() {
  static TypeIndices indices(kNamesAskedOneByOne - 1);
  return indices;
}

TypeIndex TypeIndices::indexOf(const Object& object) {
  if (!object.typeSharesClassName())
    return kNamesAskedOneByOne;
  const std::type_info* type = &typeid(object);
  std::lock_guard lock(mutex_);
  // By where the description lies: a type described twice (once in each of two libraries)
  // is given two numbers, each answered on its own.
  auto found = std::find(types_.begin(), types_.end(), type);
  if (found != types_.end())
    return static_cast<TypeIndex>(found - types_.begin() + 1);
  if (types_.size() >= capacity_)
    return kNamesAskedOneByOne;
  types_.push_back(type);
  return static_cast<TypeIndex>(types_.size());
}

}  // namespace objc
