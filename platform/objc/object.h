#pragma once
// objc::Object is the root of every object that crosses the boundary: reference counted
// (std::shared_ptr), with the object-runtime name of its class. A C++ class that the host
// reaches by name overrides className() and registers its selectors with objc::Runtime.

#include <memory>
#include <string>
#include <string_view>

namespace objc {

class Object : public std::enable_shared_from_this<Object> {
 public:
  Object() = default;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object() = default;

  // The object-runtime name of this object's class; NSObject for plain objects.
  virtual std::string_view className() const { return "NSObject"; }
  // A readable text for logs, like the platform's `description`.
  virtual std::string description() const;
};

using Id = std::shared_ptr<Object>;
template <class T>
using Weak = std::weak_ptr<T>;

}  // namespace objc
