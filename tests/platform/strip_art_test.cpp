// Strips of one-bit images drawn as text: the resource compiler's strip
// records, and the program's strips made from them.
#include "tools/rescomp/strip_art.h"

#include <gtest/gtest.h>

#include <string>

#include "host/kernel/resources.h"

namespace rescomp {
namespace {

// Checks strip records byte by byte, first those compiled from text drawings and then the ones
// stored in the program's resources. A record opens with four 16-bit numbers, low byte first:
// image count, width, height and bytes per row. The rows of the images follow from byte 8,
// leftmost pixel in the highest bit. Sources with mistakes must fail with an exact message.
int StripU16(const std::string& s, size_t at) {
  return static_cast<unsigned char>(s[at]) | static_cast<unsigned char>(s[at + 1]) << 8;
}
// Without the cast a signed char of 0xFF would widen to 0xFFFFFFFF and miss the expected value.
unsigned StripByte(const std::string& s, size_t at) { return static_cast<unsigned char>(s[at]); }

TEST(StripArt, ImagesFollowTheHeaderWithInkAsClearBits) {
  std::string out, error;
  const char* art =
      "# two images\n"
      "size 10 2 pad 16\n"
      "image first\n"
      "@.........\n"
      ".........@\n"
      "\n"
      "image second\n"
      "@@@@@@@@@@\n"
      "..........\n";
  ASSERT_TRUE(StripFromArt(art, out, error)) << error;
  EXPECT_EQ(StripU16(out, 0), 2);
  EXPECT_EQ(StripU16(out, 2), 10);
  EXPECT_EQ(StripU16(out, 4), 2);
  EXPECT_EQ(StripU16(out, 6), 2) << "10 pixels padded to 16 bits";
  ASSERT_EQ(out.size(), kStripHeader + 2 * 2 * 2);
  // Ink at pixel 0 clears bit 7 of the first byte; the rest of the row, padding included, stays
  // set.
  EXPECT_EQ(StripByte(out, 8), 0x7Fu);
  EXPECT_EQ(StripByte(out, 9), 0xFFu);
  EXPECT_EQ(StripByte(out, 10), 0xFFu);
  EXPECT_EQ(StripByte(out, 11), 0xBFu) << "pixel 9: bit 6 of the second byte";
  EXPECT_EQ(StripByte(out, 12), 0x00u);
  // Ten inked pixels clear all of byte 12 and the top two bits here; the six padding bits stay 1,
  // which gives 0x3F.
  EXPECT_EQ(StripByte(out, 13), 0x3Fu);
  EXPECT_EQ(StripByte(out, 14), 0xFFu);
  // Padding to 32 bits.
  ASSERT_TRUE(StripFromArt("size 25 1 pad 32\nimage\n@@@@@@@@@@@@@@@@@@@@@@@@@\n", out, error)) << error;
  EXPECT_EQ(StripU16(out, 6), 4);
  // Byte 11 is the fourth byte of the row and holds pixel 24 in bit 7, followed by seven padding
  // bits.
  EXPECT_EQ(StripByte(out, 11), 0x7Fu);
}

TEST(StripArt, BadSourcesAreRefusedWithTheirLine) {
  struct Case {
    const char* art;
    const char* error;
  };
  // A fault is reported at the line where it shows, so a short image is noticed at the next image
  // line. The last two cases show only at the end of the source and carry no line number.
  const Case cases[] = {
      {"image\n@\n", "line 1: size comes before the first image"},
      {"size 2 1 pad 12\n", "line 1: size needs W H pad P (sides 1 to 64, P 8, 16 or 32)"},
      {"size 65 1 pad 8\n", "line 1: size needs W H pad P (sides 1 to 64, P 8, 16 or 32)"},
      {"size 2 1 pad 8\nsize 2 1 pad 8\n", "line 2: size comes once"},
      {"size 2 1 pad 8\n@.\n", "line 2: a row before the first image"},
      {"size 2 1 pad 8\nimage\n@x\n", "line 3: unknown pixel 'x'"},
      {"size 2 1 pad 8\nimage\n@..\n", "line 3: a row must be 2 pixels wide"},
      {"size 2 1 pad 8\nimage\n@.\n.@\n", "line 4: more than 1 rows in an image"},
      {"size 2 2 pad 8\nimage\n@.\nimage\n", "line 4: the image before has 1 rows, not 2"},
      {"size 2 2 pad 8\nimage\n@.\n", "the last image is not complete"},
      {"size 2 2 pad 8\n", "the strip has no images"},
  };
  for (const Case& c : cases) {
    std::string out, error;
    EXPECT_FALSE(StripFromArt(c.art, out, error)) << c.art;
    EXPECT_EQ(error, c.error) << c.art;
  }
}

TEST(StripArt, TheProgramsSmallIconStripsHaveTheirLengths) {
  // Images per strip, indexed by the strip's resource id, which starts at 0.
  const int lengths[] = {1, 10, 17, 15, 14, 14, 13, 14, 17, 14, 17, 15, 14, 20, 18, 15, 16, 24, 20, 21};
  for (int strip = 0; strip < 20; ++strip) {
    host::HRSRC found =
        host::FindResource(0, host::ResName::Id(static_cast<host::WORD>(strip)), host::ResName("SMALLICONS"));
    ASSERT_TRUE(found) << strip;
    const uint8_t* data = host::LockResource(host::LoadResource(0, found));
    // Built with an explicit size, because the image bytes may contain zeros that would end a C
    // string early.
    const std::string bytes(reinterpret_cast<const char*>(data), host::SizeofResource(0, found));
    EXPECT_EQ(StripU16(bytes, 0), lengths[strip]) << strip;
    EXPECT_EQ(StripU16(bytes, 2), 25);
    EXPECT_EQ(StripU16(bytes, 4), 16);
    // A row of 25 pixels padded to 32 bits takes 4 bytes, and 16 rows make 64 bytes per image.
    EXPECT_EQ(bytes.size(), kStripHeader + 64u * static_cast<size_t>(lengths[strip]));
  }
}

}  // namespace
}  // namespace rescomp
