// Parameter-box rows and tab rows: the row layout by line height, the
// value frame and label, the flag rows' items, the segment positions (never
// more than 51), drawing and hit-testing tab rows.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "forms/mouse_input.h"
#include "platform/param_box_rows.h"
#include "tests/platform/widget_test_support.h"

namespace orvandel::testing {
namespace {

// Checks the layout arithmetic and the pixels of parameter-box rows and of tab rows. ParamBoxFrame
// or ParamBoxReset sets up one shared layout, each row call then draws at its rowTop and moves
// that down by rowStep, so the order of calls decides where a row lands. Tab rows are tested from
// the same geometry three ways: as computed positions, as drawn pixels and as mouse hits. Expected
// places are derived from the port's character width and line height, since these depend on the
// font.
class ParamBoxRowsTest : public WidgetTest {
 protected:
  // A font size of the host whose line height is h, or -1.
  static int SizeWithLineHeight(int h) {
    for (int size = 3; size < kFontSizeSlots; ++size)
      if (FontMetricsOf(size).lineHeight == h) return size;
    // The caller has to test for -1 before using the result as a font size.
    return -1;
  }
};

TEST_F(ParamBoxRowsTest, RowsFollowTheLineHeight) {
  struct Case {
    int line, height, step;
  };
  // In these cases the step is the line height plus 4. The row height is the line plus 2 for 12
  // and 13, but the line itself for 14 and 16, so 13 gives a taller row than 14.
  const Case cases[] = {{12, 14, 16}, {13, 15, 17}, {14, 14, 18}, {16, 16, 20}};
  for (const Case& c : cases) {
    EXPECT_EQ(ParamRowHeight(c.line), c.height) << c.line;
    EXPECT_EQ(ParamRowStep(c.line), c.step) << c.line;
  }
  // With the host's fonts: a size whose line is 12 pixels gives rows 14 high
  // and 16 apart, drawn as such.
  const int size = SizeWithLineHeight(12);
  ASSERT_GE(size, 0) << "no font size with a 12-pixel line";
  // The box starts at (10, 20) and is 200 wide with margins of 8 and 6, hence left 18, top 26 and
  // an inner width of 200 - 2 * 8 = 184. The 50 is the label width.
  ParamBoxFrame(10, 20, 200, 150, 8, 6, 50, size, false);
  // A reference to the shared layout, not a copy, so the later checks through L see what each row
  // call changed.
  const ParamBoxLayout& L = ParamBox();
  EXPECT_EQ(L.rowHeight, 14);
  EXPECT_EQ(L.rowStep, 16);
  EXPECT_EQ(L.left, 18);
  EXPECT_EQ(L.top, 26);
  EXPECT_EQ(L.innerWidth, 184);
  EXPECT_EQ(L.valueColumn, -1);
  ParamBoxRow("First", 60, nullptr, nullptr);
  // The larger of the value width 60 and the label width 50, plus a gap of 6.
  EXPECT_EQ(L.valueColumn, 66);
  EXPECT_EQ(L.previousRowTop, 26);
  EXPECT_EQ(L.rowTop, 42);
  ParamBoxRow("Second", 30, nullptr, nullptr);
  EXPECT_EQ(L.valueColumn, 66) << "set by the first row only";
  EXPECT_EQ(L.rowTop, 58);
  // The value area's sunken frame: one pixel outside its 14 rows, at the
  // right edge of the inner width, max(label, value) = 60 wide.
  // The frame is in the window colours' text colour, the area erased in
  // their background.
  const int right = 18 + 184;
  const host::COLORREF edge = Pixel(right - 30, 25), area = Pixel(right - 30, 30);
  EXPECT_NE(edge, 0x00FFFFFFu) << "top edge of the first row's frame";
  EXPECT_NE(area, 0x00FFFFFFu);
  EXPECT_NE(area, edge);
  EXPECT_EQ(Pixel(right - 30, 26 + 13), area) << "the area is 14 rows high";
  EXPECT_EQ(Pixel(right - 30, 26 + 14), 0x00FFFFFFu) << "bottom edge is white";
  EXPECT_EQ(Pixel(right - 30, 26 + 16 - 1), edge) << "the second row's frame 16 further down";
  EXPECT_EQ(Pixel(right - 61, 30), edge) << "left edge";
  EXPECT_EQ(Pixel(right - 60, 30), area);
  EXPECT_EQ(Pixel(right - 62, 30), 0x00FFFFFFu);
  EXPECT_GT(InkIn(19, 26, 60, 14), 0) << "the label";

  // Continuing at the current row.
  ParamBoxFrame(10, kParamBoxContinue, 200, 150, 8, 6, -3, size, false);
  EXPECT_EQ(L.top, 58);
  EXPECT_EQ(L.labelWidth, 3 * Port().charWidth);
}

TEST_F(ParamBoxRowsTest, ThePanelTextureFollowsTheFlagAndTheScroll) {
  struct Case {
    uint8_t drawing;
    bool background;
    size_t tiles;
  };
  // A tile needs both the flag and active drawing; either one missing gives none.
  const Case cases[] = {{1, true, 1}, {1, false, 0}, {0, true, 0}};
  for (const Case& c : cases) {
    ClearRecordedBitmapDraws();
    Walk().drawing = c.drawing;
    ParamBoxFrame(10, 20, 200, 150, 8, 6, 50, 2, c.background);
    EXPECT_EQ(RecordedBitmapDraws().size(), c.tiles) << int(c.drawing) << c.background;
  }
  Walk().drawing = 1;
  ClearRecordedBitmapDraws();
  ParamBoxFrame(10, 20, 200, 150, 8, 6, 50, 2, true);
  ASSERT_EQ(RecordedBitmapDraws().size(), 1u);
  EXPECT_EQ(RecordedBitmapDraws()[0].desc, &BackgroundTexture(0));
  // The texture covers the full outer box, 200 by 150, and not just the inner width of 184.
  EXPECT_EQ(RecordedBitmapDraws()[0].w, 200);
  EXPECT_EQ(RecordedBitmapDraws()[0].h, 150);
}

TEST_F(ParamBoxRowsTest, RowsWithoutDrawingOnlyAdvance) {
  // Layout must advance even when nothing is drawn, so that a walk that does not draw finds the
  // rows in the same places as one that does.
  Walk().drawing = 0;
  ParamBoxReset();
  const ParamBoxLayout& L = ParamBox();
  EXPECT_EQ(L.left, 10);
  EXPECT_EQ(L.labelWidth, 6 * Port().charWidth);
  const int top = L.rowTop;
  ParamBoxRow("Label", -4, nullptr, nullptr);
  // The -4 means four character widths. The reset label width is six, so the label wins and the
  // column is six character widths plus 6.
  EXPECT_EQ(L.valueColumn, std::max<int>(4 * Port().charWidth, L.labelWidth) + 6);
  ParamBoxLabelRow("Label", 10, nullptr, nullptr);
  EXPECT_EQ(L.rowTop, top + 2 * L.rowStep);
  EXPECT_EQ(InkIn(0, 0, kWidth, kHeight), 0);
}

TEST_F(ParamBoxRowsTest, LabelRowsHaveNoFrame) {
  ParamBoxFrame(10, 20, 200, 150, 8, 6, 50, 2, false);
  ParamBoxLabelRow("Label", 60, nullptr, nullptr);
  const int right = 18 + 184;
  // Columns 140 to 201 are where a value frame 60 wide would show, its left edge being 141. The
  // label further left must still leave ink.
  EXPECT_EQ(InkIn(right - 62, 20, 62, ParamBox().rowHeight + 8), 0);
  EXPECT_GT(InkIn(19, 26, 60, ParamBox().rowHeight), 0);
}

TEST_F(ParamBoxRowsTest, FlagRowsChooseTheItemOfTheirBit) {
  struct Case {
    int bit, item;
  };
  // A single bit from 1 to 64 selects its bit number, as 64 gives 6. Zero, combined bits such as
  // 3, 128 and negative values fall to item 7.
  const Case cases[] = {{1, 0}, {2, 1}, {4, 2}, {64, 6}, {3, 7}, {0, 7}, {128, 7}, {-1, 7}};
  for (const Case& c : cases) EXPECT_EQ(FlagRowItemIndex(c.bit), c.item) << c.bit;
  ParamBoxReset();
  const int top = ParamBox().rowTop;
  ParamBoxFlagRow("Flag", 4, nullptr);
  // The value of a flag row is as wide as the row is high, and the label width still applies as
  // the minimum.
  EXPECT_EQ(ParamBox().valueColumn, std::max<int>(ParamBox().rowHeight, ParamBox().labelWidth) + 6);
  EXPECT_EQ(ParamBox().rowTop, top + ParamBox().rowStep);
}

TEST_F(ParamBoxRowsTest, SegmentPositionsNeverExceed51) {
  const int cw = Port().charWidth, step = 5 * cw + 8;
  struct Case {
    int first, last, count;
  };
  // The count is one more than the number of segments, because the closing edge is a position too:
  // 0 to 2 gives 4. The last segment is first limited to 50 and the count then to 51, so 2 to 60
  // gives 50 - 2 + 2 = 50. A range that is empty by one, 4 to 3, still yields the starting edge.
  const Case cases[] = {{0, 2, 4}, {3, 3, 2}, {4, 3, 1}, {0, 49, 51}, {0, 50, 51}, {0, 60, 51},
                        {1, 50, 51}, {2, 60, 50}, {-10, 50, 51}};
  for (const Case& c : cases) {
    std::array<int32_t, kSegmentPositions> out{};
    // No position can be -1 here, as they start at 7 and grow, so an entry still holding -1 was
    // not written.
    out.fill(-1);
    EXPECT_EQ(SegmentPositions(out, 7, 5, c.first, c.last), c.count) << c.first << ".." << c.last;
    EXPECT_EQ(out[0], 7);
    for (int i = 1; i < c.count; ++i) EXPECT_EQ(out[static_cast<size_t>(i)], 7 + i * step) << i;
    if (c.count < kSegmentPositions) {
      EXPECT_EQ(out[static_cast<size_t>(c.count)], -1) << "nothing more written";
    }
  }
}

TEST_F(ParamBoxRowsTest, ATabRowWithLast60DrawsNothing) {
  const char* const labels[] = {"One", "Two", "Three", "Four"};
  DrawSegmentRow(10, 20, 220, labels, 4, 1, 0, 60);
  EXPECT_EQ(InkIn(0, 0, kWidth, kHeight), 0);
  // Segments 0 to 50 would need 52 edges, one more than the 51 positions available, and the row is
  // left out as a whole instead of being cut short.
  DrawSegmentRow(10, 20, 220, labels, 4, 1, 0, 50);
  EXPECT_EQ(InkIn(0, 0, kWidth, kHeight), 0) << "last above 49";
}

TEST_F(ParamBoxRowsTest, TheCurrentSegmentStaysOpenBelow) {
  const char* const labels[] = {"One", "Two", "Three", "Four"};
  const int cw = Port().charWidth, step = 4 * cw + 8, h = Port().lineHeight + 2;
  DrawSegmentRow(10, 20, 220, labels, 4, 1, 0, 3);
  const host::COLORREF light = Shown(Rgb(192, 192, 192)), mid = Shown(Rgb(160, 160, 160));
  struct Case {
    int segment;
    host::COLORREF inside;
    bool bottomLine;
  };
  // Segment 1 is the current one: it has the lighter fill and no line below it, which joins it to
  // the page underneath.
  const Case cases[] = {{0, mid, true}, {1, light, false}, {2, mid, true}, {3, mid, true}};
  for (const Case& c : cases) {
    const int left = 10 + c.segment * step;
    EXPECT_EQ(Pixel(left + step - 2, 20 + h - 2), c.inside) << c.segment;
    EXPECT_EQ(Pixel(left + step / 2, 20 + h) == 0, c.bottomLine) << c.segment;
    EXPECT_EQ(Pixel(left, 20 + 3), 0u) << "edge line";
    EXPECT_EQ(Pixel(left + step / 2, 20), 0u) << "top line";
  }
  // The four segments end before the row's width of 220 does. The bottom line runs on to column
  // 229, and column 230 is already outside.
  EXPECT_EQ(Pixel(10 + 4 * step + 10, 20 + h), 0u) << "the bottom line continues";
  EXPECT_EQ(Pixel(10 + 220 - 1, 20 + h), 0u);
  EXPECT_EQ(Pixel(10 + 220, 20 + h), 0x00FFFFFFu);
  EXPECT_GT(InkIn(10 + 4, 21, step - 5, h - 2), 0) << "a label";
  EXPECT_EQ(Port().backColor, kPaletteWhite) << "background reset";
}

TEST_F(ParamBoxRowsTest, HitsFindTheSegmentUnderTheMouse) {
  const int step = 4 * Port().charWidth + 8;
  TabRowItem row;
  row.first = 2;
  row.last = 5;
  row.widthChars = 4;
  struct Case {
    int mouse;
    int hit;
    int32_t segment;
  };
  // Each segment includes its left edge and excludes its right one, so 10 + step belongs to
  // segment 3. The result is first plus the whole steps from the left edge, and a miss leaves the
  // caller's segment as it was.
  const Case cases[] = {{10, 1, 2}, {10 + step - 1, 1, 2}, {10 + step, 1, 3}, {10 + 4 * step - 1, 1, 5},
                        {10 + 4 * step, 0, -1}, {9, 0, -1}};
  for (const Case& c : cases) {
    Input().mouseX = static_cast<int16_t>(c.mouse);
    int32_t segment = -1;
    EXPECT_EQ(SegmentRowHit(&row, 10, &segment), c.hit) << c.mouse;
    EXPECT_EQ(segment, c.segment) << c.mouse;
  }
  // Only the segments up to 50 can be hit (from segment 1: 51 positions).
  row.first = 1;
  row.last = 60;
  row.widthChars = 0;  // 8 pixels a segment
  // With steps of 8, the offset 49 * 8 + 3 falls in the 50th segment, counted from 1, which is
  // segment 50. One step further lies beyond the 51st position and misses.
  Input().mouseX = 10 + 49 * 8 + 3;
  int32_t segment = -1;
  EXPECT_EQ(SegmentRowHit(&row, 10, &segment), 1);
  EXPECT_EQ(segment, 50);
  Input().mouseX = 10 + 50 * 8 + 3;
  EXPECT_EQ(SegmentRowHit(&row, 10, &segment), 0);
  EXPECT_EQ(SegmentRowHit(nullptr, 10, &segment), 0);
}

}  // namespace
}  // namespace orvandel::testing
