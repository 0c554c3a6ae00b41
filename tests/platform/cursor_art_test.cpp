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
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace rescomp
