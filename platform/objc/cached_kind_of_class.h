#pragma once
// CachedKindOfClass: whether objects are of one class or of a class derived from it, for a
// pass that asks this of many objects in a row, such as a walk over a view tree. It keeps the
// runtime's answer for each class name met and asks the runtime again once a class or a
// category has been added since, so its answers are the runtime's answers of the moment (or,
// asked within a pass, those of the pass; see inPass).
//
// Objects whose C++ type says all its instances share one class name (Object
// typeSharingClassName) are answered by their type, without asking each its name; any other
// object is asked its name. An object that keeps its type's number (TypeIndices) is answered
// by that number from a table, without its type being read: the fastest way, for a pass
// over thousands of objects.
//
// An object counts as an instance of its own class even when that class is not registered,
// as HostPlatform isInstance counts it.
//
// The names are remembered by where their text lies, which holds only while the objects that
// gave them live: use one for a pass over objects that stay alive meanwhile (a tree held by
// its root), and a new one for the next pass. Not thread-safe; it is cheap to make.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "platform/objc/object.h"
#include "platform/objc/type_index.h"

namespace objc {

class CachedKindOfClass {
 public:
  explicit CachedKindOfClass(std::string_view className);

  bool operator()(const Object& object) { return answerSlowly(object, &typeid(object)); }
  // The same within a pass over many objects in a row, for an object that keeps its type's
  // number from TypeIndices::shared() in `kept` (kTypeIndexNotYet until first asked, which
  // stores it there): answered from a table by that number, without the object's type being
  // read. Each answer is the runtime's as of some moment since the pass began, when this
  // cache was made or last kept up with the runtime: a class added by another thread
  // meanwhile, unordered with the pass, may count only from the next pass. A pass that adds
  // classes or categories itself calls keepUpWithRuntime() after.
  bool inPass(const Object& object, TypeIndex& kept) {
    std::int8_t answer = byIndex_[kept];
    if (answer != kNotAnswered) [[likely]]
      return answer != 0;
    return answerByIndex(object, kept);
  }
  // Forgets every answer if a class or category has been added since they were kept.
  void keepUpWithRuntime();

 private:
  // By the object's type, from the list of types met, or by its name.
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

  // The answers by type number, for the types met by number: 1 or 0 once answered.
  // Numbers 0 and kNamesAskedOneByOne are never answered here.
  static constexpr std::int8_t kNotAnswered = -1;
  std::array<std::int8_t, kTypeIndexCount> byIndex_;
  // A number not given yet or not answered yet, or an object asked its name.
  bool answerByIndex(const Object& object, TypeIndex& kept);
};

}  // namespace objc
