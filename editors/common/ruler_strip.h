// The ruler strip's drawing above the content of the windows with a time
// axis: the background of the bar ruler and of a score staff's ruler.
// User-interface thread only.
#pragma once

#include <cstdint>

namespace orvandel {

// View byte 3 bit 0x10: the window has a white background.
inline constexpr uint8_t kView3WhiteBackground = 0x10;

// The second background texture aligned to the current window's scroll
// position, unless the window has a white background or skins are off;
// without a texture the box gets box style 5 (a white-background window
// its system window colour).
void DrawRulerBackground(int x, int y, int w, int h);

}  // namespace orvandel
