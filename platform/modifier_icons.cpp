/*
 * Keeps the icons as compile-time bit rows and draws them through the general bitmap call. Row
 * turns each line of character art into a word, kIcons picks the picture by number, and
 * DrawModifierIcon gets its rows from ModifierIconRows, so both share one range check.
 */
#include "platform/modifier_icons.h"

#include "host/gdi/gdi_types.h"
#include "platform/bitmap_drawing.h"

namespace orvandel {
namespace {

// One row of a picture written as ten characters, '#' for ink.
constexpr uint16_t Row(const char (&art)[kModifierIconPictureWidth + 1]) {
  // The parameter's array type takes only literals of exactly ten characters, so a mistyped row
  // does not compile.
  uint16_t bits = 0;
  // Column 0 lands in bit 15 and column 9 in bit 6: "#........#" gives 0x8000 | 0x0040 = 0x8040.
  // The low six bits stay 0.
  for (int i = 0; i < kModifierIconPictureWidth; ++i)
    if (art[i] == '#') bits = static_cast<uint16_t>(bits | (0x8000u >> i));
  return bits;
}

using IconRows = uint16_t[kModifierIconHeight];

// A mouse whose right button is pressed.
constexpr IconRows kRightButton = {
    Row("..######.."), Row(".#...####."), Row(".#...####."), Row(".#...####."),
    Row(".########."), Row(".#......#."), Row(".#......#."), Row(".#......#."),
    Row(".#......#."), Row("..#....#.."), Row("...####..."), Row(".........."),
};
// The key caps: a rounded frame with the key's sign.
constexpr IconRows kAlt = {
    Row(".########."), Row("#........#"), Row("#........#"), Row("#.##..##.#"),
    Row("#...#....#"), Row("#...#....#"), Row("#....#...#"), Row("#....#...#"),
    Row("#.....##.#"), Row("#........#"), Row("#........#"), Row(".########."),
};
constexpr IconRows kShift = {
    Row(".########."), Row("#........#"), Row("#...##...#"), Row("#..#..#..#"),
    Row("#.#....#.#"), Row("#.##..##.#"), Row("#..#..#..#"), Row("#..#..#..#"),
    Row("#..####..#"), Row("#........#"), Row("#........#"), Row(".########."),
};
constexpr IconRows kCtrl = {
    Row(".########."), Row("#........#"), Row("#........#"), Row("#...##...#"),
    Row("#..#..#..#"), Row("#.#....#.#"), Row("#........#"), Row("#........#"),
    Row("#........#"), Row("#........#"), Row("#........#"), Row(".########."),
};

// Indexed by the kModifierIcon constants, so the order must follow their values 0 to 3.
constexpr const uint16_t* kIcons[kModifierIconCount] = {kRightButton, kAlt, kShift, kCtrl};

}  // namespace

const uint16_t* ModifierIconRows(int icon) {
  if (icon < 0 || icon >= kModifierIconCount) return nullptr;
  return kIcons[icon];
}

void DrawModifierIcon(int x, int y, int icon) {
  const uint16_t* rows = ModifierIconRows(icon);
  if (!rows) return;
  DrawBitmap16(x, y, kModifierIconPictureWidth, kModifierIconHeight, rows, host::SRCCOPY);
}

}  // namespace orvandel
