// The small pictures of the modifier keys that the key assignments show
// (the Key Commands window, the menus' key texts): the right mouse button,
// Alt, Shift and Ctrl, one-bit images of 10 x 12 pixels kept as data here,
// drawn 11 pixels apart.
// User-interface thread only.
#pragma once

#include <cstdint>

namespace orvandel {

inline constexpr int kModifierIconRightButton = 0;
inline constexpr int kModifierIconAlt = 1;
inline constexpr int kModifierIconShift = 2;
inline constexpr int kModifierIconCtrl = 3;
inline constexpr int kModifierIconCount = 4;
// The step from one icon to the next, and the height of an icon's row.
inline constexpr int kModifierIconWidth = 11;
inline constexpr int kModifierIconHeight = 12;
// The picture itself: the step less a blank column.
inline constexpr int kModifierIconPictureWidth = 10;

// The rows of an icon (kModifierIconHeight words, the leftmost pixel the
// word's highest bit, a set bit ink); null for another number.
const uint16_t* ModifierIconRows(int icon);

// Icon `icon` with its top-left corner at x, y: ink in the text colour on
// the background colour (SRCCOPY); nothing for another number.
void DrawModifierIcon(int x, int y, int icon);

}  // namespace orvandel
