/*
 * Checks upper and lower case mapping and caseless comparison for Windows-1252 text, and the ASCII
 * variants that fold only A to Z.
 */
#include "host/kernel/text_case.h"

#include <gtest/gtest.h>

namespace host {
namespace {

TEST(TextCase, Windows1252LetterPairsFoldBothWays) {
  struct Pair {
    unsigned char upper, lower;
  };
  // No single offset serves: A/a to 0xDE/0xFE lie 0x20 apart, the 0x8_ and 0x9_ pairs 0x10, and
  // 0x9F/0xFF 0x60.
  const Pair pairs[] = {{'A', 'a'}, {'Z', 'z'}, {0xC4, 0xE4}, {0xDE, 0xFE}, {0x8A, 0x9A},
                        {0x8C, 0x9C}, {0x8E, 0x9E}, {0x9F, 0xFF}};
  for (const Pair& p : pairs) {
    EXPECT_EQ(ToUpper1252(p.lower), p.upper) << int(p.lower);
    EXPECT_EQ(ToLower1252(p.upper), p.lower) << int(p.upper);
  }
  // No case: digits, the multiplication and division signs, sharp s.
  const unsigned char caseless[] = {'1', '_', 0xD7, 0xF7, 0xDF};
  for (unsigned char c : caseless) {
    EXPECT_EQ(ToUpper1252(c), c);
    EXPECT_EQ(ToLower1252(c), c);
  }
}

TEST(TextCase, ComparesWithoutRegardToCase) {
  EXPECT_EQ(CompareNoCase1252("\xC4rger", "\xE4RGER"), 0);
  // Decided by the third letter after folding; compared as raw bytes, 'a' would sort after 'A' and
  // reverse the sign.
  EXPECT_LT(CompareNoCase1252("abc", "ABD"), 0);
  EXPECT_GT(CompareNoCase1252("abcd", "ABC"), 0);
  EXPECT_TRUE(EqualNoCase1252("Button", "BUTTON"));
  EXPECT_FALSE(EqualNoCase1252("Button", "Buttons"));
  // ASCII folding leaves the accented letters alone.
  EXPECT_EQ(LowerAscii(std::string("MenU \xC4")), "menu \xC4");
  EXPECT_TRUE(EqualNoCaseAscii("ListBox", "LISTBOX"));
  EXPECT_FALSE(EqualNoCaseAscii("\xC4", "\xE4"));
}

}  // namespace
}  // namespace host
