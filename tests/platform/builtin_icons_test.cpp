// The built-in small bitmaps: the 36 icons, the tool and state icons, the
// raster operations of a bitmap record and the arrow-box glyph, read back
// as pixels of a small window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/builtin_icons.h"
#include "platform/cursor_shortcuts.h"
#include "platform/cursors.h"
#include "tests/platform/drawing_test_support.h"

namespace orvandel::testing {
namespace {

constexpr host::COLORREF kIconWhite = 0x00FFFFFF;
constexpr host::COLORREF kIconBlack = 0x00000000;

// Each test draws into a 64 by 48 window of 32-bit pixels, reads the pixels back as rows of
// characters and compares those rows with ones worked out from the record's bits.
class BuiltinIconsTest : public DrawingTest {
 protected:
  void SetUp() override {
    DrawingTest::SetUp();
    OpenPortWindow(64, 48, 32);
  }
  void Clear() {
    host::RECT all{0, 0, 64, 48};
    // Raster operations can combine with the pixels already there, so a test paints the window
    // white between draws that must not mix.
    host::FillRect(Port().dc, &all, static_cast<host::HBRUSH>(host::GetStockObject(host::WHITE_BRUSH)));
  }
  // The box's pixels as rows of '@' (black) and '.' (white); '?' other.
  static std::string Picture(int x, int y, int w, int h) {
    std::string out;
    for (int j = y; j < y + h; ++j) {
      for (int i = x; i < x + w; ++i) {
        const host::COLORREF c = Pixel(i, j);
        // A colour that is neither pure black nor pure white becomes '?', which RecordPicture does
        // not produce, so such a pixel makes a comparison of the two fail.
        out += c == kIconBlack ? '@' : c == kIconWhite ? '.' : '?';
      }
      out += '\n';
    }
    return out;
  }
  // A record's rows the same way: a clear bit is ink.
  static std::string RecordPicture(const uint8_t* rows, int w, int h, int rowBytes) {
    std::string out;
    for (int j = 0; j < h; ++j) {
      // The leftmost pixel is the highest bit of a row's first byte: 0x5F is 01011111, so a width
      // of 3 reads the bits 0, 1, 0 and gives "@.@". Rows start rowBytes apart, and padding bits
      // past w are not read.
      for (int i = 0; i < w; ++i) out += (rows[j * rowBytes + i / 8] & (0x80 >> (i % 8))) ? '.' : '@';
      out += '\n';
    }
    return out;
  }
};

TEST_F(BuiltinIconsTest, EveryIconDrawsItsRecordAndNumbersOutsideDrawNothing) {
  for (int n = 0; n < kBuiltinIconCount; ++n) {
    size_t size = 0;
    const uint8_t* record = BuiltinIconRecord(n, &size);
    ASSERT_NE(record, nullptr) << n;
    IconRecordRef icon(record, size);
    ASSERT_TRUE(icon.Valid()) << n;
    Clear();
    DrawBuiltinIcon(5, 7, n);
    EXPECT_EQ(Picture(5, 7, icon.Width(), icon.Height()),
              RecordPicture(icon.Rows(), icon.Width(), icon.Height(), icon.RowBytes()))
        << "icon " << n;
    EXPECT_EQ(InkIn(0, 0, 64, 7), 0) << "nothing above icon " << n;
  }
  // Numbers on both sides of the table go through both drawing forms before the one check, so ink
  // from either form fails it.
  for (int n : {36, 37, -1, 1000}) {
    Clear();
    DrawBuiltinIcon(5, 7, n);
    DrawBuiltinIconMode(5, 7, n);
    EXPECT_EQ(InkIn(0, 0, 64, 48), 0) << "icon " << n;
  }
}

TEST_F(BuiltinIconsTest, TheModeFormDrawsInverseWhileThePortDoes) {
  size_t size = 0;
  const uint8_t* record = BuiltinIconRecord(12, &size);  // the record dot
  IconRecordRef icon(record, size);
  ASSERT_TRUE(icon.Valid());
  std::string normal = RecordPicture(icon.Rows(), icon.Width(), icon.Height(), icon.RowBytes());
  std::string inverse = normal;
  for (char& c : inverse) c = c == '@' ? '.' : c == '.' ? '@' : c;
  DrawBuiltinIconMode(0, 0, 12);
  EXPECT_EQ(Picture(0, 0, icon.Width(), icon.Height()), normal);
  Port().reverse = 1;
  // This draws over the normal icon with no clear between, so the exact inverse appears only if
  // the drawing replaces the old pixels instead of combining with them.
  DrawBuiltinIconMode(0, 0, 12);
  EXPECT_EQ(Picture(0, 0, icon.Width(), icon.Height()), inverse);
  DrawBuiltinIcon(20, 0, 12);
  EXPECT_EQ(Picture(20, 0, icon.Width(), icon.Height()), normal) << "the plain form ignores the flag";
  Port().reverse = 0;
}

TEST_F(BuiltinIconsTest, RecordOperationsFollowModeAndInverseFlag) {
  struct Case {
    int mode;
    bool inverse;
    uint32_t operation;
  };
  // SRCPAINT ORs the source into the destination and MERGEPAINT ORs in the inverted source, while
  // SRCCOPY and NOTSRCCOPY replace the destination. With the flag set, 1 and 5 give the same
  // operation, and so do -1 and -9.
  const Case cases[] = {
      {1, false, host::SRCPAINT},  {1, true, host::MERGEPAINT},  {5, true, host::MERGEPAINT},
      {0, false, host::SRCCOPY},   {0, true, host::NOTSRCCOPY},  {-1, false, host::SRCPAINT},
      {-1, true, host::SRCCOPY},   {-9, true, host::SRCCOPY},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BitmapRecordOperation(c.mode, c.inverse), c.operation) << c.mode << " " << c.inverse;
  }
}

TEST_F(BuiltinIconsTest, ARecordDrawsAtItsOffsetsAndACachedOneDrawsItsBitmap) {
  // A 3 x 2 record of ink corners, drawn 3 right and 2 down of the point.
  const uint8_t record[] = {
      2, 0, 0, 0, 0, 0, 3, 0, 3, 0, 2, 0,  // height 2, width 3, offsets 3, 2
      0x5F, 0xFF,                          // @.@
      0xBF, 0xFF,                          // .@.
  };
  DrawBitmapRecord(10, 10, record, 0);
  // The record's corner lands at (10 + 3, 10 + 2) = (13, 12). Reading from (12, 11) adds one pixel
  // of margin on each side, so a shift by one pixel shows.
  EXPECT_EQ(Picture(12, 11, 5, 4),
            ".....\n"
            ".@.@.\n"
            "..@..\n"
            ".....\n");
  // First word 7: the record names a bitmap resource drawn at the offsets.
  const uint8_t cached[] = {7, 0, 101, 0, 0, 0, 0, 0, 4, 0, 5, 0};
  Clear();
  DrawBitmapRecord(0, 0, cached, 0);
  host::Surface picture;
  host::HBITMAP bitmap = host::LoadBitmap(0, host::MAKEINTRESOURCE(101));
  ASSERT_TRUE(host::GetBitmapPixels(bitmap, &picture));
  host::DeleteObject(bitmap);
  // Steps of 7 and 5 sample 6 rows and 12 columns. The farthest sample, x 55 and y 35, lands at
  // (59, 40) after the offsets 4 and 5, still inside the 64 by 48 window.
  for (int y = 0; y < 40; y += 7) {
    for (int x = 0; x < 56; x += 5) {
      const uint32_t rgb = picture.At(x, y);
      // The surface value keeps red in bits 16 to 23, while a COLORREF keeps it in the low byte,
      // so the channels are taken apart and put together again.
      const host::COLORREF expected = Rgb((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
      EXPECT_EQ(Pixel(4 + x, 5 + y), expected) << x << "," << y;
    }
  }
  EXPECT_EQ(Pixel(3, 5), kIconWhite) << "left of the offset nothing is drawn";
  DrawBitmapRecord(0, 0, nullptr, 0);  // no record: nothing, and no fault
}

TEST(CursorShortcuts, TheDotAndTheStartCursor) {
  SetDotCursor();
  EXPECT_EQ(CurrentCursorShape(), 13u);
  SetStartCursor();
  EXPECT_EQ(CurrentCursorShape(), 16u);
}

TEST_F(BuiltinIconsTest, ToolNumbersBelowEightDrawToolSixteenAndPastTheTableNothing) {
  const uint8_t* arrow = ToolIconRecord(kDefaultToolIcon);
  ASSERT_NE(arrow, nullptr);
  SmallBitmapRef r(arrow);
  DrawToolIcon(0, 0, 16);
  const std::string sixteen = Picture(0, 0, r.Width(), r.Height());
  // Without some ink the comparisons below would also pass on blank pictures.
  EXPECT_GT(InkIn(0, 0, r.Width(), r.Height()), 10);
  for (int tool : {3, 0, -4, 7}) {
    Clear();
    DrawToolIcon(0, 0, tool);
    EXPECT_EQ(Picture(0, 0, r.Width(), r.Height()), sixteen) << "tool " << tool;
  }
  for (int tool = kFirstToolIcon; tool <= kLastToolIcon; ++tool) EXPECT_NE(ToolIconRecord(tool), nullptr) << tool;
  for (int tool : {kLastToolIcon + 1, 200}) {
    Clear();
    DrawToolIcon(0, 0, tool);
    EXPECT_EQ(ToolIconRecord(tool), nullptr);
    EXPECT_EQ(InkIn(0, 0, 64, 48), 0) << "tool " << tool;
  }
}

TEST_F(BuiltinIconsTest, ToolIconsPaintInkOverWhatIsThere) {
  // Mode -1 is SRCPAINT: ink where the icon has it, the rest left as it was.
  SmallBitmapRef r(ToolIconRecord(kDefaultToolIcon));
  host::RECT all{0, 0, 64, 48};
  // Grey is neither '@' nor '.', so Picture shows untouched pixels as '?' and painted white would
  // stand out as '.'.
  host::FillRect(Port().dc, &all, static_cast<host::HBRUSH>(host::GetStockObject(host::GRAY_BRUSH)));
  const host::COLORREF grey = Pixel(0, 0);
  DrawToolIcon(0, 0, kDefaultToolIcon);
  const std::string shown = Picture(0, 0, r.Width(), r.Height());
  EXPECT_NE(shown.find('@'), std::string::npos);
  EXPECT_EQ(shown.find('.'), std::string::npos) << "no paper is painted";
  EXPECT_EQ(Pixel(0, 0), grey);
}

TEST_F(BuiltinIconsTest, StateIconsAndTheBoxOfAnUnknownOne) {
  for (int n = 0; n < kStateIconCount; ++n) {
    SmallBitmapRef r(StateIconRecord(n));
    EXPECT_EQ(r.Width(), kStateIconSize);
    EXPECT_EQ(r.Height(), kStateIconSize);
    Clear();
    DrawStateIcon(10, 10, n);
    EXPECT_EQ(Picture(10, 10, 12, 12), RecordPicture(r.Rows(), 12, 12, r.RowBytes())) << n;
  }
  // Another number fills the box with the background colour.
  host::RECT all{0, 0, 64, 48};
  // On black the erased box can be told from its surroundings: it covers x 10 to 21, so the pixels
  // at 9 and 22 must still be black.
  host::FillRect(Port().dc, &all, static_cast<host::HBRUSH>(host::GetStockObject(host::BLACK_BRUSH)));
  DrawStateIcon(10, 10, 4);
  std::string erased;
  for (int i = 0; i < 12; ++i) erased += std::string(12, '.') + "\n";
  EXPECT_EQ(Picture(10, 10, 12, 12), erased);
  EXPECT_EQ(Pixel(9, 10), kIconBlack);
  EXPECT_EQ(Pixel(22, 10), kIconBlack);
}

TEST_F(BuiltinIconsTest, ArrowBoxesGrowTheirTriangleFromTheNamedSide) {
  struct Case {
    int kind, w, h;
    const char* picture;
  };
  // Where there is room the triangle has three lines of 3, 5 and 7 pixels, and a one-pixel line
  // through the middle fills the rest: at 7 by 8, kind 0 gives 3 triangle rows and 5 shaft rows.
  const Case cases[] = {
      {0, 7, 8,
       "..@@@..\n"
       ".@@@@@.\n"
       "@@@@@@@\n"
       "...@...\n"
       "...@...\n"
       "...@...\n"
       "...@...\n"
       "...@...\n"},
      {1, 7, 8,
       "...@...\n"
       "...@...\n"
       "...@...\n"
       "...@...\n"
       "...@...\n"
       "@@@@@@@\n"
       ".@@@@@.\n"
       "..@@@..\n"},
      {2, 8, 7,
       "..@.....\n"
       ".@@.....\n"
       "@@@.....\n"
       "@@@@@@@@\n"
       "@@@.....\n"
       ".@@.....\n"
       "..@.....\n"},
      {3, 8, 7,
       ".....@..\n"
       ".....@@.\n"
       ".....@@@\n"
       "@@@@@@@@\n"
       ".....@@@\n"
       ".....@@.\n"
       ".....@..\n"},
      // A short box: the triangle stops below h - 1 (one line of 3).
      {0, 7, 4,
       "..@@@..\n"
       "...@...\n"
       "...@...\n"
       "...@...\n"},
  };
  for (const Case& c : cases) {
    host::RECT all{0, 0, 64, 48};
    // The expected pictures hold '.' as well as '@', so the box has to paint its own white; grey
    // left inside would read as '?'.
    host::FillRect(Port().dc, &all, static_cast<host::HBRUSH>(host::GetStockObject(host::GRAY_BRUSH)));
    DrawArrowBox(4, 4, c.w, c.h, c.kind);
    EXPECT_EQ(Picture(4, 4, c.w, c.h), c.picture) << "kind " << c.kind;
  }
  Clear();
  DrawArrowBox(4, 4, 7, 5, 4);
  EXPECT_EQ(InkIn(0, 0, 64, 48), 0) << "kind 4 draws nothing";
}

}  // namespace
}  // namespace orvandel::testing
