#pragma once
// CachedKindOfClass: whether objects are of one class or of a class derived from it, for a
// pass that asks this of many objects in a row, such as a walk over a view tree. It keeps the
// runtime's answer for each class name met and asks the runtime again once a class or a
// category has been added since, so its answers are always the runtime's answers of the
// moment.
//
// Objects whose C++ type says all its instances share one class name (Object
// typeSharingClassName) are answered by their type, without asking each its name; any other
// object is asked its name.
//
// An object counts as an instance of its own class even when that class is not registered,
// as HostPlatform isInstance counts it.
//
// The names are remembered by where their text lies, which holds only while the objects that
// gave them live: use one for a pass over objects that stay alive meanwhile (a tree held by
// its root), and a new one for the next pass. Not thread-safe; it is cheap to make.

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "platform/objc/object.h"

namespace objc {

namespace detail {
// Moves on with every class registered and every category added (runtime.cpp).
extern std::atomic<std::uint64_t> classGeneration;
}  // namespace detail

class CachedKindOfClass {
 public:
  explicit CachedKindOfClass(std::string_view className);

  bool operator()(const Object& object) { return (*this)(object, typeid(object)); }
  // The same, for a caller that has the object's dynamic type at hand already.
  bool operator()(const Object& object, const std::type_info& type) {
    for (std::size_t i = slotOf(&type);; i = (i + 1) % kTypeSlots) {
      const TypeSlot& slot = typeSlots_[i];
      if (slot.type == &type) {
        if (generation_ == detail::classGeneration.load(std::memory_order_acquire)) [[likely]]
          return slot.isKind;
        break;
      }
      if (!slot.type)
        break;
    }
    return answerSlowly(object, &type);
  }

 private:
  // Everything but a type at hand in the slots: a new generation, an object asked its name,
  // a type not met yet.
  bool answerSlowly(const Object& object, const std::type_info* type);
  bool byName(std::string_view name);
  // The runtime's answer for the name, kept for next time.
  bool askRuntime(std::string_view name);
  // The answer for an object of a type not met yet, and whether the type's instances can be
  // answered by their type from now on.
  bool meetType(const Object& object, const std::type_info* type);

  struct Answer {
    const char* name;  // where the name's text lies
    std::size_t size;
    bool isKind;
  };

  std::string className_;
  std::uint64_t generation_;
  std::vector<Answer> answers_;

  struct TypeAnswer {
    const std::type_info* type;
    bool sharesName;  // isKind holds for every instance; otherwise each is asked its name
    bool isKind;
  };
  std::vector<TypeAnswer> typeAnswers_;

  // The answers for types whose instances share their name, found in a step or two: a pass
  // meets a handful of types, asked again for each of thousands of objects. A type lies in
  // the first free slot from the one its address picks; at most half the slots are taken, so
  // a search ends at the type or at a free slot.
  struct TypeSlot {
    const std::type_info* type = nullptr;
    bool isKind = false;
  };
  static constexpr std::size_t kTypeSlots = 16;
  void keepInSlot(const std::type_info* type, bool isKind);
  std::size_t typeSlotsTaken_ = 0;
  static std::size_t slotOf(const std::type_info* type) {
    // Type descriptions lie at least sixteen bytes apart.
    return (reinterpret_cast<std::uintptr_t>(type) >> 4) % kTypeSlots;
  }
  std::array<TypeSlot, kTypeSlots> typeSlots_{};
};

}  // namespace objc
