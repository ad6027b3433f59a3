#include "platform/objc/cached_kind_of_class.h"

#include "platform/objc/runtime.h"

namespace objc {

namespace {
// A walk meets a handful of classes; more than this means names that lie in each object,
// which are not worth keeping.
constexpr std::size_t kMostAnswersKept = 64;
}  // namespace

CachedKindOfClass::CachedKindOfClass(std::string_view className)
    : className_(className), generation_(Runtime::classGeneration()) {
  byIndex_.fill(kNotAnswered);
}

void CachedKindOfClass::keepUpWithRuntime() {
  std::uint64_t generation = Runtime::classGeneration();
  if (generation == generation_)
    return;
  answers_.clear();
  typeAnswers_.clear();
  byIndex_.fill(kNotAnswered);
  generation_ = generation;
}

bool CachedKindOfClass::answerByIndex(const Object& object, TypeIndex& kept) {
  if (kept == kTypeIndexNotYet)
    kept = TypeIndices::shared().indexOf(object);
  if (kept == kNamesAskedOneByOne)
    return answerSlowly(object, &typeid(object));
  if (byIndex_[kept] == kNotAnswered)
    byIndex_[kept] = byName(object.className()) ? 1 : 0;
  return byIndex_[kept] != 0;
}

bool CachedKindOfClass::answerSlowly(const Object& object, const std::type_info* type) {
  keepUpWithRuntime();
  for (const TypeAnswer& answer : typeAnswers_) {
    if (answer.type == type)
      return answer.sharesName ? answer.isKind : byName(object.className());
  }
  return meetType(object, type);
}

bool CachedKindOfClass::byName(std::string_view name) {
  for (const Answer& answer : answers_) {
    if (answer.name == name.data() && answer.size == name.size())
      return answer.isKind;
  }
  return askRuntime(name);
}

bool CachedKindOfClass::askRuntime(std::string_view name) {
  // A class added while the runtime is asked moves the generation on: the answer is kept
  // under the generation read before asking, so it is asked again on the next call.
  bool isKind = name == className_ || Runtime::shared().isSubclassOf(name, className_);
  if (answers_.size() >= kMostAnswersKept)
    answers_.clear();
  answers_.push_back({name.data(), name.size(), isKind});
  return isKind;
}

bool CachedKindOfClass::meetType(const Object& object, const std::type_info* type) {
  bool sharesName = object.typeSharesClassName();
  bool isKind = byName(object.className());
  if (typeAnswers_.size() >= kMostAnswersKept)
    typeAnswers_.clear();
  typeAnswers_.push_back({type, sharesName, isKind});
  return isKind;
}

}  // namespace objc
