// Window icons drawn as text: the resource compiler's image and directory,
// and the icons the window manager gives its windows.
#include <gtest/gtest.h>

#include <string>

#include "host/gdi/icon.h"
#include "host/user/messages.h"
#include "tests/platform/window_test_support.h"
#include "tools/rescomp/icon_art.h"

namespace rescomp {
namespace {

std::string Art(const std::string& firstRow, int rows = 32) {
  std::string text = "# a comment\n" + firstRow + "\n";
  for (int i = 1; i < rows; ++i) text += std::string(32, 'o') + "\n";
  return text;
}

uint32_t U32(const std::string& s, size_t at) {
  return static_cast<uint32_t>(static_cast<unsigned char>(s[at])) |
         static_cast<uint32_t>(static_cast<unsigned char>(s[at + 1])) << 8 |
         static_cast<uint32_t>(static_cast<unsigned char>(s[at + 2])) << 16 |
         static_cast<uint32_t>(static_cast<unsigned char>(s[at + 3])) << 24;
}

TEST(IconArt, PixelsBecomeColourRowsAndTheMaskBottomUp) {
  std::string out, error;
  ASSERT_TRUE(IconImageFromArt(Art(".Rb" + std::string(29, 'o')), out, error)) << error;
  ASSERT_EQ(out.size(), kIconImageBytes);
  EXPECT_EQ(U32(out, 0), 40u);
  EXPECT_EQ(U32(out, 4), 32u);
  EXPECT_EQ(U32(out, 8), 64u);
  EXPECT_EQ(out[14], 32);
  // The first text row is the last stored row.
  const size_t top = 40 + 31 * 32 * 4;
  EXPECT_EQ(static_cast<unsigned char>(out[top + 4 + 2]), 0xFF);  // red
  EXPECT_EQ(static_cast<unsigned char>(out[top + 4 + 0]), 0x00);
  EXPECT_EQ(static_cast<unsigned char>(out[top + 8 + 0]), 0x80);  // dark blue
  const size_t mask = 40 + 32 * 32 * 4;
  EXPECT_EQ(static_cast<unsigned char>(out[mask + 31 * 4]), 0x80) << "only the transparent pixel";
  EXPECT_EQ(static_cast<unsigned char>(out[mask]), 0x00);
}

TEST(IconArt, TheDirectoryNamesItsImage) {
  std::string out, error;
  ASSERT_TRUE(IconGroupFromArt(Art(std::string(32, 'X')), 1009, out, error)) << error;
  ASSERT_EQ(out.size(), kIconGroupBytes);
  EXPECT_EQ(out[2], 1);
  EXPECT_EQ(out[4], 1);
  EXPECT_EQ(out[6], 32);
  EXPECT_EQ(U32(out, 14), kIconImageBytes);
  EXPECT_EQ(static_cast<unsigned char>(out[18]) | static_cast<unsigned char>(out[19]) << 8, 1009);
}

TEST(IconArt, MistakesAreReported) {
  struct Case {
    std::string source, message;
  };
  const Case cases[] = {
      {Art(std::string(31, 'o')), "line 2: a row must have 32 pixels"},
      {Art("?" + std::string(31, 'o')), "line 2: unknown pixel '?'"},
      {Art(std::string(32, 'o'), 30), "expected 32 rows, found 30"},
  };
  for (const Case& c : cases) {
    std::string out, error;
    EXPECT_FALSE(IconImageFromArt(c.source, out, error));
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace rescomp

namespace orvandel {
namespace {

class WindowIconTest : public testing::WindowFixture {};

// The colour at the icon's pixel (x, y), 0x00RRGGBB.
uint32_t IconPixel(host::HWND hwnd, int x, int y) {
  auto icon = static_cast<host::HICON>(host::SendMessageA(hwnd, host::WM_GETICON, 1, 0));
  host::IconImage image;
  if (!icon || !host::GetIconImage(icon, &image) || !image.color.Contains(x, y)) return 0xFFFFFFFF;
  return image.color.At(x, y) & 0xFFFFFF;
}

TEST_F(WindowIconTest, DocumentWindowsShowTheirClassIconAndFloatingWindowsTheirOwn) {
  WindowRecord* arrange = Plain(0x20080008, 9);
  WindowRecord* keyboard = Plain(0x20080008, 31, 40, 40);
  WindowRecord* floating = Plain(0x001F0800, 9, 10, 500);
  ASSERT_TRUE(arrange && keyboard && floating);
  // The art: a blue caption on every document icon; the arrange's first
  // track has a green region, the keyboard's keys are black and white; the
  // floating icon is a grey tool window with a red button.
  EXPECT_EQ(IconPixel(arrange->window, 10, 5), 0x000080u);
  EXPECT_EQ(IconPixel(arrange->window, 12, 10), 0x008000u);
  EXPECT_EQ(IconPixel(keyboard->window, 10, 5), 0x000080u);
  EXPECT_EQ(IconPixel(keyboard->window, 5, 25), 0x000000u);
  EXPECT_EQ(IconPixel(floating->window, 6, 15), 0xFF0000u);
  EXPECT_EQ(IconPixel(floating->window, 20, 23), 0xC0C0C0u);
  // A class without art keeps the class's default icon.
  WindowRecord* other = Plain(0x20080008, 40, 60, 60);
  ASSERT_NE(other, nullptr);
  EXPECT_NE(IconPixel(other->window, 10, 5), 0x000080u);
}

}  // namespace
}  // namespace orvandel
