// Dictionary against a plain list of entries searched in order: the same entries in the same
// order, and the same answer for every key, after every change, at sizes below and above the
// point where lookups go through an index.

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/objc/value.h"

namespace objc {
namespace {

// What a dictionary must hold: entries in first-set order, found by searching in order.
class Reference {
 public:
  void set(const std::string& key, int value) {
    for (auto& entry : entries_) {
      if (entry.first == key) {
        entry.second = value;
        return;
      }
    }
    entries_.emplace_back(key, value);
  }
  bool erase(const std::string& key) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
      if (it->first == key) {
        entries_.erase(it);
        return true;
      }
    }
    return false;
  }
  const std::vector<std::pair<std::string, int>>& entries() const { return entries_; }

 private:
  std::vector<std::pair<std::string, int>> entries_;
};

std::string keyNamed(int n) {
  return "key" + std::to_string(n);
}

// Every key of the key space answers as the reference does, and the entries come in its order.
void expectSame(const Dictionary& dictionary, const Reference& reference, int keySpace,
                const std::string& step) {
  ASSERT_EQ(dictionary.size(), reference.entries().size()) << step;
  std::size_t i = 0;
  for (const auto& [key, value] : dictionary) {
    ASSERT_EQ(key, reference.entries()[i].first) << step;
    ASSERT_EQ(value, Value(reference.entries()[i].second)) << step;
    ++i;
  }
  std::map<std::string, int> present(reference.entries().begin(), reference.entries().end());
  for (int n = 0; n < keySpace; ++n) {
    std::string key = keyNamed(n);
    const Value* found = dictionary.find(key);
    auto wanted = present.find(key);
    if (wanted == present.end()) {
      ASSERT_EQ(found, nullptr) << step << ": " << key << " is absent";
      ASSERT_FALSE(dictionary.contains(key)) << step;
    } else {
      ASSERT_NE(found, nullptr) << step << ": " << key << " is present";
      ASSERT_EQ(*found, Value(wanted->second)) << step << ": " << key;
      ASSERT_EQ(dictionary.get(key), Value(wanted->second)) << step;
    }
  }
}

TEST(DictionaryTest, EveryChangeKeepsOrderAndLookupsInStep) {
  // Phases drive the size up through several index sizes, down below the indexed size and up
  // again; within a phase, keys are set anew, replaced, erased, and erased when absent.
  struct Phase {
    int steps;
    int percentSet;  // the rest erase
  };
  constexpr int kKeySpace = 300;
  std::mt19937 random(20261217);
  std::uniform_int_distribution<int> anyKey(0, kKeySpace - 1);
  std::uniform_int_distribution<int> percent(0, 99);
  Dictionary dictionary;
  Reference reference;
  int value = 0;
  int stepNumber = 0;
  for (const Phase& phase : {Phase{400, 90}, Phase{600, 10}, Phase{300, 80}, Phase{500, 15},
                             Phase{200, 95}, Phase{300, 50}}) {
    for (int s = 0; s < phase.steps; ++s, ++stepNumber) {
      std::string key = keyNamed(anyKey(random));
      std::string step = "step " + std::to_string(stepNumber);
      if (percent(random) < phase.percentSet) {
        dictionary.set(key, ++value);
        reference.set(key, value);
        step += " set " + key;
      } else {
        ASSERT_EQ(dictionary.erase(key), reference.erase(key)) << step << " erase " << key;
        step += " erase " + key;
      }
      expectSame(dictionary, reference, kKeySpace, step);
    }
  }
}

TEST(DictionaryTest, CopiesAndMovesKeepTheirOwnLookups) {
  for (int size : {3, 31, 32, 33, 80, 200}) {
    SCOPED_TRACE(size);
    Dictionary original;
    Reference reference;
    for (int n = 0; n < size; ++n) {
      original.set(keyNamed(n), n);
      reference.set(keyNamed(n), n);
    }
    // The copy changes alone: the original still finds what it holds.
    Dictionary copy = original;
    Reference copyReference = reference;
    for (int n = 0; n < size; n += 2) {
      copy.erase(keyNamed(n));
      copyReference.erase(keyNamed(n));
    }
    copy.set(keyNamed(size + 1), -1);
    copyReference.set(keyNamed(size + 1), -1);
    expectSame(original, reference, size + 2, "original");
    expectSame(copy, copyReference, size + 2, "copy");

    Dictionary moved = std::move(copy);
    expectSame(moved, copyReference, size + 2, "moved");
    copy = original;  // a moved-from dictionary takes a new value
    expectSame(copy, reference, size + 2, "assigned");
  }
}

