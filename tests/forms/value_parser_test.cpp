/*
 * Checks the text-to-number parser through its return value and the cursor it leaves behind.
 * Besides the value, a call works with state that outlives it: the cursor, a digit limit, a digit
 * weight and the octave preference. The tests therefore set that state before a call and read it
 * right after. A table covers ordinary text, and separate tests cover the shared settings and the
 * 32-bit limits.
 */
#include "forms/value_parser.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

#include "platform/preferences.h"

namespace orvandel {
namespace {

class ValueParserTest : public ::testing::Test {
 protected:
  // The state is reset on both sides of a test, so neither a leftover limit nor the octave option
  // leaks in or out.
  void SetUp() override {
    ResetValueParserForTesting();
    Preferences().SetNotesOctaveHigher(false);
  }
  void TearDown() override {
    ResetValueParserForTesting();
    Preferences().SetNotesOctaveHigher(false);
  }
};

struct ParseCase {
  const char* text;
  // Counts every character, not just digits: "1234" with 2 gives 12.
  int maxChars;
  bool single;
  int32_t value;
  int consumed;  // where the parse cursor stands afterwards
};

TEST_F(ValueParserTest, TypedTextGivesItsValueAndCursor) {
  // With the option off a note is (octave + 2) * 12 plus its semitone: F#4 is 72 + 6 = 78. Without
  // an octave it counts as octave 1, so G is 36 + 7 = 43. Dividing by zero keeps the left operand.
  const ParseCase cases[] = {
      // numbers and terms
      {"0", 20, false, 0, 1},
      {"127", 20, false, 127, 3},
      {"10+5-3", 20, false, 12, 6},
      {"3*4", 20, false, 12, 3},
      {"100/0", 20, false, 100, 5},
      {"100/7", 20, false, 14, 5},
      {"-5", 20, false, -5, 2},
      {"  42 ", 20, false, 42, 5},
      {"1234", 2, false, 12, 2},
      // hexadecimal
      {"$7F", 20, false, 127, 3},
      {"$ff", 20, false, 255, 3},
      {"$1g", 20, false, 43, 3},
      // note names
      {"C3", 20, false, 60, 2},
      {"c3", 20, false, 60, 2},
      {"C-2", 20, false, 0, 3},
      {"C-1", 20, false, 12, 3},
      {"F#4", 20, false, 78, 3},
      {"Eb3", 20, false, 63, 3},
      {"Bb", 20, false, 46, 2},
      {"B", 20, false, 47, 1},
      {"H3", 20, false, 71, 2},
      {"G", 20, false, 43, 1},
      {"C3+2", 20, false, 60, 2},
      // quoted characters: the next character as typed
      {"'A'", 20, false, 65, 2},
      {"'x", 20, false, 120, 2},
      {"\"z", 20, false, 122, 2},
      {"'", 20, false, 0, 1},
      // single-number mode: the first character after the number stops
      {"12 34", 20, true, 12, 2},
      {"12/34", 20, true, 12, 2},
      {"-5x", 20, true, -5, 2},
      {" 7", 20, true, 7, 2},
      {"1+2", 20, true, 1, 1},
      // no number at all
      {"", 20, false, 0, 0},
      {"   ", 20, false, 0, 3},
      {"\xA0\xA0", 20, false, 0, 2},
      {"xyz", 20, false, 0, 3},
      {"+", 20, false, 0, 1},
      {"-", 20, false, 0, 1},
      {"*", 20, false, 0, 1},
      {"/", 20, false, 0, 1},
      {"*/+-", 20, false, 0, 4},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << '"' << c.text << "\" max " << c.maxChars << " single " << c.single);
    EXPECT_EQ(ValueFromText(c.text, c.maxChars, c.single), c.value);
    EXPECT_EQ(ParseCursor() - c.text, c.consumed);
  }
}

TEST_F(ValueParserTest, TheOctaveOptionNamesNotesOneOctaveLower) {
  Preferences().SetNotesOctaveHigher(true);
  // The option takes off 12: C-1 is 12 without it and 0 with it.
  EXPECT_EQ(ValueFromText("C-1", 20, false), 0);
  EXPECT_EQ(ValueFromText("C4", 20, false), 60);
  EXPECT_EQ(ValueFromText("12", 20, false), 12) << "numbers are not notes";
}

TEST_F(ValueParserTest, ADigitLimitEndsTheNumberWithTheCursorOnTheNextDigit) {
  DigitLimit() = 2;
  const char* text = "12345";
  EXPECT_EQ(ValueFromText(text, 20, true), 12);
  EXPECT_EQ(ParseCursor(), text + 2);
  // The limit still holds for this second call, which goes on from the cursor and leaves the 5
  // unread.
  EXPECT_EQ(ValueFromText(ParseCursor(), 20, true), 34);
  EXPECT_EQ(ParseCursor(), text + 4);
}

TEST_F(ValueParserTest, EachDigitDividesTheDigitWeightByTheBase) {
  // Three digits take 10000 to 1000, 100 and 10; for "$10" two hexadecimal digits take 4096 to 256
  // and 16.
  DigitWeight() = 10000;
  EXPECT_EQ(ValueFromText("125", 20, true), 125);
  EXPECT_EQ(DigitWeight(), 10);
  DigitWeight() = 4096;
  EXPECT_EQ(ValueFromText("$10", 20, true), 16);
  EXPECT_EQ(DigitWeight(), 16);
}

TEST_F(ValueParserTest, HostileTextStaysInTheThirtyTwoBitRange) {
  const std::string nines(200, '9');
  EXPECT_EQ(ValueFromText(nines.c_str(), 1000, false), INT32_MAX);
  // The joined string dies with this statement, so the cursor left in it must not be used
  // afterwards.
  EXPECT_EQ(ValueFromText(("-" + nines).c_str(), 1000, false), INT32_MIN);
  EXPECT_EQ(ValueFromText(("$" + std::string(100, 'F')).c_str(), 1000, false), INT32_MAX);
  // The true quotient, 2147483648, is one above INT32_MAX.
  EXPECT_EQ(ValueFromText("-2147483648/-1", 20, false), INT32_MAX) << "no overflow of the division";
  EXPECT_EQ(ValueFromText("99999999999*99999999999", 100, false), INT32_MAX);
  EXPECT_EQ(ValueFromText("-99999999999*99999999999", 100, false), INT32_MIN);
  EXPECT_EQ(ValueFromText("2147483647+1", 20, false), INT32_MAX);
  EXPECT_EQ(ValueFromText(nines.c_str(), 1000, true), INT32_MAX);
  EXPECT_EQ(ValueFromText(nullptr, 20, false), 0);
  EXPECT_EQ(ParseCursor(), nullptr);
  // The maximum count is kept even without a terminator inside it.
  const char unterminated[3] = {'1', '2', '3'};
  EXPECT_EQ(ValueFromText(unterminated, 3, false), 123);
  const char quoteAtEnd[2] = {'7', '\''};
  // The quote replaces the 7 already read, and with no character left to take the result is 0.
  EXPECT_EQ(ValueFromText(quoteAtEnd, 2, false), 0) << "the quote reads nothing beyond the count";
  EXPECT_EQ(ParseCursor(), quoteAtEnd + 2);
}

}  // namespace
}  // namespace orvandel
