/*
 * Draws a crosshair by inverting screen pixels and runs the mouse loop of an outline drag around
 * it. One static place records what is on the screen, and since a second inversion at that same
 * place is what removes the lines, it must change together with the drawing.
 */
#include "editors/arrange/outline_drag.h"

#include "forms/mouse_input.h"
#include "platform/cursors.h"
#include "platform/drawing_primitives.h"
#include "song/change_queue.h"

namespace orvandel {

namespace {
constexpr int kForgotten = -32767;
constexpr int kModeLowBits = 0x7F;

CrosshairPlace& Place() {
  static CrosshairPlace place;
  return place;
}

void InvertCrosshair(const CrosshairPlace& p) {
  InvertBox(p.x, p.y - kCrosshairReach, 1, 2 * kCrosshairReach);
  if (p.horizontal) InvertBox(p.x - kCrosshairReach, p.y, 2 * kCrosshairReach, 1);
}
}  // namespace

const CrosshairPlace& CrosshairShown() { return Place(); }

void Crosshair(int x, int y, int mode) {
  CrosshairPlace& p = Place();
  // Modes 0 and 128 only reset the record and invert nothing, so lines still on the screen would
  // stay there.
  if ((mode & kModeLowBits) == 0) {
    p = CrosshairPlace{};
    p.x = p.y = kForgotten;
    p.horizontal = mode == kCrosshairForget;
    return;
  }
  if (mode == kCrosshairFollow && p.shown && p.x == x && p.y == y) return;
  if (p.shown) {
    InvertCrosshair(p);
    p.shown = false;
  }
  if (mode == -1 || mode == kCrosshairErase) return;
  p.x = x;
  p.y = y;
  p.shown = true;
  InvertCrosshair(p);
}

OutlineOffset DragOutlineOffset(int x, int y) {
  SetCursorShape(kCursorMove);
  Crosshair(0, 0, kCrosshairForget);
  const InputState& in = Input();
  int mx = x, my = y;
  Crosshair(mx, my, kCrosshairFollow);
  while (MouseButtons() != 0) {
    mx = in.mouseX;
    my = in.mouseY;
    Crosshair(mx, my, kCrosshairFollow);
    uperiodic();
  }
  // Read again after the release, as the mouse may have moved since the last pass.
  mx = in.mouseX;
  my = in.mouseY;
  Crosshair(0, 0, kCrosshairErase);
  SetCursorShape(kCursorArrow);
  return OutlineOffset{mx - x, my - y};
}

}  // namespace orvandel
