// Hand scrolling: dragging the content of an editor window by the
// hand-scroll button or the hand tool, with the direction cursors and the
// drag images.  User-interface thread only.
#pragma once

#include <cstdint>

#include "forms/bitmap_skins.h"
#include "platform/editor_window_record.h"

namespace orvandel {

// The 28 x 28 images (bitmap resources 300 horizontal, 301 vertical, 302
// both directions) and the cursors 300-310.
inline constexpr uint16_t kHandImageHorizontal = 300;
inline constexpr uint16_t kHandImageVertical = 301;
inline constexpr uint16_t kHandImageBoth = 302;
inline constexpr uint32_t kHandCursorFirst = 300;
BitmapDesc& HandScrollImage(int which);  // 0 horizontal, 1 vertical, 2 both

// The image for the axes that can move (0 horizontal, 1 vertical, 2 both,
// -1 none).
int HandImageFor(bool horizontal, bool vertical);
// The cursor for a movement: 300-302 idle (by the axes), 303 up, 304 up
// right, 305 right, 306 down right, 307 down, 308 down left, 309 left,
// 310 up left.  A diagonal when each axis moves less than twice the other.
uint32_t HandCursorFor(int dx, int dy, bool horizontal, bool vertical);
// The direct mode's scale of a mouse movement over the window to a scroll
// of the document: total / space when the space (window size - thumb - the
// margin) is positive and smaller than the total, else 1.  In 1/256.
int HandScrollScale(int32_t total, int windowSize, int thumb, int margin);

// Drags the current window's content: the hand-scroll button and clicks
// with the hand tool.  Slow mode (the left button not down, or Shift held):
// the image follows the mouse and the content scrolls by half the mouse's
// distance from the start point on every pass.  Direct mode: the start
// point follows the mouse and the movement is scaled so that a drag across
// the window moves through the whole document.  Movements stay inside the
// bars' ranges; the cursor shows their direction.  The loop ends when the
// button comes up after a movement, or, after a click without movement, at
// the next press.
void HandScroll();
// The window HandScroll is dragging (0 outside its loop): the song position
// line's follow leaves that window's scroll alone meanwhile.  The loop
// publishes its window through a scope (a nested one puts the outer back).
EditorWindowPtr HandScrolledWindow();
class HandScrollScope {
 public:
  explicit HandScrollScope(EditorWindowPtr window);
  ~HandScrollScope();
  HandScrollScope(const HandScrollScope&) = delete;
  HandScrollScope& operator=(const HandScrollScope&) = delete;

 private:
  EditorWindowPtr outer_;
};

// Draws the image at x, y with the inverse of source XOR destination, so
// that drawing it twice restores the screen.
void DrawDragImage(BitmapDesc* desc, int x, int y);

}  // namespace orvandel
