// Glyphs and pictures drawn as text: the resource compiler's records and
// bitmaps, and the program's resources made from them.
#include <gtest/gtest.h>

#include <string>

#include "host/gdi/bitmap.h"
#include "host/gdi/icon.h"
#include "host/gdi/objects.h"
#include "host/kernel/resources.h"
#include "tools/rescomp/glyph_art.h"
#include "tools/rescomp/picture_art.h"

namespace rescomp {
namespace {

// Feeds small text drawings to GlyphRecordFromArt and PictureFromArt and checks the produced
// bytes, then loads finished pictures through the host's resource calls. The little readers at the
// top take numbers out of the output string at fixed offsets, and ArtPixelOf builds on them to
// turn a packed bitmap back into colours. Both converters report failure by returning false with a
// message, and the refusal tests compare that message word for word. A change of wording, header
// layout or row padding therefore shows up here.
int ArtU16(const std::string& s, size_t at) {
  return static_cast<unsigned char>(s[at]) | static_cast<unsigned char>(s[at + 1]) << 8;
}
// The upper half is widened to unsigned before the shift, because shifting a value of 0x8000 or
// more by 16 would not fit in a signed int.
uint32_t ArtU32(const std::string& s, size_t at) {
  return static_cast<uint32_t>(ArtU16(s, at)) | static_cast<uint32_t>(ArtU16(s, at + 2)) << 16;
}
// Plain char may be signed, and without the cast a byte of 0xFF would be widened to a negative
// value.
unsigned ArtByte(const std::string& s, size_t at) { return static_cast<unsigned char>(s[at]); }

TEST(GlyphArt, AnIconRecordKeepsSizeAndInkAsClearBits) {
  std::string out, error;
  ASSERT_TRUE(GlyphRecordFromArt("# a glyph\nrecord icon\n@..................\n.@.................\n", out, error))
      << error;
  // 19 pixels wide: (19 + 15) / 8 = 4 bytes a row (already even).
  ASSERT_EQ(out.size(), kIconRecordHeader + 2 * 4);
  EXPECT_EQ(ArtU16(out, 0), 2);   // height
  EXPECT_EQ(ArtU16(out, 2), 19);  // width
  // Rows start right after the two sizes, at byte 4. Ink at x = 0 clears bit 7, so 0xFF becomes
  // 0x7F.
  EXPECT_EQ(ArtByte(out, 4), 0x7Fu) << "the ink pixel is the clear top bit";
  EXPECT_EQ(ArtByte(out, 5), 0xFFu);
  // The second row begins 4 bytes later, and its ink at x = 1 clears bit 6: 0xFF - 0x40 = 0xBF.
  EXPECT_EQ(ArtByte(out, 8), 0xBFu);
}

TEST(GlyphArt, ASmallRecordCarriesItsOffsetAndPadsRowsToWords) {
  std::string out, error;
  std::string art = "record small\noffset -2 3\n";
  // Nine pixels need 9 bits, which round up to one 16-bit word, so each of the five rows takes 2
  // bytes.
  for (int i = 0; i < 5; ++i) art += "@@@@@@@@@\n";
  ASSERT_TRUE(GlyphRecordFromArt(art, out, error)) << error;
  ASSERT_EQ(out.size(), kSmallRecordHeader + 5 * 2);
  EXPECT_EQ(ArtU16(out, 0), 5);
  EXPECT_EQ(ArtU16(out, 6), 9);
  // The offset is stored in 16 bits, so -2 reads back as 65534 until it is cast to a signed type.
  EXPECT_EQ(static_cast<int16_t>(ArtU16(out, 8)), -2);
  EXPECT_EQ(ArtU16(out, 10), 3);
  EXPECT_EQ(ArtByte(out, 12), 0x00u);
  EXPECT_EQ(ArtByte(out, 13), 0x7Fu) << "the ninth pixel is ink, the padding paper";
}

TEST(GlyphArt, RefusesWhatCannotBeARecord) {
  struct Bad {
    std::string art;
    const char* why;
  };
  // Well formed apart from its row count, so the refusal can come from the seven rows alone.
  const std::string seven = "record small\n" + std::string("@@\n@@\n@@\n@@\n@@\n@@\n@@\n");
  const Bad cases[] = {
      {"@@\n", "the glyph needs a record line"},
      {"record icon\n@@\n@@@\n", "line 3: every row must be as wide as the first"},
      {"record icon\n@x\n", "line 2: unknown pixel 'x'"},
      {"record icon\n", "the glyph has no rows"},
      {"record big\n@\n", "line 1: record needs icon or small"},
      {"record icon\noffset 1 1\n@\n", "an icon record has no offset"},
      {seven, "a small record of 7 rows would read as a cached bitmap"},
  };
  for (const Bad& c : cases) {
    std::string out, error;
    EXPECT_FALSE(GlyphRecordFromArt(c.art, out, error)) << c.art;
    EXPECT_EQ(error, c.why) << c.art;
  }
}

// The colour of a pixel of a packed 8- or 4-bit DIB made by PictureFromArt.
uint32_t ArtPixelOf(const std::string& dib, int x, int y) {
  const int width = static_cast<int>(ArtU32(dib, 4)), height = static_cast<int>(ArtU32(dib, 8));
  const int depth = ArtU16(dib, 14);
  const size_t colours = ArtU32(dib, 32);
  // Rows are padded to 32 bits: 20 pixels of 4 bits are 80 bits, (80 + 31) / 32 = 3 words, or 12
  // bytes.
  const size_t rowBytes = ((static_cast<size_t>(width) * static_cast<size_t>(depth) + 31) / 32) * 4;
  // Pixels follow the 40-byte header and the palette of 4 bytes a colour. Rows are stored bottom
  // up, so y = 0 is the last one.
  const size_t row = 40 + colours * 4 + static_cast<size_t>(height - 1 - y) * rowBytes;
  // The leftmost pixel sits in the highest bits of a byte. At depth 4 an even x takes the upper
  // half, and at depth 1 x = 9 is bit 6 of the second byte.
  unsigned index = depth == 8   ? ArtByte(dib, row + static_cast<size_t>(x))
                   : depth == 1 ? (ArtByte(dib, row + static_cast<size_t>(x) / 8) >> (7 - x % 8)) & 1
                                : (ArtByte(dib, row + static_cast<size_t>(x) / 2) >> (x % 2 ? 0 : 4)) & 0x0F;
  // A palette entry lies in memory as blue, green, red and a spare byte. Read as a little-endian
  // number it becomes 0xRRGGBB, so red 200 is 0xC80000.
  return ArtU32(dib, 40 + index * 4);
}

TEST(PictureArt, DrawsTheCommandsInOrderIntoAPackedBitmap) {
  const char* art =
      "size 20 10\n"
      "depth 4\n"
      "colour paper 255 255 255\n"
      "colour red 200 0 0\n"
      "colour blue 0 0 160\n"
      "background paper\n"
      "rect 2 1 3 2 red\n"
      "frame 10 0 10 10 blue 2\n"
      "rect 3 2 1 1 blue\n";
  std::string out, error;
  ASSERT_TRUE(PictureFromArt(art, false, out, error)) << error;
  EXPECT_EQ(ArtU32(out, 0), 40u);
  EXPECT_EQ(ArtU32(out, 4), 20u);
  EXPECT_EQ(ArtU32(out, 8), 10u);
  EXPECT_EQ(ArtU16(out, 14), 4);
  EXPECT_EQ(ArtU32(out, 32), 3u) << "only the colours used";
  EXPECT_EQ(out.size(), 40u + 3 * 4 + 10 * 12);
  EXPECT_EQ(ArtPixelOf(out, 0, 0), 0xFFFFFFu);
  EXPECT_EQ(ArtPixelOf(out, 2, 1), 0xC80000u);
  // The rectangle starts at (2, 1) and is 3 by 2, so (4, 2) is its last pixel and (5, 1) is
  // already paper.
  EXPECT_EQ(ArtPixelOf(out, 4, 2), 0xC80000u);
  EXPECT_EQ(ArtPixelOf(out, 3, 2), 0x0000A0u) << "a later command paints over an earlier one";
  EXPECT_EQ(ArtPixelOf(out, 5, 1), 0xFFFFFFu);
  EXPECT_EQ(ArtPixelOf(out, 11, 5), 0x0000A0u) << "the frame is two pixels thick";
  EXPECT_EQ(ArtPixelOf(out, 12, 5), 0xFFFFFFu);
  EXPECT_EQ(ArtPixelOf(out, 19, 9), 0x0000A0u);
}

// One bit a pixel: the masks of the skin pictures.
TEST(PictureArt, AOneBitPictureHoldsTwoColoursEightPixelsAByte) {
  const char* art =
      "size 10 2\n"
      "depth 1\n"
      "colour black 0 0 0\n"
      "colour white 255 255 255\n"
      "key # black\n"
      "key - white\n"
      "art 0 0 1\n"
      "#-#-#-#--#\n"
      "----------\n"
      "end\n";
  std::string out, error;
  ASSERT_TRUE(PictureFromArt(art, false, out, error)) << error;
  EXPECT_EQ(ArtU16(out, 14), 1);
  EXPECT_EQ(ArtU32(out, 32), 2u);
  // Ten bits a row take a full 4 bytes, so the size is 40 + 8 + 8 = 56.
  EXPECT_EQ(out.size(), 40u + 2 * 4 + 2 * 4) << "rows padded to 32 bits";
  for (int x = 0; x < 10; ++x) {
    // The pattern alternates up to x = 7, then has paper at 8 and ink at 9. Those last two lie in
    // the second byte and would show a wrong byte step.
    const bool ink = x == 9 || (x < 8 && x % 2 == 0);
    EXPECT_EQ(ArtPixelOf(out, x, 0), ink ? 0u : 0xFFFFFFu) << x;
    EXPECT_EQ(ArtPixelOf(out, x, 1), 0xFFFFFFu) << x;
  }
  // Each colour is also painted, because the palette holds just the colours used and three
  // declared names alone would not exceed the depth.
  std::string three = "size 3 1\ndepth 1\ncolour a 1 1 1\ncolour b 2 2 2\ncolour c 3 3 3\n"
                      "rect 0 0 1 1 a\nrect 1 0 1 1 b\nrect 2 0 1 1 c\n";
  EXPECT_FALSE(PictureFromArt(three, false, out, error));
  EXPECT_EQ(error, "the picture uses 3 colours, more than depth 1 holds");
}

TEST(PictureArt, TextUsesTheOwnFontAndTheSecondFormWhenAsked) {
  const std::string art =
      "size 12 7\n"
      "colour paper 255 255 255\n"
      "colour ink 0 0 0\n"
      "background paper\n"
      "text 0 0 1 ink \"I\" \"\xC3\xbc\"\n";  // second form: u with diaeresis
  std::string first, second, error;
  ASSERT_TRUE(PictureFromArt(art, false, first, error)) << error;
  ASSERT_TRUE(PictureFromArt(art, true, second, error)) << error;
  const uint8_t* glyphI = PictureFontGlyph('I');
  // The second text is a small u with diaeresis, U+00FC, given as two UTF-8 bytes. It is drawn
  // with the glyph at 0xDC, the capital letter, so the text is decoded and its case folded.
  const uint8_t* glyphU = PictureFontGlyph(0xDC);
  ASSERT_NE(glyphI, nullptr);
  ASSERT_NE(glyphU, nullptr);
  for (int y = 0; y < 7; ++y) {
    for (int x = 0; x < 5; ++x) {
      // A glyph row holds five pixels in its low bits, with 0x10 as the leftmost, so x = 4 tests
      // bit 0.
      EXPECT_EQ(ArtPixelOf(first, x, y), (glyphI[y] & (0x10 >> x)) ? 0u : 0xFFFFFFu) << x << "," << y;
      EXPECT_EQ(ArtPixelOf(second, x, y), (glyphU[y] & (0x10 >> x)) ? 0u : 0xFFFFFFu) << x << "," << y;
    }
  }
}

TEST(PictureArt, RefusesWhatCannotBeDrawn) {
  struct Bad {
    std::string art;
    const char* why;
  };
  std::string manyColours = "size 20 1\ndepth 4\n";
  // Seventeen colours that differ in red, from 0 to 160, each painted on its own pixel. That is
  // one more than the 16 that 4 bits can index.
  for (int i = 0; i < 17; ++i) {
    manyColours += "colour c" + std::to_string(i) + " " + std::to_string(i * 10) + " 0 0\n";
    manyColours += "rect " + std::to_string(i) + " 0 1 1 c" + std::to_string(i) + "\n";
  }
  const Bad cases[] = {
      {"rect 0 0 1 1 red\n", "line 1: size comes first"},
      {"size 2000 10\n", "line 1: usage: size W H (1 to 1024)"},
      {"size 10 10\nrect 0 0 5 5 nothing\n", "line 2: usage: rect X Y W H NAME"},
      {"size 10 10\ncolour ink 0 0 0\ntext 0 0 1 ink \"~\"\n", "line 3: the text has a character the font lacks"},
      {"size 10 10\ncolour ink 0 0 0\ntext 0 0 1 ink \"open\n", "line 3: a quote is not closed"},
      {"size 10 10\nart 0 0 1\n", "an art block has no end"},
      {"size 10 10\nwobble\n", "line 2: unknown command \"wobble\""},
      {manyColours, "the picture uses 17 colours, more than depth 4 holds"},
  };
  for (const Bad& c : cases) {
    std::string out, error;
    EXPECT_FALSE(PictureFromArt(c.art, false, out, error)) << c.art;
    // Faults found in a command name its line, while an unclosed art block or too many colours
    // concern the whole picture and have no line number.
    EXPECT_EQ(error, c.why) << c.art;
  }
}

TEST(PictureResources, TheSplashPictureAndTheUpgradePagesAreBitmaps) {
  struct Expected {
    int id, width, height;
  };
  const Expected pictures[] = {
      {101, 400, 394},  {6000, 592, 400}, {6001, 592, 400}, {6002, 592, 400}, {6003, 592, 400}, {6004, 592, 400},
      {6100, 592, 400}, {6101, 592, 400}, {6102, 592, 400}, {6103, 592, 400}, {6104, 592, 400},
  };
  for (const Expected& e : pictures) {
    host::HBITMAP bitmap = host::LoadBitmap(0, host::MAKEINTRESOURCE(static_cast<host::WORD>(e.id)));
    // Stops the test at a missing picture, since the size query below needs a valid handle.
    ASSERT_NE(bitmap, 0u) << e.id;
    host::BITMAP info{};
    host::GetObject(bitmap, sizeof info, &info);
    EXPECT_EQ(info.bmWidth, e.width) << e.id;
    EXPECT_EQ(info.bmHeight, e.height) << e.id;
    // The loaded bitmap belongs to the caller, so each round frees its own.
    host::DeleteObject(bitmap);
  }
  // Looks the resource up without loading it, so that an added picture with the id 6010 would fail
  // here.
  EXPECT_EQ(host::FindResource(0, host::ResName::Id(6010), host::RT_BITMAP), 0u)
      << "the order page has no picture";
}

}  // namespace
}  // namespace rescomp
