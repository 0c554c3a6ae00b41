// Colour pictures drawn as text: the resource compiler's bitmap and its
// errors.
#include <gtest/gtest.h>

#include <string>

#include "tools/rescomp/bitmap_art.h"

namespace rescomp {
namespace {

// Reads four bytes least significant first, so 28 00 00 00 gives 40. The step through unsigned
// char keeps a byte above 0x7F from being sign-extended over the higher ones. The caller keeps at
// + 3 inside the string.
uint32_t U32(const std::string& s, size_t at) {
  return static_cast<uint32_t>(static_cast<unsigned char>(s[at])) |
         static_cast<uint32_t>(static_cast<unsigned char>(s[at + 1])) << 8 |
         static_cast<uint32_t>(static_cast<unsigned char>(s[at + 2])) << 16 |
         static_cast<uint32_t>(static_cast<unsigned char>(s[at + 3])) << 24;
}
unsigned Byte(const std::string& s, size_t at) { return static_cast<unsigned char>(s[at]); }

TEST(BitmapArt, RowsBecomeA24BitBitmapBottomUpWithPaddedRows) {
  std::string out, error;
  // The comment, the blank line and the carriage return must leave no trace: only the last two
  // lines count as rows, both five pixels wide.
  ASSERT_TRUE(BitmapFromArt("# two rows\n= a FF0000\n= b 0000FF\n\nabbaa\r\nbbbbb\n", out, error)) << error;
  const size_t rowBytes = 16;  // 5 x 3 bytes padded to 4
  // 40 + 32 = 72 bytes: the header is followed directly by the rows, with no colour table and no
  // file header before it.
  ASSERT_EQ(out.size(), 40 + 2 * rowBytes);
  EXPECT_EQ(U32(out, 0), 40u);
  EXPECT_EQ(U32(out, 4), 5u);
  EXPECT_EQ(U32(out, 8), 2u);
  EXPECT_EQ(Byte(out, 14), 24u);
  EXPECT_EQ(U32(out, 20), 2 * rowBytes);
  // The first text row is stored last; pixels are blue, green, red.
  const size_t top = 40 + rowBytes;
  EXPECT_EQ(Byte(out, top + 2), 0xFFu) << "a: red";
  EXPECT_EQ(Byte(out, top + 0), 0x00u);
  EXPECT_EQ(Byte(out, top + 3), 0xFFu) << "b: blue";
  EXPECT_EQ(Byte(out, top + 5), 0x00u);
  EXPECT_EQ(Byte(out, 40 + 2), 0x00u) << "bottom row all blue";
  EXPECT_EQ(Byte(out, 40 + 0), 0xFFu);
}

TEST(BitmapArt, MistakesAreReported) {
  struct Case {
    std::string source, message;
  };
  const Case cases[] = {
      {"= a FF0000\naa\naaa\n", "line 3: every row must have 2 pixels"},
      {"= a FF0000\nab\n", "line 2: undefined pixel 'b'"},
      {"= a FF00\naa\n", "line 1: a colour reads \"= c RRGGBB\""},
      {"= a FF00GG\naa\n", "line 1: bad hex colour"},
      {"# nothing\n= a 000000\n", "no rows"},
  };
  for (const Case& c : cases) {
    std::string out, error;
    EXPECT_FALSE(BitmapFromArt(c.source, out, error)) << c.source;
    EXPECT_EQ(error, c.message) << c.source;
  }
}

}  // namespace
}  // namespace rescomp
