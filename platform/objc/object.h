#pragma once
// objc::Object is the root of every object that crosses the boundary: reference counted
// (std::shared_ptr), with the object-runtime name of its class. A C++ class that the host
// reaches by name overrides className() and registers its selectors with objc::Runtime.

#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>

namespace objc {

class Object : public std::enable_shared_from_this<Object> {
 public:
  Object() = default;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object() = default;

  // The object-runtime name of this object's class; NSObject for plain objects.
  virtual std::string_view className() const { return "NSObject"; }
  // The C++ type that says every one of its instances has the one class name className()
  // gives, or none (the default: a type that names its instances one by one, or does not
  // say). A pass over many objects may keep its answer for such a type and skip asking each
  // object its name. Only the type named here is meant: an object of a type derived from it,
  // which may name itself otherwise, is asked as before.
  virtual const std::type_info* typeSharingClassName() const { return nullptr; }
  // Whether this object's own type is the one typeSharingClassName() names, so that every
  // object of its type has its class name.
  bool typeSharesClassName() const {
    const std::type_info* sharing = typeSharingClassName();
    return sharing && *sharing == typeid(*this);
  }
  // A readable text for logs, like the platform's `description`.
  virtual std::string description() const;
};

using Id = std::shared_ptr<Object>;
template <class T>
using Weak = std::weak_ptr<T>;

}  // namespace objc