TEST(DictionaryTest, ARepeatedKeyKeepsItsFirstPlaceAndItsLastValue) {
  Dictionary listed{{"b", 1}, {"a", 2}, {"b", 3}};
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_EQ(listed.begin()->first, "b");
  EXPECT_EQ(listed.get("b"), Value(3));

  // The same past the indexed size: every key set twice, the second time in reverse order.
  constexpr int kKeys = 50;
  Dictionary many;
  for (int round = 0; round < 2; ++round) {
    for (int n = 0; n < kKeys; ++n) {
      int k = round == 0 ? n : kKeys - 1 - n;
      many.set(keyNamed(k), round * 100 + k);
    }
  }
  ASSERT_EQ(many.size(), static_cast<std::size_t>(kKeys));
  int n = 0;
  for (const auto& [key, value] : many) {
    EXPECT_EQ(key, keyNamed(n));
    EXPECT_EQ(value, Value(100 + n));
    ++n;
  }
}

TEST(DictionaryTest, MadeFromAListOrReservedItAnswersAsSettingEachInTurn) {
  // Lists of every size around the indexed one, with keys repeated (so that some shrink below
  // it); then each dictionary changes further, and must still find what it holds.
  struct Case {
    int listed;
    int keySpace;
  };
  std::mt19937 random(20261218);
  for (const Case& c : {Case{0, 1}, Case{5, 5}, Case{31, 31}, Case{32, 32}, Case{33, 33},
                        Case{40, 20}, Case{200, 60}, Case{1000, 1000}}) {
    SCOPED_TRACE(testing::Message() << c.listed << " of " << c.keySpace);
    std::uniform_int_distribution<int> anyKey(0, c.keySpace - 1);
    std::vector<Dictionary::Entry> list;
    Reference reference;
    for (int n = 0; n < c.listed; ++n) {
      int k = c.listed == c.keySpace ? n : anyKey(random);
      list.emplace_back(keyNamed(k), n);
      reference.set(keyNamed(k), n);
    }
    Dictionary made(list);
    Dictionary reserved;
    reserved.reserve(static_cast<std::size_t>(c.listed));
    for (const auto& [key, value] : list)
      reserved.set(key, value);
    for (Dictionary* dictionary : {&made, &reserved}) {
      Reference changed = reference;
      expectSame(*dictionary, changed, c.keySpace + 2, "as made");
      for (int k = 0; k < c.keySpace + 2; k += 3) {
        dictionary->set(keyNamed(k), -k);
        changed.set(keyNamed(k), -k);
        ASSERT_EQ(dictionary->erase(keyNamed(k + 1)), changed.erase(keyNamed(k + 1)));
      }
      expectSame(*dictionary, changed, c.keySpace + 2, "changed");
    }
  }
}

TEST(DictionaryTest, KeysThatLookAlikeInSizeAndEndsAreStillTold) {
  // Without an index a key is looked for only when one of the same size and ends is held;
  // these share all three, in pairs, and must be found and missed alike.
  const char* keys[] = {"axb", "ayb", "price", "prize", "displayName", "dueDateTime", ""};
  Dictionary dictionary;
  Reference reference;
  for (std::size_t i = 0; i < std::size(keys); ++i) {
    dictionary.set(std::string(keys[i]), static_cast<int>(i));
    reference.set(keys[i], static_cast<int>(i));
    for (const char* key : keys) {
      const Value* found = dictionary.find(key);
      bool held = false;
      for (const auto& entry : reference.entries())
        held |= entry.first == key;
      ASSERT_EQ(found != nullptr, held) << key << " after " << keys[i];
    }
  }
  ASSERT_TRUE(dictionary.erase("prize"));
  EXPECT_FALSE(dictionary.contains("prize"));
  EXPECT_TRUE(dictionary.contains("price"));
}

TEST(DictionaryTest, EqualityIgnoresOrderAtEverySize) {
  for (int size : {2, 32, 100}) {
    SCOPED_TRACE(size);
    Dictionary forward;
    Dictionary backward;
    for (int n = 0; n < size; ++n) {
      forward.set(keyNamed(n), n);
      backward.set(keyNamed(size - 1 - n), size - 1 - n);
    }
    EXPECT_EQ(forward, backward);
    backward.set(keyNamed(0), -1);
    EXPECT_FALSE(forward == backward);
    backward.set(keyNamed(0), 0);
    backward.erase(keyNamed(1));
    backward.set(keyNamed(size), size);
    EXPECT_FALSE(forward == backward);
  }
}

}  // namespace
}  // namespace objc
