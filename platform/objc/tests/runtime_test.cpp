#include "platform/objc/runtime.h"

#include <gtest/gtest.h>

#include <thread>

namespace objc {
namespace {

struct Animal : Object {
  std::string_view className() const override { return "TestAnimal"; }
  int legs = 4;
};
struct Bird : Animal {
  std::string_view className() const override { return "TestBird"; }
};

void registerAnimals() {
  static std::once_flag once;
  std::call_once(once, [] {
    auto& rt = Runtime::shared();
    rt.registerClass(
        {.name = "TestAnimal",
         .factory = [] { return std::make_shared<Animal>(); },
         .classMethods = {{"kingdom", [](Args) { return Value("animalia"); }}},
         .instanceMethods =
             {{"legs", [](const Id& self,
                          Args) { return Value(std::static_pointer_cast<Animal>(self)->legs); }},
              {"sound", [](const Id&, Args) { return Value("..."); }},
              {"add::",
               [](const Id&, Args a) { return Value(a[0].asSigned() + a[1].asSigned()); }}},
         .protocols = {"Breathing"}});
    rt.registerClass(
        {.name = "TestBird",
         .superclass = "TestAnimal",
         .factory = [] { return std::make_shared<Bird>(); },
         .instanceMethods = {{"sound", [](const Id&, Args) { return Value("tweet"); }}}});
  });
}

TEST(RuntimeTest, DispatchFollowsTheSuperclassChain) {
  registerAnimals();
  Id bird = Runtime::shared().createInstance("TestBird");
  ASSERT_TRUE(bird);
  EXPECT_EQ(send(bird, "sound"), Value("tweet"));
  EXPECT_EQ(send(bird, "legs"), Value(4));
  EXPECT_EQ(send(bird, "add::", 2, 3), Value(5));
  EXPECT_EQ(sendClass("TestBird", "kingdom"), Value("animalia"));
  EXPECT_TRUE(send(nullptr, "sound").isNil());
}

TEST(RuntimeTest, UnknownSelectorsAndClasses) {
  registerAnimals();
  Id animal = Runtime::shared().createInstance("TestAnimal");
  EXPECT_THROW(send(animal, "fly"), UnrecognizedSelector);
  EXPECT_THROW(sendClass("NoSuchClass", "x"), UnrecognizedSelector);
  EXPECT_EQ(Runtime::shared().createInstance("NoSuchClass"), nullptr);
  EXPECT_FALSE(respondsToSelector(animal, "fly"));
  EXPECT_TRUE(respondsToSelector(animal, "legs"));
  EXPECT_THROW(Runtime::shared().registerClass({.name = "TestAnimal"}), std::logic_error);
}

TEST(RuntimeTest, IsKindOfClassAndProtocols) {
  registerAnimals();
  Id bird = Runtime::shared().createInstance("TestBird");
  EXPECT_TRUE(isKindOfClass(bird, "TestBird"));
  EXPECT_TRUE(isKindOfClass(bird, "TestAnimal"));
  EXPECT_TRUE(isKindOfClass(bird, "NSObject"));
  EXPECT_FALSE(isKindOfClass(Runtime::shared().createInstance("TestAnimal"), "TestBird"));
  EXPECT_FALSE(isKindOfClass(Value("text"), "NSObject"));
  EXPECT_TRUE(Runtime::shared().conformsToProtocol("TestBird", "Breathing"));
  EXPECT_FALSE(Runtime::shared().conformsToProtocol("NSObject", "Breathing"));
}

// A category stays for the whole process: it goes on classes of its own, so that the other
// tests of this process still see the animals' methods.
struct Insect : Animal {
  std::string_view className() const override { return "TestInsect"; }
};
struct Bee : Insect {
  std::string_view className() const override { return "TestBee"; }
};

void registerInsects() {
  registerAnimals();
  static std::once_flag once;
  std::call_once(once, [] {
    auto& rt = Runtime::shared();
    rt.registerClass({.name = "TestInsect", .superclass = "TestAnimal", .factory = [] {
                        return std::make_shared<Insect>();
                      }});
    rt.registerClass(
        {.name = "TestBee",
         .superclass = "TestInsect",
         .factory = [] { return std::make_shared<Bee>(); },
         .instanceMethods = {{"sound", [](const Id&, Args) { return Value("buzz"); }}}});
  });
}

TEST(RuntimeTest, CategoryReplacesMethodsForEveryInstanceAndSubclass) {
  registerInsects();
  Id insect = Runtime::shared().createInstance("TestInsect");
  Id bee = Runtime::shared().createInstance("TestBee");
  Runtime::shared().addCategory("TestInsect", "Counting",
                                {{"legs", [](const Id&, Args) { return Value(6); }},
                                 {"wings", [](const Id&, Args) { return Value(0); }}});
  EXPECT_EQ(send(insect, "legs"), Value(6));
  EXPECT_EQ(send(bee, "legs"), Value(6));
  EXPECT_EQ(send(bee, "sound"), Value("buzz"));  // the subclass's own method still wins
  EXPECT_TRUE(respondsToSelector(bee, "wings"));
  EXPECT_EQ(Runtime::shared().categoriesOf("TestInsect"), std::vector<std::string>{"Counting"});
  EXPECT_EQ(send(Runtime::shared().createInstance("TestAnimal"), "legs"), Value(4));
}

TEST(RuntimeTest, BlocksAreCallableObjects) {
  auto block = Block::make([](Args a) { return Value(a.size()); });
  EXPECT_EQ((*block)(1, "two"), Value(std::size_t{2}));
  EXPECT_TRUE(isKindOfClass(Id(block), "NSBlock"));
}

TEST(RuntimeTest, ConcurrentDispatchAndRegistration) {
  registerAnimals();
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t] {
      Runtime::shared().registerClass({.name = "TestThreadClass" + std::to_string(t)});
      Id bird = Runtime::shared().createInstance("TestBird");
      for (int i = 0; i < 200; ++i)
        EXPECT_EQ(send(bird, "sound"), Value("tweet"));
    });
  }
  for (auto& th : threads)
    th.join();
  EXPECT_TRUE(Runtime::shared().hasClass("TestThreadClass3"));
}

}  // namespace
}  // namespace objc
