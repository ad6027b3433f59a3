/*
 * Tests UUID parsing, random generation and the NSUUID object, and NSDate's seconds-since-1970
 * value with its UTC description. Parsing accepts only the 36-character hyphenated hex form in
 * either case and prints uppercase. Random values carry fixed version and variant digits.
 */
#include <gtest/gtest.h>

#include <set>

#include "platform/foundation/date.h"
#include "platform/foundation/uuid.h"

namespace foundation {
namespace {

TEST(UUIDTest, ParsesOnlyTheHyphenatedHexFormInEitherCase) {
  auto lower = UUID::parse("e621e1f8-c36c-495a-93fc-0c247a3e6e5f");
  ASSERT_TRUE(lower);
  EXPECT_EQ(lower->uuidString(), "E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
  // bytes() holds the sixteen values in text order, so the first pair of hex digits is byte 0 and
  // the last pair is byte 15.
  EXPECT_EQ(lower->bytes()[0], 0xE6);
  EXPECT_EQ(lower->bytes()[15], 0x5F);
  EXPECT_EQ(UUID::parse("E621e1F8-C36C-495A-93fc-0C247A3E6E5F"), lower);

  for (std::string_view bad : {
           "",
           "E621E1F8-C36C-495A-93FC-0C247A3E6E5",     // too short
           "E621E1F8-C36C-495A-93FC-0C247A3E6E5F0",   // too long
           "{E621E1F8-C36C-495A-93FC-0C247A3E6E5F}",  // braces
           "E621E1F8C36C495A93FC0C247A3E6E5F",        // no hyphens
           "E621E1F8-C36C-495A-93FC0-C247A3E6E5F",    // hyphen misplaced
           "G621E1F8-C36C-495A-93FC-0C247A3E6E5F",    // not a hex digit
           " 621E1F8-C36C-495A-93FC-0C247A3E6E5F",
           "E621E1F8-C36C-495A-93FC-0C247A3E6E5F\n",
       }) {
    EXPECT_FALSE(UUID::parse(bad)) << bad;
    EXPECT_EQ(NSUUID::initWithUUIDString(bad), nullptr) << bad;
  }
}

TEST(UUIDTest, RandomUUIDsAreVersionFourAndDistinct) {
  std::set<std::string> seen;
  for (int i = 0; i < 100; ++i) {
    UUID uuid = UUID::random();
    std::string text = uuid.uuidString();
    // Index 14 is the first digit of the third group, the version. Index 19 starts the fourth
    // group, whose first digit holds the variant and must be 8, 9, A or B.
    EXPECT_EQ(text[14], '4');
    EXPECT_NE(std::string("89AB").find(text[19]), std::string::npos) << text;
    EXPECT_EQ(UUID::parse(text), uuid);
    seen.insert(text);
  }
  EXPECT_EQ(seen.size(), 100u);
}

TEST(UUIDTest, ObjectFormCarriesTheValue) {
  auto object = NSUUID::initWithUUIDString("00000000-0000-0000-0000-0000000000ab");
  ASSERT_TRUE(object);
  EXPECT_EQ(object->className(), "NSUUID");
  EXPECT_EQ(object->UUIDString(), "00000000-0000-0000-0000-0000000000AB");
  EXPECT_NE(NSUUID::make()->uuid(), NSUUID::make()->uuid());
}

TEST(NSDateTest, KeepsSecondsSince1970AndDescribesThemInUTC) {
  auto date = NSDate::dateWithTimeIntervalSince1970(1714571110.25);
  EXPECT_EQ(date->className(), "NSDate");
  EXPECT_EQ(date->timeIntervalSince1970(), 1714571110.25);
  EXPECT_EQ(date->description(), "2024-05-01 13:45:10 +0000");
  // A negative interval rounds down to the previous whole second, not toward zero, so -0.5 is
  // described as the second before 1970.
  EXPECT_EQ(NSDate(-0.5).description(), "1969-12-31 23:59:59 +0000");
  EXPECT_NE(NSDate(1e300).description(), "");  // no calendar overflow

  double before = NSDate::now()->timeIntervalSince1970();
  EXPECT_GT(before, 1.7e9);
  EXPECT_GE(NSDate::now()->timeIntervalSince1970(), before);
}

}  // namespace
}  // namespace foundation
