// The small text and number utilities: the search without regard to case,
// the decimal reader with a fraction and a scale, the fast distance.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "platform/text_tables.h"
#include "platform/text_utilities.h"

namespace orvandel {
namespace {

struct FindCase {
  const char* needle;
  const char* text;
  int expected;
};

TEST(FindTextNoCase, FindsTheFirstPlaceWhateverTheCase) {
  const FindCase cases[] = {
      {"ALO", "catalogue", 3},     // the example: upper case in lower-case text
      {"cat", "CATALOGUE", 0},     // at the very start
      {"GUE", "catalogue", 6},     // at the very end
      {"a", "catalogue", 1},       // the first of several places
      {"", "catalogue", 0},        // an empty needle
      {"", "", 0},
      {"catalogues", "catalogue", -1},  // longer than the text
      {"dog", "catalogue", -1},
      {"\xC9T\xC9", "l'\xE9t\xE9", 2},  // accented letters of 1252 fold too
  };
  for (const FindCase& c : cases) {
    EXPECT_EQ(FindTextNoCase(c.needle, c.text), c.expected) << '"' << c.needle << "\" in \"" << c.text << '"';
  }
  EXPECT_EQ(FindTextNoCase("x", Text()), -1) << "no text";
}

TEST(FindTextNoCase, ResolvesTextIDsOnBothSides) {
  const TextID about = MakeTextID('G', "ab");  // "&About ^0..."
  const std::string text = ResolveTextID(about);
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(FindTextNoCase("ABOUT", about), static_cast<int>(text.find("About")));
  EXPECT_EQ(FindTextNoCase(about, ("see " + text).c_str()), 4);
}

struct ParseCase {
  const char* text;
  int32_t scale;
  int32_t expected;
};

TEST(ParseScaledDecimal, ReadsDigitsFractionSignAndScale) {
  const ParseCase cases[] = {
      {"1,25", 100, 125},   // the comma starts the fraction
      {"-0.5", 10, -5},     // and so does the point; '-' before the first digit
      {"12", 1, 12},
      {"12", 100, 1200},
      {"0.125", 100, 13},   // rounded: (100 x 125 + 500) / 1000
      {"0.124", 100, 12},
      {"1.5.7", 10, 15},    // a second separator ends the reading
      {"3-4", 1, 3},        // a '-' after a digit ends it
      {"--2", 1, -2},
      {"x1y2", 1, 12},      // other characters are skipped
      {" 7 %", 3, 21},
      {"", 100, 0},
      {".", 100, 0},
      {"-", 100, 0},
  };
  for (const ParseCase& c : cases) {
    EXPECT_EQ(ParseScaledDecimal(c.text, c.scale), c.expected) << '"' << c.text << "\" x " << c.scale;
  }
  EXPECT_EQ(ParseScaledDecimal(nullptr, 100), 0);
}

TEST(ParseScaledDecimal, LongTextNeitherOverflowsNorDividesByZero) {
  // Forty digits: those beyond 64 bits are ignored, the value stays the
  // 64-bit prefix, and the result is held in the 32-bit range.
  const std::string longWhole(40, '9');
  EXPECT_EQ(ParseScaledDecimal(longWhole.c_str(), 1), INT32_MAX);
  EXPECT_EQ(ParseScaledDecimal(("-" + longWhole).c_str(), 1), -INT32_MAX);
  // A fraction of forty digits: the divisor stops growing with the value,
  // so the reading stays 0.333... and never divides by zero.
  const std::string longFraction = "0." + std::string(40, '3');
  EXPECT_EQ(ParseScaledDecimal(longFraction.c_str(), 300), 100);
  EXPECT_EQ(ParseScaledDecimal(("1," + std::string(60, '0') + "5").c_str(), 1000), 1000);
  // The largest scale with a value near 64 bits is formed without overflow.
  EXPECT_EQ(ParseScaledDecimal("0.99999999999999999999", INT32_MAX), INT32_MAX);
}

struct DistanceCase {
  int32_t a, b, expected;
};

TEST(ApproxDistance, ExactForTheAxesAndThreeFourFive) {
  const DistanceCase cases[] = {
      {3, 4, 5}, {4, 3, 5}, {-3, 4, 5}, {0, -7, 7}, {-7, 0, 7}, {0, 0, 0}, {-6, -8, 10},
  };
  for (const DistanceCase& c : cases) {
    EXPECT_EQ(ApproxDistance(c.a, c.b), c.expected) << c.a << ", " << c.b;
  }
}

TEST(ApproxDistance, StaysWithinOnePercentOfTheTrueLength) {
  for (int32_t a = 1; a <= 4000; a += 37) {
    for (int32_t b = 1; b <= 4000; b += 53) {
      const double exact = std::sqrt(static_cast<double>(a) * a + static_cast<double>(b) * b);
      EXPECT_NEAR(ApproxDistance(a, b), exact, exact * 0.01 + 1.0) << a << ", " << b;
    }
  }
  // The extremes of 32 bits: squares formed in 64 bits, the answer limited.
  EXPECT_EQ(ApproxDistance(INT32_MIN, 0), INT32_MAX);
  EXPECT_EQ(ApproxDistance(INT32_MAX, INT32_MAX), INT32_MAX);
}

}  // namespace
}  // namespace orvandel
