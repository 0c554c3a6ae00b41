// The alert layout with a simple measure: every character 6 pixels wide,
// lines 13 pixels high.
#include <gtest/gtest.h>

#include <string>

#include "platform/alert_layout.h"

namespace orvandel {
namespace {

constexpr int kChar = 6, kHeight = 13;
// Width depends on the character count alone, so n characters measure 6n pixels and an empty text
// 0; the height is the same for any text.
host::SIZE Measure(const std::string& text) { return host::SIZE{static_cast<int>(text.size()) * kChar, kHeight}; }

// The monitor starts at 0 and is 1280 wide; the centring check and the bound of 1280 / 2 - 80 on
// the wrap width rely on it. defaultButton counts from 1.
AlertLayoutInput Input(std::vector<std::string> lines, std::vector<std::string> buttons, int defaultButton,
                       bool icon = true) {
  AlertLayoutInput in;
  in.icon = icon;
  in.paragraphs = std::move(lines);
  in.buttons = std::move(buttons);
  in.defaultButton = defaultButton;
  in.monitor = host::RECT{0, 0, 1280, 1024};
  return in;
}

TEST(AlertLayoutTest, UnitsMarginAndTheLinesBesideTheIcon) {
  AlertLayout layout = LayOutAlert(Input({"Fixing Object Size:", " 12 -> -5"}, {"OK"}, 1), Measure, kHeight);
  // With 6 pixel characters u is (12 + 1) / 2 = 6 and m is 6 * 7 / 4 = 10, both cut to whole
  // pixels.
  const int u = (52 * kChar / 26 + 1) / 2, m = u * 7 / 4;
  EXPECT_EQ(layout.u, u);
  EXPECT_EQ(layout.m, m);
  ASSERT_EQ(layout.lines.size(), 2u);
  // The margin, one unit and 32 pixels for the icon: 10 + 6 + 32 = 48.
  const int left = m + u + 32;
  EXPECT_EQ(layout.lines[0].rect.left, left);
  EXPECT_EQ(layout.lines[0].rect.top, m);
  // The text has 19 characters, 114 pixels, and its rectangle is one margin wider: 48 + 114 + 10 =
  // 172.
  EXPECT_EQ(layout.lines[0].rect.right, left + 19 * kChar + m);
  EXPECT_EQ(layout.lines[1].text, " 12 -> -5");
  EXPECT_EQ(layout.lines[1].rect.top, m + kHeight);
  ASSERT_EQ(layout.buttons.size(), 1u);
  const host::RECT& ok = layout.buttons[0].rect;
  // The two lines end at 10 + 2 * 13 = 36, so the lower bound of 60 decides here and not the text.
  EXPECT_EQ(ok.top, 60) << "the button row is at least at 60";
  EXPECT_EQ(ok.bottom - ok.top, kHeight * 14 / 8);
  EXPECT_EQ(ok.right - ok.left, 58) << "narrow labels get 58 pixels";
  EXPECT_EQ(layout.buttons[0].label, "&OK");
  EXPECT_TRUE(layout.buttons[0].isDefault);
  EXPECT_EQ(layout.contentHeight, 60 + kHeight * 14 / 8 + kHeight * 7 / 8);
  EXPECT_EQ(layout.content.left, (1280 - layout.contentWidth) / 2) << "centred on the monitor";
}

TEST(AlertLayoutTest, AnEmptyLabelMakesARightGroup) {
  AlertLayout layout = LayOutAlert(Input({"Nothing is open."}, {"New Document", "", "Cancel", "Open"}, 3), Measure,
                                   kHeight);
  ASSERT_EQ(layout.buttons.size(), 3u) << "three buttons, not four";
  const AlertButtonBox &left = layout.buttons[0], &cancel = layout.buttons[1], &open = layout.buttons[2];
  EXPECT_EQ(left.rect.left, layout.m);
  // The empty label gets neither a box nor a number, so Open is button 3 and the default number 3
  // means it.
  EXPECT_EQ(open.number, 3);
  EXPECT_TRUE(open.isDefault);
  EXPECT_FALSE(left.isDefault);
  EXPECT_EQ(open.rect.right, layout.contentWidth - layout.m) << "the right group ends at the right edge";
  EXPECT_EQ(open.rect.left - cancel.rect.right, layout.u);
  EXPECT_GE(cancel.rect.left - left.rect.right, 50 + layout.u);
  // The ampersand is measured with the label: 13 characters are 78 pixels, and with u the button
  // is 84 wide, more than the 58 of narrow labels.
  const int newWidth = 13 * kChar + layout.u;  // "&New Document" and u
  EXPECT_EQ(left.rect.right - left.rect.left, newWidth);
}

TEST(AlertLayoutTest, LongTextsWrapAtBlanksWithAHangingIndent) {
  // Ten characters fit. "- one two" takes nine; "three four" would take ten, and twelve with the
  // hanging indent of two characters, so it is split.
  std::vector<WrappedLine> lines = WrapAlertParagraph("- one two three four", true, 10 * kChar, Measure);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].text, "- one two");
  EXPECT_EQ(lines[0].indent, 0);
  EXPECT_EQ(lines[1].text, "three");
  EXPECT_EQ(lines[1].indent, 2 * kChar);
  EXPECT_EQ(lines[2].text, "four");
  std::vector<WrappedLine> word = WrapAlertParagraph("unbreakablewordthatistoolong", false, 5 * kChar, Measure);
  ASSERT_EQ(word.size(), 1u) << "a word without blanks stays whole";
}

TEST(AlertLayoutTest, AWideBoxNarrowsUntilItIsNoLongerThreeTimesAsWideAsHigh) {
  std::string text;
  // Without the last blank this is 199 characters, 1194 pixels on one line, more than twice the
  // 560 that the final wrap width must stay below.
  for (int i = 0; i < 40; ++i) text += "word ";
  text.pop_back();
  AlertLayout layout = LayOutAlert(Input({text}, {"OK"}, 1), Measure, kHeight);
  EXPECT_GT(layout.passes, 1);
  EXPECT_LT(layout.wrapWidth, 1280 / 2 - 80);
  bool stillTooWide = layout.contentWidth >= 3 * layout.contentHeight && layout.lines.size() <= 10;
  EXPECT_FALSE(stillTooWide) << layout.contentWidth << " x " << layout.contentHeight;
  // A line's rectangle is one margin wider than its text, so the margin comes off before the
  // comparison with the wrap width.
  for (const AlertLineBox& line : layout.lines) EXPECT_LE(line.rect.right - line.rect.left - layout.m, layout.wrapWidth);
}

TEST(AlertLayoutTest, AnUnbreakableWordEndsTheNarrowing) {
  // One word of 900 pixels: wrapping at a smaller width cannot shorten its line, so another pass
  // would give the same box.
  AlertLayout layout = LayOutAlert(Input({std::string(150, 'w')}, {"OK"}, 1), Measure, kHeight);
  EXPECT_EQ(layout.passes, 1) << "the width would not drop: no second pass";
  ASSERT_EQ(layout.lines.size(), 1u);
}

TEST(AlertLayoutTest, AtMostTwentyLinesAndTenButtons) {
  std::vector<std::string> lines(25, "line"), buttons(12, "B");
  AlertLayout layout = LayOutAlert(Input(lines, buttons, 1, false), Measure, kHeight);
  EXPECT_EQ(layout.lines.size(), 20u);
  EXPECT_EQ(layout.buttons.size(), 10u);
  EXPECT_EQ(layout.lines[0].rect.left, layout.m) << "no icon: lines start at the margin";
}

}  // namespace
}  // namespace orvandel
