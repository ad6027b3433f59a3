#pragma once
// The object runtime: classes registered by name, with class methods and instance methods
// keyed by selector text ("s_sk2PurchaseByJs::::", "application:openURL:options:"), a
// superclass chain, adopted protocols and a factory for instances made by name. Categories
// replace methods of a class for the whole process. The host reaches the system only
// through this runtime.
//
// Thread-safe: registration, categories and dispatch may happen on any thread. A method
// runs without any runtime lock held, so it may itself register or dispatch.

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <shared_mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/objc/block.h"
#include "platform/objc/object.h"
#include "platform/objc/value.h"

namespace objc {

namespace detail {
// Read through Runtime::classGeneration().
extern std::atomic<std::uint64_t> classGeneration;
}  // namespace detail

using Method = std::function<Value(const Id& self, Args args)>;
using ClassMethod = std::function<Value(Args args)>;
using Factory = std::function<Id()>;

// Thrown when a selector reaches an object or class that does not answer it.
class UnrecognizedSelector : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct ClassSpec {
  std::string name;
  std::string superclass = "NSObject";  // empty for a root class
  Factory factory;                      // alloc + init; empty when not creatable by name
  std::map<std::string, ClassMethod, std::less<>> classMethods;
  std::map<std::string, Method, std::less<>> instanceMethods;
  std::vector<std::string> protocols;
};

class Runtime {
 public:
  static Runtime& shared();

  // Registers a class. Registering a name twice is a programming error and throws.
  void registerClass(ClassSpec spec);
  // Replaces (or adds) methods of a registered class for the whole process.
  void addCategory(std::string_view className, std::string_view categoryName,
                   std::map<std::string, Method, std::less<>> instanceMethods,
                   std::map<std::string, ClassMethod, std::less<>> classMethods = {});

  bool hasClass(std::string_view name) const;
  std::optional<std::string> superclassOf(std::string_view name) const;
  std::vector<std::string> categoriesOf(std::string_view name) const;
  // True when `name` is `ancestor` or derives from it.
  bool isSubclassOf(std::string_view name, std::string_view ancestor) const;
  bool conformsToProtocol(std::string_view name, std::string_view protocol) const;
  bool instancesRespondToSelector(std::string_view className, std::string_view selector) const;
  bool classRespondsToSelector(std::string_view className, std::string_view selector) const;
  // The class methods a class defines itself (not inherited), in selector order.
  std::vector<std::string> ownClassSelectors(std::string_view className) const;

  // A new instance made by the class's factory, or nullptr for an unknown class or one
  // without a factory.
  Id createInstance(std::string_view className) const;

  Value send(const Id& receiver, std::string_view selector, Args args) const;
  Value sendClass(std::string_view className, std::string_view selector, Args args) const;
  // The class method sendClass would run, for a caller that keeps it and calls it again
  // without the lookups: it stays the runtime's answer while classGeneration() stays the
  // same. Throws UnrecognizedSelector as sendClass does.
  std::shared_ptr<const ClassMethod> classMethod(std::string_view className,
                                                 std::string_view selector) const;

  // Moves on with every class registered and every category added: what is kept from the
  // runtime's answers holds while it stays the same.
  static std::uint64_t classGeneration() {
    return detail::classGeneration.load(std::memory_order_acquire);
  }

 private:
  // A method is kept behind a shared pointer: a call takes a reference under the lock and
  // runs without it, and a category replacing the method meanwhile leaves that call's alone.
  template <class M>
  using SharedMethods = std::map<std::string, std::shared_ptr<const M>, std::less<>>;
  struct ClassEntry {
    std::string name;
    std::string superclass;
    std::shared_ptr<const Factory> factory;  // none when not creatable by name
    SharedMethods<ClassMethod> classMethods;
    SharedMethods<Method> instanceMethods;
    std::vector<std::string> protocols;
    std::vector<std::string> categories;
  };
  const ClassEntry* findLocked(std::string_view name) const;
  std::shared_ptr<const Method> lookupInstance(std::string_view className,
                                               std::string_view selector) const;
  std::shared_ptr<const ClassMethod> lookupClass(std::string_view className,
                                                 std::string_view selector) const;

  // Hashes a class name in any of its forms, so that a lookup copies no text.
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const {
      return std::hash<std::string_view>{}(name);
    }
  };

  mutable std::shared_mutex mutex_;  // guards classes_
  std::unordered_map<std::string, ClassEntry, NameHash, std::equal_to<>> classes_;
};

// Convenience forms of the runtime's dispatch, like objc_msgSend.
template <class... A>
Value send(const Id& receiver, std::string_view selector, A&&... args) {
  Value values[] = {Value(std::forward<A>(args))..., Value()};
  return Runtime::shared().send(receiver, selector, Args(values, sizeof...(A)));
}
template <class... A>
Value sendClass(std::string_view className, std::string_view selector, A&&... args) {
  Value values[] = {Value(std::forward<A>(args))..., Value()};
  return Runtime::shared().sendClass(className, selector, Args(values, sizeof...(A)));
}
bool respondsToSelector(const Id& receiver, std::string_view selector);
bool isKindOfClass(const Id& object, std::string_view className);
bool isKindOfClass(const Value& value, std::string_view className);

// The argument at `index`, or nil when the caller passed fewer.
inline const Value& arg(Args args, std::size_t index) {
  static const Value nil;
  return index < args.size() ? args[index] : nil;
}

}  // namespace objc
