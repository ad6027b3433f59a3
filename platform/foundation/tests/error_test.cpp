/*
 * Checks how NSError chooses its localized description: the one given, when it is text, or a
 * generic sentence naming the domain and code.
 */
#include "platform/foundation/error.h"

#include <gtest/gtest.h>

namespace foundation {
namespace {

TEST(NSErrorTest, LocalizedDescriptionIsTheGivenOneOrTheGenericSentence) {
  EXPECT_EQ(NSError::make("StoreError", 3, "Network down")->localizedDescription(), "Network down");
  // The domain is inserted verbatim, even when it reads like a sentence of its own.
  EXPECT_EQ(NSError::make("No 'appId' found or its empty", 1)->localizedDescription(),
            "The operation couldn\u2019t be completed. (No 'appId' found or its empty error 1.)");
  // Negative codes appear with their minus sign.
  EXPECT_EQ(NSError::make("D", -7)->localizedDescription(),
            "The operation couldn\u2019t be completed. (D error -7.)");
  // A description that is not a text does not count as one.
  NSError odd("D", 2, objc::Dictionary{{NSLocalizedDescriptionKey, 5}});
  EXPECT_EQ(odd.localizedDescription(), "The operation couldn\u2019t be completed. (D error 2.)");
}

}  // namespace
}  // namespace foundation
