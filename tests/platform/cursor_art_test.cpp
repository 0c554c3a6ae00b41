// Cursor records drawn as text, as the resource compiler reads them.
#include <gtest/gtest.h>

#include <string>

#include "tools/rescomp/cursor_art.h"

namespace rescomp {
namespace {

std::string Art(const std::string& firstRow, int rows = 32, const std::string& header = "hotspot 3 5\n") {
  std::string text = "# a comment\n" + header + firstRow + "\n";
  for (int i = 1; i < rows; ++i) text += std::string(32, '.') + "\n";
  return text;
}

// X is black, o white and a dot transparent, with the leftmost pixel in the highest bit. The first
// plane has a 1 for transparent, so "Xo......" gives 00111111, or 0x3F; the second has a 1 for
// white, giving 0x40. The planes follow 4 bytes of hot spot and take 128 bytes each, 4 for a row.
TEST(CursorArt, PixelsBecomeTheTwoPlanes) {
  std::string out, error;
  ASSERT_TRUE(CursorRecordFromArt(Art("Xo" + std::string(30, '.')), out, error)) << error;
  ASSERT_EQ(out.size(), kCursorRecordBytes);
  EXPECT_EQ(out[0], 3);
  EXPECT_EQ(out[2], 5);
  EXPECT_EQ(static_cast<unsigned char>(out[4]), 0x3F) << "black and white pixels are opaque";
  EXPECT_EQ(static_cast<unsigned char>(out[4 + 128]), 0x40) << "only the white pixel in the second plane";
  EXPECT_EQ(static_cast<unsigned char>(out[5]), 0xFF);
  EXPECT_EQ(static_cast<unsigned char>(out[4 + 128 + 1]), 0x00);
}

TEST(CursorArt, MistakesAreReported) {
  struct Case {
    std::string source, message;
  };
  const Case cases[] = {
      {Art(std::string(31, '.')), "line 3: a row must have 32 pixels"},
      {Art("?" + std::string(31, '.')), "line 3: pixels are"},
      {Art(std::string(32, '.'), 31), "expected 32 rows, found 31"},
      {Art(std::string(32, '.'), 32, "hotspot 40 1\n"), "line 2: hotspot needs two numbers"},
      {Art(std::string(32, '.'), 32, ""), "no hotspot line"},
  };
  for (const Case& c : cases) {
    std::string out, error;
    EXPECT_FALSE(CursorRecordFromArt(c.source, out, error)) << c.message;
    // A case holds only part of the message, so the text around it may vary.
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
}


// Without the cast a signed char of 0xFF would turn into a huge unsigned number.
unsigned Byte(const std::string& s, size_t at) { return static_cast<unsigned char>(s[at]); }
// Low byte first. For a 32-bit field this reads just the lower half, enough for the small values
// here.
unsigned Word(const std::string& s, size_t at) { return Byte(s, at) | Byte(s, at + 1) << 8; }

// Layout: 4 bytes of hot spot, a 40-byte bitmap header, two 4-byte colours from 44, the colour
// plane from 52 and the mask from 180. Rows are stored from the bottom, so art row r starts at (31
// - r) * 4 in its plane.
TEST(CursorArt, TheSystemCursorImageHoldsTheSamePixelsBottomUp) {
  // Row 0: black, white, then transparent; row 31: one white pixel at 31.
  std::string text = "hotspot 7 9\nXo" + std::string(30, '.') + "\n";
  for (int i = 1; i < 31; ++i) text += std::string(32, '.') + "\n";
  text += std::string(31, '.') + "o\n";
  std::string out, error;
  ASSERT_TRUE(CursorImageFromArt(text, out, error)) << error;
  ASSERT_EQ(out.size(), kCursorImageBytes);
  EXPECT_EQ(Word(out, 0), 7u);
  EXPECT_EQ(Word(out, 2), 9u);
  EXPECT_EQ(Word(out, 4), 40u) << "header size";
  EXPECT_EQ(Word(out, 8), 32u) << "width";
  EXPECT_EQ(Word(out, 12), 64u) << "both planes high";
  EXPECT_EQ(Word(out, 18), 1u) << "one bit";
  EXPECT_EQ(Byte(out, 44 + 4), 0xFFu) << "colour 1 is white";
  EXPECT_EQ(Byte(out, 44), 0u) << "colour 0 is black";
  const size_t colour = 52, mask = 52 + 128;
  // The art's top row is the image's last row.
  EXPECT_EQ(Byte(out, colour + 31 * 4), 0x40u) << "only the white pixel is colour 1";
  EXPECT_EQ(Byte(out, mask + 31 * 4), 0x3Fu) << "black and white are opaque";
  EXPECT_EQ(Byte(out, mask + 31 * 4 + 1), 0xFFu);
  // Pixel 31 is the lowest bit of the row's fourth byte: 0x01 in the colour plane, and a cleared
  // bit, 0xFE, in the mask.
  EXPECT_EQ(Byte(out, colour + 3), 0x01u) << "the art's last row comes first";
  EXPECT_EQ(Byte(out, mask + 3), 0xFEu);
}

// Three header words come first, then one entry from byte 6 with the image's size at 14 and its
// number at 18. Size and number must agree with the image resource, or the cursor can't be loaded
// through its group.
TEST(CursorArt, TheDirectoryNamesItsImage) {
  std::string text = "hotspot 0 0\n";
  for (int i = 0; i < 32; ++i) text += std::string(32, '.') + "\n";
  std::string out, error;
  ASSERT_TRUE(CursorGroupFromArt(text, 305, out, error)) << error;
  ASSERT_EQ(out.size(), kCursorGroupBytes);
  EXPECT_EQ(Word(out, 2), 2u) << "cursors";
  EXPECT_EQ(Word(out, 4), 1u);
  EXPECT_EQ(Word(out, 6), 32u);
  EXPECT_EQ(Word(out, 12), 1u) << "bits per pixel";
  EXPECT_EQ(Word(out, 14), kCursorImageBytes);
  EXPECT_EQ(Word(out, 18), 305u);
  // Bad art makes neither resource.
  EXPECT_FALSE(CursorGroupFromArt("hotspot 0 0\n", 305, out, error));
  EXPECT_FALSE(CursorImageFromArt("hotspot 0 0\n", out, error));
  EXPECT_NE(error.find("expected 32 rows"), std::string::npos) << error;
}

}  // namespace
}  // namespace rescomp
