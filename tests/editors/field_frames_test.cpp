// The small field frames: the item drawn in the walk's box (sizes given
// and put back), the label box and the y below it, the frame style byte
// (the alternate frame switching it), the backgrounds only while
// backgrounds are drawn, and the colours put back afterwards.
#include "editors/common/field_frames.h"

#include <algorithm>
#include <vector>

#include "editors/common/draw_flags.h"
#include "forms/color_records.h"
#include "forms/item_drawing.h"
#include "tests/editors/arrange/launch_box_support.h"

namespace orvandel::testing {
namespace {

host::COLORREF FrameShownColour(const ColorRecord& c) { return host::RGB(c.red >> 8, c.green >> 8, c.blue >> 8); }

struct FrameDrawnItem {
  int x, y, w, h;
  bool operator==(const FrameDrawnItem&) const = default;
};
std::vector<FrameDrawnItem>& FrameDrawn() {
  static std::vector<FrameDrawnItem> drawn;
  return drawn;
}
int RecordFrameDraw(SpecItem*, int x, int y, DataPtr) {
  FrameDrawn().push_back({x, y, Walk().w, Walk().h});
  return 0;
}

class FieldFramesTest : public ArrangeDrawingTest {
 protected:
  void SetUp() override {
    ArrangeDrawingTest::SetUp();
    FrameDrawn().clear();
    Walk().drawing = 1;
    Walk().w = 40;
    Walk().h = 16;
    ArrangeDrawFlags() = kDrawFlagsDefault;
    FieldFrameStyle() = 0;
  }
  void TearDown() override {
    FieldFrameStyle() = 0;
    ArrangeDrawingTest::TearDown();
  }
  RoutineItem item_{SpecItem{kKindRoutineObject}, nullptr, &RecordFrameDraw};
};

TEST_F(FieldFramesTest, TheLabeledFieldDrawsTheItemRightAlignedAndAnswersTheYBelow) {
  const int cw = std::max<int>(Port().charWidth, 1);
  EXPECT_EQ(DrawLabeledField(Text("Vol"), 120, item_.spec(), 10, 50, nullptr), 50 + 16 + 3);
  EXPECT_EQ(FrameDrawn(), (std::vector<FrameDrawnItem>{{10 + 120 - 40, 50, 40, 16}}));
  FrameDrawn().clear();
  // Negative widths count character widths (the box and the item).
  Walk().w = -4;
  EXPECT_EQ(DrawLabeledFieldBold(Text("Pan"), -12, item_.spec(), 0, 0, nullptr), 16 + 3);
  EXPECT_EQ(FrameDrawn(), (std::vector<FrameDrawnItem>{{12 * cw - 4 * cw, 0, 4 * cw, 16}}));
  EXPECT_EQ(Walk().w, -4) << "the item's width is put back";
}

TEST_F(FieldFramesTest, WithSizeDrawsAtTheSizeGivenAndPutsTheBoxBack) {
  const int cw = std::max<int>(Port().charWidth, 1);
  DrawFieldWithSize(5, 6, -3, 20, item_.spec(), nullptr);
  DrawFieldWithSize(5, 6, 70, 9, item_.spec(), nullptr);
  EXPECT_EQ(FrameDrawn(), (std::vector<FrameDrawnItem>{{5, 6, 3 * cw, 20}, {5, 6, 70, 9}}));
  EXPECT_EQ(Walk().w, 40);
  EXPECT_EQ(Walk().h, 16);
}

TEST_F(FieldFramesTest, TheAlternateFrameSwitchesTheStyleByte) {
  item_.item.flags |= kItemErasedBackground;
  DrawFieldAltFrame(item_.spec(), 100, 100, nullptr);
  EXPECT_EQ(FieldFrameStyle(), 0) << "no frame stays no frame";
  FieldFrameStyle() = 7;
  DrawFieldAltFrame(item_.spec(), 100, 100, nullptr);
  EXPECT_EQ(FieldFrameStyle(), 1);
  EXPECT_EQ(FrameDrawn().size(), 2u);
}

TEST_F(FieldFramesTest, FramesAndBackgroundsOnlyWhileBackgroundsAreDrawn) {
  item_.item.flags |= kItemErasedBackground;
  FieldFrameStyle() = 2;
  const int fore = ForeColorDepth(), back = BackColorDepth();
  // A frame one pixel outside the box, in the dark field colours.
  DrawFieldFramed(item_.spec(), 200, 200, nullptr);
  EXPECT_NE(Pixel(240, 216), kWhite) << "the raised frame's shadow corner";
  EXPECT_EQ(ForeColorDepth(), fore);
  EXPECT_EQ(BackColorDepth(), back);
  DrawSunkenField(item_.spec(), 300, 200, nullptr);
  EXPECT_EQ(Pixel(310, 208), FrameShownColour(kDarkNavyColor)) << "the display background";
  EXPECT_EQ(ForeColorDepth(), fore);
  // Without the background flag: the items only.
  ArrangeDrawFlags() = 0;
  DrawFieldFramed(item_.spec(), 400, 200, nullptr);
  DrawFieldOnBevel(item_.spec(), 500, 200, nullptr);
  DrawSunkenField(item_.spec(), 600, 200, nullptr);
  EXPECT_EQ(Pixel(440, 216), kWhite) << "no frame";
  EXPECT_EQ(FrameDrawn().size(), 5u);
  ResetDrawFlags();
}

TEST_F(FieldFramesTest, AnUnframedItemIsOnlyDrawn) {
  FieldFrameStyle() = 2;
  DrawFieldFramed(item_.spec(), 200, 200, nullptr);
  DrawFieldWithBackground(item_.spec(), 300, 200, nullptr);
  EXPECT_EQ(Pixel(240, 216), kWhite) << "no frame";
  EXPECT_EQ(FrameDrawn().size(), 2u);
}

}  // namespace
}  // namespace orvandel::testing
