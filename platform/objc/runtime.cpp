/*
 * Keeps the registry of classes by name: each has a superclass name, an optional factory, class
 * and instance method tables, protocols and categories, all behind one mutex. Registering a class
 * or adding a category takes the mutex alone, while every lookup shares it. Inheritance is found
 * by walking superclass names through findLocked, until a class with an empty superclass or a name
 * not registered ends the walk. Each registration or category moves a global generation counter on
 * by one, so a cache of class answers can tell that its answers may be stale. A send looks its
 * method up under the lock and runs it after the lock is released.
 */
#include "platform/objc/runtime.h"

#include <mutex>

namespace objc {

namespace detail {
// Only ever grows, by one per registerClass or addCategory, so two readings that differ mean a
// class or category was added between them.
std::atomic<std::uint64_t> classGeneration{0};
}  // namespace detail

namespace {
// Each method goes behind a shared_ptr to a const copy, so a lookup can hand it out and the caller
// can run it after unlocking, even if a category later replaces that table entry.
template <class M>
std::map<std::string, std::shared_ptr<const M>, std::less<>> sharedMethods(
    std::map<std::string, M, std::less<>> methods) {
  std::map<std::string, std::shared_ptr<const M>, std::less<>> table;
  for (auto& [selector, method] : methods)
    table.emplace(selector, std::make_shared<const M>(std::move(method)));
  return table;
}
}  // namespace

Runtime& Runtime::shared() {
  // Made once, on first use, and never deleted. NSObject has an empty superclass and is the only
  // class here given a factory, so createInstance answers null for NSBlock.
  static Runtime* runtime = [] {
    auto* r = new Runtime();
    r->registerClass({.name = "NSObject", .superclass = "", .factory = [] {
                        return std::make_shared<Object>();
                      }});
    r->registerClass({.name = "NSBlock"});
    return r;
  }();
  return *runtime;
}

void Runtime::registerClass(ClassSpec spec) {
  std::unique_lock lock(mutex_);
  // A duplicate name throws, leaving the registry and the generation as they were.
  if (classes_.contains(spec.name)) {
    throw std::logic_error("class registered twice: " + spec.name);
  }
  // spec.name is copied here rather than moved because the map key below still needs it; an empty
  // factory is kept as null, which createInstance reads as not instantiable.
  ClassEntry entry{
      .name = spec.name,
      .superclass = std::move(spec.superclass),
      .factory = spec.factory ? std::make_shared<const Factory>(std::move(spec.factory)) : nullptr,
      .classMethods = sharedMethods(std::move(spec.classMethods)),
      .instanceMethods = sharedMethods(std::move(spec.instanceMethods)),
      .protocols = std::move(spec.protocols),
      .categories = {}};
  classes_.emplace(std::move(spec.name), std::move(entry));
  // Moved on while the exclusive lock is still held, so a cache that sees the new generation and
  // asks again waits for the lock and then finds the class.
  detail::classGeneration.fetch_add(1, std::memory_order_release);
}

void Runtime::addCategory(std::string_view className, std::string_view categoryName,
                          std::map<std::string, Method, std::less<>> instanceMethods,
                          std::map<std::string, ClassMethod, std::less<>> classMethods) {
  std::unique_lock lock(mutex_);
  auto it = classes_.find(className);
  if (it == classes_.end()) {
    throw std::logic_error("category " + std::string(categoryName) + " on unknown class " +
                           std::string(className));
  }
  // A category's method replaces one of the same selector already in the class's own table;
  // category names are kept in the order added, duplicates included.
  for (auto& [sel, m] : instanceMethods)
    it->second.instanceMethods[sel] = std::make_shared<const Method>(std::move(m));
  for (auto& [sel, m] : classMethods)
    it->second.classMethods[sel] = std::make_shared<const ClassMethod>(std::move(m));
  it->second.categories.emplace_back(categoryName);
  detail::classGeneration.fetch_add(1, std::memory_order_release);
}

// Callers hold mutex_, shared or exclusive, and use the entry only while they hold it.
const Runtime::ClassEntry* Runtime::findLocked(std::string_view name) const {
  auto it = classes_.find(name);
  return it == classes_.end() ? nullptr : &it->second;
}

bool Runtime::hasClass(std::string_view name) const {
  std::shared_lock lock(mutex_);
  return findLocked(name) != nullptr;
}

std::optional<std::string> Runtime::superclassOf(std::string_view name) const {
  std::shared_lock lock(mutex_);
  const ClassEntry* entry = findLocked(name);
  // An empty superclass marks a root, so both an unknown class and a root answer none.
  if (!entry || entry->superclass.empty())
    return std::nullopt;
  return entry->superclass;
}

std::vector<std::string> Runtime::categoriesOf(std::string_view name) const {
  std::shared_lock lock(mutex_);
  const ClassEntry* entry = findLocked(name);
  return entry ? entry->categories : std::vector<std::string>{};
}

bool Runtime::isSubclassOf(std::string_view name, std::string_view ancestor) const {
  std::shared_lock lock(mutex_);
  // The walk starts at the class itself, so a class counts as a subclass of itself, but an
  // unregistered name counts as nothing, not even itself.
  for (const ClassEntry* entry = findLocked(name); entry; entry = findLocked(entry->superclass)) {
    if (entry->name == ancestor)
      return true;
    if (entry->superclass.empty())
      break;
  }
  return false;
}

bool Runtime::conformsToProtocol(std::string_view name, std::string_view protocol) const {
  std::shared_lock lock(mutex_);
  // Protocols are inherited: a class conforms if it or any registered ancestor lists the protocol.
  for (const ClassEntry* entry = findLocked(name); entry; entry = findLocked(entry->superclass)) {
    for (const auto& p : entry->protocols) {
      if (p == protocol)
        return true;
    }
    if (entry->superclass.empty())
      break;
  }
  return false;
}

namespace {
// The method for `selector` in the class's table (`table`) or the nearest superclass's that
// has it, or null.
template <class Entry, class FindEntry, class Table>
typename Table::mapped_type inheritedMethod(const Entry* entry, FindEntry findEntry,
                                            Table Entry::*table, std::string_view selector) {
  // The nearest table that has the selector wins, so a subclass's or category's entry hides an
  // inherited one.
  for (; entry; entry = findEntry(entry->superclass)) {
    auto it = (entry->*table).find(selector);
    if (it != (entry->*table).end())
      return it->second;
    if (entry->superclass.empty())
      break;
  }
  return nullptr;
}
}  // namespace

std::shared_ptr<const Method> Runtime::lookupInstance(std::string_view className,
                                                      std::string_view selector) const {
  std::shared_lock lock(mutex_);
  return inheritedMethod(
      findLocked(className), [this](std::string_view name) { return findLocked(name); },
      &ClassEntry::instanceMethods, selector);
}

std::shared_ptr<const ClassMethod> Runtime::lookupClass(std::string_view className,
                                                        std::string_view selector) const {
  std::shared_lock lock(mutex_);
  return inheritedMethod(
      findLocked(className), [this](std::string_view name) { return findLocked(name); },
      &ClassEntry::classMethods, selector);
}

bool Runtime::instancesRespondToSelector(std::string_view className,
                                         std::string_view selector) const {
  return lookupInstance(className, selector) != nullptr;
}

bool Runtime::classRespondsToSelector(std::string_view className, std::string_view selector) const {
  return lookupClass(className, selector) != nullptr;
}

// Only the class's own class methods, categories' additions included, in sorted selector order; an
// unknown class gives an empty list.
std::vector<std::string> Runtime::ownClassSelectors(std::string_view className) const {
  std::shared_lock lock(mutex_);
  std::vector<std::string> selectors;
  if (const ClassEntry* entry = findLocked(className)) {
    for (const auto& [sel, m] : entry->classMethods)
      selectors.push_back(sel);
  }
  return selectors;
}

Id Runtime::createInstance(std::string_view className) const {
  // The factory is copied out under the lock and called after the lock is released, so a factory
  // that registers classes does not wait on a lock this call still holds.
  std::shared_ptr<const Factory> factory;
  {
    std::shared_lock lock(mutex_);
    const ClassEntry* entry = findLocked(className);
    if (!entry || !entry->factory)
      return nullptr;
    factory = entry->factory;
  }
  return (*factory)();
}

Value Runtime::send(const Id& receiver, std::string_view selector, Args args) const {
  if (!receiver)
    return Value();  // messages to nil answer nil
  // The method is found by the receiver's className() at the time of the send and run outside the
  // lock.
  auto method = lookupInstance(receiver->className(), selector);
  if (!method) {
    throw UnrecognizedSelector("-[" + std::string(receiver->className()) + " " +
                               std::string(selector) + "]: unrecognized selector sent to instance");
  }
  return (*method)(receiver, args);
}

Value Runtime::sendClass(std::string_view className, std::string_view selector, Args args) const {
  // No nil case here: an unknown class or selector throws UnrecognizedSelector from classMethod.
  return (*classMethod(className, selector))(args);
}

std::shared_ptr<const ClassMethod> Runtime::classMethod(std::string_view className,
                                                        std::string_view selector) const {
  auto method = lookupClass(className, selector);
  if (!method) {
    throw UnrecognizedSelector("+[" + std::string(className) + " " + std::string(selector) +
                               "]: unrecognized selector sent to class");
  }
  return method;
}

bool respondsToSelector(const Id& receiver, std::string_view selector) {
  return receiver && Runtime::shared().instancesRespondToSelector(receiver->className(), selector);
}

bool isKindOfClass(const Id& object, std::string_view className) {
  // A null object is of no class, and so is an object whose class name is not registered, even
  // when asked about its own name.
  return object && Runtime::shared().isSubclassOf(object->className(), className);
}

bool isKindOfClass(const Value& value, std::string_view className) {
  // Any value that does not hold an object answers false.
  return value.isObject() && isKindOfClass(value.asObject(), className);
}

}  // namespace objc
