// The crosshair that follows the mouse while an outline is dragged, and
// the drag that answers how far the mouse moved.  The crosshair is
// inverted (XOR), so drawing it again takes it away.  User-interface
// thread only.
#pragma once

namespace orvandel {

// Crosshair modes: 0 forget the crosshair and give it a horizontal line,
// 128 forget it and give it none; 1 draw at (x, y) unless it stands there
// already; 2 and -1 take it away; any other mode moves it to (x, y).
inline constexpr int kCrosshairForget = 0;
inline constexpr int kCrosshairForgetVertical = 128;
inline constexpr int kCrosshairFollow = 1;
inline constexpr int kCrosshairErase = 2;
inline constexpr int kCrosshairReach = 10000;  // each line 20000 pixels long
void Crosshair(int x, int y, int mode);
// Where the crosshair stands (shown false: not drawn).
struct CrosshairPlace {
  bool shown = false;
  bool horizontal = true;
  int x = -32767, y = -32767;
};
const CrosshairPlace& CrosshairShown();

// The move cursor and a crosshair following the mouse from (x, y) while a
// button is held; on release the crosshair goes and the mouse's movement
// is the answer.
struct OutlineOffset {
  int dx = 0, dy = 0;
};
OutlineOffset DragOutlineOffset(int x, int y);

}  // namespace orvandel
