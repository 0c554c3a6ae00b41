// The placeholders of formatted alerts, as the song code uses them
// ("Fixing Object Size", the play-node alert).
#include <gtest/gtest.h>

#include <string>

#include "platform/alerts.h"

namespace orvandel {
namespace {

// Text of the latest alert. The fixture does not clear it, so a check belongs right after its own
// FormatAlert call.
std::string last;
// Answers with the default button it is handed, so the 1 that FormatAlert returns in the first
// test comes through here.
int Keep(int defaultButton, const std::string& text) {
  last = text;
  return defaultButton;
}

class AlertPlaceholders : public ::testing::Test {
 protected:
  void SetUp() override { SetAlertObserver(Keep); }
  void TearDown() override { SetAlertObserver(nullptr); }
};

TEST_F(AlertPlaceholders, DecimalNumbersAsWideAsTheirDigits) {
  EXPECT_EQ(FormatAlert(1, "[1][Fixing Object Size:| % -> %][OK]", 12, -5), 1);
  EXPECT_EQ(last, "[1][Fixing Object Size:| 12 -> -5][OK]");
  FormatAlert(1, "<%5>", 42);
  EXPECT_EQ(last, "<  42>") << "blanks to n - 1 characters";
  FormatAlert(1, "<%3>", -123);
  EXPECT_EQ(last, "<-123>") << "a longer number is not cut";
  FormatAlert(1, "% %", 7);
  EXPECT_EQ(last, "7 0") << "a missing argument reads as 0";
}

TEST_F(AlertPlaceholders, Hexadecimal) {
  FormatAlert(1, "$2", 300);
  EXPECT_EQ(last, "$2C");
  FormatAlert(1, "$", 300);
  // 300 is 0x12C: a digit after the sign keeps that many low digits, and a bare sign gives all
  // eight.
  EXPECT_EQ(last, "$0000012C");
  FormatAlert(1, "$0|", 300);
  EXPECT_EQ(last, "$|");
  FormatAlert(1, "$4", -1);
  EXPECT_EQ(last, "$FFFF");
}

TEST_F(AlertPlaceholders, Strings) {
  // The brackets of the second string turn round, so they cannot be read as the alert's own.
  FormatAlert(1, "[1][&|@][OK]", "a[b]", "x[y]");
  EXPECT_EQ(last, "[1][a[b]|x(y)][OK]");
  // Each letter is stored complemented, but the closing 0 stays plain to end the string.
  const char inverted[] = {static_cast<char>(~'O' & 0xFF), static_cast<char>(~'K' & 0xFF), 0};
  FormatAlert(1, "~!", inverted);
  EXPECT_EQ(last, "OK!");
  FormatAlert(1, "<&>", static_cast<const char*>(nullptr));
  EXPECT_EQ(last, "<>");
}

}  // namespace
}  // namespace orvandel
