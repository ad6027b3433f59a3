#include "platform/objc/cached_kind_of_class.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/objc/runtime.h"
#include "platform/objc/type_index.h"

namespace objc {
namespace {

// An object whose class name is whatever it is given; the name's text lies in the object.
struct Named : Object {
  explicit Named(std::string name) : name(std::move(name)) {}
  std::string_view className() const override { return name; }
  std::string name;
};

// Says every one of its instances has its one name; a type derived from it names each
// instance itself.
struct Sharing : Object {
  std::string_view className() const override { return "KindShared"; }
  const std::type_info* typeSharingClassName() const override { return &typeid(Sharing); }
};
struct NamedSharing : Sharing {
  explicit NamedSharing(std::string name) : name(std::move(name)) {}
  std::string_view className() const override { return name; }
  std::string name;
};

// Types that each share one name, "KindMany<N>".
template <int N>
struct SharingMany : Object {
  std::string_view className() const override { return name; }
  const std::type_info* typeSharingClassName() const override { return &typeid(SharingMany); }
  std::string name = "KindMany" + std::to_string(N);
};

TEST(CachedKindOfClassTest, AnswersAsTheRuntimeDoesForOwnAndDerivedClasses) {
  Runtime::shared().registerClass({.name = "KindShape"});
  Runtime::shared().registerClass({.name = "KindCircle", .superclass = "KindShape"});
  CachedKindOfClass isShape("KindShape");
  const std::pair<const char*, bool> cases[] = {
      {"KindShape", true},    {"KindCircle", true}, {"NSObject", false},
      {"KindUnknown", false}, {"KindCircle", true}, {"KindShape", true},
  };
  for (const auto& [name, expected] : cases)
    EXPECT_EQ(isShape(Named(name)), expected) << name;
  // Its own class counts even when never registered, as the host's isInstance counts it.
  EXPECT_TRUE(CachedKindOfClass("KindNeverRegistered")(Named("KindNeverRegistered")));
}

TEST(CachedKindOfClassTest, AsksAgainOnceAClassIsRegistered) {
  Runtime::shared().registerClass({.name = "KindField"});
  CachedKindOfClass isField("KindField");
  Named phone("KindPhoneField");
  EXPECT_FALSE(isField(phone));  // not registered yet: no ancestry known
  Runtime::shared().registerClass({.name = "KindPhoneField", .superclass = "KindField"});
  EXPECT_TRUE(isField(phone));
}

TEST(CachedKindOfClassTest, AsksAgainOnceACategoryIsAdded) {
  Runtime::shared().registerClass({.name = "KindBase"});
  CachedKindOfClass isBase("KindBase");
  Named base("KindBase");
  EXPECT_TRUE(isBase(base));
  std::uint64_t before = Runtime::classGeneration();
  Runtime::shared().addCategory("KindBase", "Extras", {});
  EXPECT_GT(Runtime::classGeneration(), before);
  EXPECT_TRUE(isBase(base));
}

TEST(CachedKindOfClassTest, AnswersByTypeOnlyForTheTypeThatSharesItsName) {
  Runtime::shared().registerClass({.name = "KindSharedBase"});
  CachedKindOfClass isBase("KindSharedBase");
  Sharing shared;
  EXPECT_FALSE(isBase(shared));
  // The derived type inherits the claim but not the name: each instance is asked.
  EXPECT_TRUE(isBase(NamedSharing("KindSharedBase")));
  EXPECT_FALSE(isBase(NamedSharing("KindSharedOther")));
  EXPECT_TRUE(isBase(NamedSharing("KindSharedBase")));
  // The answer kept for the type goes once the class is registered under the base.
  Runtime::shared().registerClass({.name = "KindShared", .superclass = "KindSharedBase"});
  EXPECT_TRUE(isBase(shared));
}

TEST(CachedKindOfClassTest, AnswersInAPassByTheIndexAnObjectKeepsAsByItsType) {
  Runtime::shared().registerClass({.name = "KindKeptBase"});
  CachedKindOfClass isBase("KindKeptBase");
  SharingMany<100> first;  // "KindMany100"
  SharingMany<100> second;
  TypeIndex firstKept = kTypeIndexNotYet;
  TypeIndex secondKept = kTypeIndexNotYet;
  EXPECT_FALSE(isBase.inPass(first, firstKept));
  EXPECT_NE(firstKept, kTypeIndexNotYet);
  EXPECT_NE(firstKept, kNamesAskedOneByOne);
  EXPECT_FALSE(isBase.inPass(second, secondKept));
  EXPECT_EQ(secondKept, firstKept);

  // A type that does not share its name is asked each instance's name, each time.
  NamedSharing base("KindKeptBase");
  NamedSharing other("KindKeptOther");
  TypeIndex baseKept = kTypeIndexNotYet;
  TypeIndex otherKept = kTypeIndexNotYet;
  for (int round = 0; round < 2; ++round) {
    EXPECT_TRUE(isBase.inPass(base, baseKept));
    EXPECT_FALSE(isBase.inPass(other, otherKept));
  }
  EXPECT_EQ(baseKept, kNamesAskedOneByOne);

  // The next pass answers by the runtime's change, as the answers by type do at once.
  Runtime::shared().registerClass({.name = "KindMany100", .superclass = "KindKeptBase"});
  isBase.keepUpWithRuntime();
  EXPECT_TRUE(isBase.inPass(first, firstKept));
  EXPECT_TRUE(isBase.inPass(second, secondKept));
  EXPECT_TRUE(isBase(first));
}

TEST(TypeIndicesTest, GivesEachTypeThatSharesItsNameItsOwnNumberWhileAnyAreLeft) {
  TypeIndices indices(2);
  Sharing sharing;
  NamedSharing named("KindIndexNamed");
  EXPECT_EQ(indices.indexOf(named), kNamesAskedOneByOne);
  EXPECT_EQ(indices.indexOf(Named("KindIndexPlain")), kNamesAskedOneByOne);
  TypeIndex sharingIndex = indices.indexOf(sharing);
  EXPECT_EQ(sharingIndex, 1);
  EXPECT_EQ(indices.indexOf(Sharing()), sharingIndex);
  EXPECT_EQ(indices.indexOf(SharingMany<0>()), 2);
  // No numbers left: a new type is asked by name, the types met keep theirs.
  EXPECT_EQ(indices.indexOf(SharingMany<1>()), kNamesAskedOneByOne);
  EXPECT_EQ(indices.indexOf(sharing), sharingIndex);
  EXPECT_EQ(indices.indexOf(SharingMany<0>()), 2);
}

template <int... N>
std::vector<std::unique_ptr<Object>> oneOfEach(std::integer_sequence<int, N...>) {
  std::vector<std::unique_ptr<Object>> objects;
  (objects.push_back(std::make_unique<SharingMany<N>>()), ...);
  return objects;
}

TEST(CachedKindOfClassTest, AnswersManyTypesByTypeAndByKeptIndex) {
  constexpr int kTypes = 24;
  Runtime::shared().registerClass({.name = "KindManyBase"});
  // The odd ones derive from the base.
  for (int n = 1; n < kTypes; n += 2) {
    Runtime::shared().registerClass(
        {.name = "KindMany" + std::to_string(n), .superclass = "KindManyBase"});
  }
  auto objects = oneOfEach(std::make_integer_sequence<int, kTypes>());
  std::vector<TypeIndex> kept(kTypes, kTypeIndexNotYet);
  CachedKindOfClass isBase("KindManyBase");
  for (int round = 0; round < 3; ++round) {
    for (int n = 0; n < kTypes; ++n) {
      EXPECT_EQ(isBase(*objects[n]), n % 2 == 1) << "type " << n << ", round " << round;
      EXPECT_EQ(isBase.inPass(*objects[n], kept[n]), n % 2 == 1)
          << "type " << n << ", round " << round;
    }
  }
  // An even one registered under the base now: every type is answered again.
  Runtime::shared().registerClass({.name = "KindMany0", .superclass = "KindManyBase"});
  isBase.keepUpWithRuntime();
  for (int n = 0; n < kTypes; ++n) {
    EXPECT_EQ(isBase(*objects[n]), n % 2 == 1 || n == 0) << "type " << n;
    EXPECT_EQ(isBase.inPass(*objects[n], kept[n]), n % 2 == 1 || n == 0) << "type " << n;
  }
}

}  // namespace
}  // namespace objc
