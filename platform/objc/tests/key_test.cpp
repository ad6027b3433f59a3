// A key keeps its text through every copy, move and assignment, whether the text is its own
// (short enough to sit inside the key, or not) or a literal it refers to.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/objc/value.h"

namespace objc {
namespace {

std::vector<std::pair<std::string, Key>> keysOfEveryKind() {
  return {{"short owned", Key(std::string("id"))},
          {"long owned", Key(std::string("subscriptionPeriodValue"))},
          {"short literal", "id"_key},
          {"long literal", "subscriptionPeriodValue"_key},
          {"empty", Key()}};
}

TEST(KeyTest, CopiesMovesAndAssignmentsKeepTheText) {
  for (auto& [kind, original] : keysOfEveryKind()) {
    SCOPED_TRACE(kind);
    const std::string text = original.str();
    Key copy = original;
    EXPECT_EQ(copy, text);
    Key moved = std::move(copy);
    EXPECT_EQ(moved, text);
    EXPECT_TRUE(copy.empty() || copy == text);  // a moved-from key is still a key
    Key assigned("other");
    assigned = moved;
    EXPECT_EQ(assigned, text);
    Key moveAssigned(std::string(40, 'x'));
    moveAssigned = std::move(assigned);
    EXPECT_EQ(moveAssigned, text);
    Key& self = moveAssigned;
    moveAssigned = self;
    EXPECT_EQ(moveAssigned, text);
    // Kept in a vector that grows, as a dictionary's entries are.
    std::vector<Key> grown;
    for (int i = 0; i < 40; ++i)
      grown.push_back(original);
    for (const Key& key : grown)
      ASSERT_EQ(key, text);
  }
}

TEST(KeyTest, ALiteralKeyAndAnOwnedOneOfTheSameTextAreOneKey) {
  Dictionary dictionary;
  dictionary.set("billingDisplayPrice"_key, 1);
  dictionary.set(std::string("billingDisplayPrice"), 2);
  ASSERT_EQ(dictionary.size(), 1u);
  EXPECT_EQ(dictionary.get("billingDisplayPrice"), Value(2));
  EXPECT_EQ(Key("a"), "a"_key);
  EXPECT_LT(Key("a"), "b"_key);
}

}  // namespace
}  // namespace objc
