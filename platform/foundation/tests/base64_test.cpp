/*
 * Checks that base64 encoding and strict decoding round-trip every padding length and all 256 byte
 * values, and that the decoder refuses any input that is not exactly the standard padded alphabet.
 */
#include "platform/foundation/base64.h"

#include <gtest/gtest.h>

namespace foundation {
namespace {

objc::Bytes bytesOf(std::string_view text) {
  return objc::Bytes(text.begin(), text.end());
}

// Plain lengths 0 through 6 give zero, two and one padding marks in turn, and the last case's
// encoding uses both '+' and '/'.
TEST(Base64Test, EncodesAndDecodesEveryPaddingCase) {
  struct Case {
    std::string_view plain, encoded;
  } cases[] = {{"", ""},
               {"f", "Zg=="},
               {"fo", "Zm8="},
               {"foo", "Zm9v"},
               {"foob", "Zm9vYg=="},
               {"fooba", "Zm9vYmE="},
               {"foobar", "Zm9vYmFy"},
               {"\xFB\xFF\xBF", "+/+/"}};
  for (const auto& c : cases) {
    EXPECT_EQ(base64EncodedString(bytesOf(c.plain)), c.encoded);
    EXPECT_EQ(dataWithBase64EncodedString(c.encoded), bytesOf(c.plain)) << c.encoded;
  }
  objc::Bytes all;
  for (int i = 0; i < 256; ++i)
    all.push_back(static_cast<std::uint8_t>(i));
  EXPECT_EQ(dataWithBase64EncodedString(base64EncodedString(all)), all);
}

// A falsy result means refusal; whitespace, URL-safe letters, wrong or misplaced padding and
// non-ASCII bytes must each fail rather than be skipped.
TEST(Base64Test, StrictDecodingIgnoresNothing) {
  for (std::string_view bad : {
           "Zg",         // unpadded
           "Zg=",        // short padding
           "Zm9v\n",     // line break
           "Zm9v Zm9v",  // space
           " Zm9v",
           "Zm9v\r\nZm9v",
           "Zm-v",  // URL-safe alphabet
           "Zm_v",
           "Z===",  // too much padding
           "====",
           "Zg==Zm9v",  // padding in the middle
           "Zm=v",
           "Zm9v====",
           "Zm9!",
           "Zm\xC3\xA9",
       }) {
    EXPECT_FALSE(dataWithBase64EncodedString(bad)) << bad;
  }
}

}  // namespace
}  // namespace foundation
