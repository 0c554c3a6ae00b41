/*
 * Runs the mouse loop that drags an editor window's content, and holds the helpers for its
 * cursors, drag images and scaling. HandScroll saves the walk context, finds which axes have a
 * range to move in, then on each pass turns the mouse offset into a scroll distance, limits it to
 * the bar's range and scrolls. The drag image is drawn by inversion, so it has to be taken off the
 * screen before the content under it changes. The dragged window is published through
 * HandScrollScope for as long as HandScroll runs.
 */
#include "forms/hand_scroll.h"

#include <algorithm>
#include <cstdlib>

#include "forms/editor_frame.h"
#include "forms/form_tree.h"
#include "forms/scrolling.h"
#include "forms/walk_context.h"

#include "forms/mouse_input.h"
#include "host/gdi/bitmap.h"
#include "host/gdi/blit.h"
#include "host/gdi/dc.h"
#include "host/gdi/objects.h"
#include "host/user/window_calls.h"
#include "platform/cursors.h"
#include "platform/drawing_port.h"

namespace orvandel {

BitmapDesc& HandScrollImage(int which) {
  // Never destroyed (their bitmaps are host objects).
  static BitmapDesc* images = new BitmapDesc[3]{BitmapDesc{kHandImageHorizontal}, BitmapDesc{kHandImageVertical},
                                                BitmapDesc{kHandImageBoth}};
  // An index outside 0 to 2 gets the entry for both directions, so the lookup stays inside the
  // array.
  return images[which < 0 || which > 2 ? 2 : which];
}

int HandImageFor(bool horizontal, bool vertical) {
  if (horizontal && vertical) return 2;
  if (horizontal) return 0;
  if (vertical) return 1;
  return -1;
}

uint32_t HandCursorFor(int dx, int dy, bool horizontal, bool vertical) {
  const int ax = std::abs(dx), ay = std::abs(dy);
  if (ax == 0 && ay == 0) return kHandCursorFirst + static_cast<uint32_t>(std::max(HandImageFor(horizontal, vertical), 0));
  // With (10, 6) both tests hold, 10 < 12 and 6 < 20, giving 306; with (12, 6) the first fails and
  // the horizontal cursor 305 is used.
  const bool diagonal = ax != 0 && ay != 0 && ax < 2 * ay && ay < 2 * ax;
  if (diagonal) {
    if (dy < 0) return dx > 0 ? 304 : 310;
    return dx > 0 ? 306 : 308;
  }
  if (ax >= ay) return dx > 0 ? 305 : 309;
  return dy < 0 ? 303 : 307;
}

int HandScrollScale(int32_t total, int windowSize, int thumb, int margin) {
  // A total of 2000 in a window of 432 with thumb 16 and margin 16 leaves a space of 400 and a
  // scale of 1280, so 10 pixels of mouse scroll 50 units.
  const int space = windowSize - thumb - margin;
  if (space <= 0 || space >= total) return 256;
  return static_cast<int>(static_cast<int64_t>(total) * 256 / space);
}

void DrawDragImage(BitmapDesc* desc, int x, int y) {
  if (!desc || !Port().dc || !LoadBitmapDesc(desc)) return;
  host::HDC source = host::CreateCompatibleDC(Port().dc);
  host::HGDIOBJ old = host::SelectObject(source, desc->bitmap);
  host::BitBlt(Port().dc, x, y, desc->width, desc->height, source, 0, 0, 0x00990066);
  // GDI wants the original object selected back before the DC is deleted.
  host::SelectObject(source, old);
  host::DeleteDC(source);
}

namespace {

constexpr int kImageOffset = 14;
constexpr int kHorizontalMargin = 16;
constexpr int kVerticalMargin = 32;

// The movement an axis may still make from its position inside its bar's
// range (the range of the shared bar item, set for the window).
int32_t LimitToRange(int32_t delta, int32_t position, const SpecItem* bar) {
  const ValueHead* head = reinterpret_cast<const ValueHead*>(bar);
  // The sum is made in 64 bits so it cannot overflow, and the upper bound is raised to the minimum
  // because std::clamp needs ordered bounds. Position 90 with delta 30 in a range of 0 to 100
  // gives 10.
  const int64_t target = std::clamp<int64_t>(static_cast<int64_t>(position) + delta, head->minimum,
                                             std::max(head->minimum, head->maximum));
  return static_cast<int32_t>(target - position);
}

int32_t Scaled(int delta, int scale) { return static_cast<int32_t>(static_cast<int64_t>(delta) * scale / 256); }

}  // namespace

namespace {
EditorWindowPtr& HandScrolled() {
  static EditorWindowPtr window = 0;
  return window;
}
}  // namespace

EditorWindowPtr HandScrolledWindow() { return HandScrolled(); }
// The initialiser reads the outer window before the body overwrites it.
HandScrollScope::HandScrollScope(EditorWindowPtr window) : outer_(HandScrolled()) { HandScrolled() = window; }
HandScrollScope::~HandScrollScope() { HandScrolled() = outer_; }

void HandScroll() {
  EditorWindowPtr window = Walk().currentWindow;
  EditorFrameRef w(window);
  if (!w.IsRecord()) return;
  const HandScrollScope scrolling(window);
  WalkContext saved;
  SaveWalkContext(&saved);
  const uint32_t flags = w.FrameFlags();
  if (!(flags & kFrameHScrollBar)) w.SetHTotal(1);
  if (!(flags & kFrameVScrollBar)) w.SetVTotal(1);
  UpdateScrollRanges(window);
  const ValueHead* hBar = reinterpret_cast<const ValueHead*>(FrameHScrollBarItem());
  const ValueHead* vBar = reinterpret_cast<const ValueHead*>(FrameVScrollBarItem());
  const bool horizontal = (flags & kFrameHScrollBar) && hBar->maximum > hBar->minimum;
  const bool vertical = (flags & kFrameVScrollBar) && vBar->maximum > vBar->minimum;
  const int which = HandImageFor(horizontal, vertical);
  // With no axis to move there is no loop, but the walk context saved above still has to go back.
  if (which < 0) {
    RestoreWalkContext(saved);
    return;
  }
  BitmapDesc* image = &HandScrollImage(which);
  const InputState& in = Input();
  int startX = in.mouseX, startY = in.mouseY;
  const int pressX = startX, pressY = startY;
  bool imageShown = false;
  int imageX = 0, imageY = 0;
  auto removeImage = [&] {
    if (imageShown) DrawDragImage(image, imageX, imageY);
    imageShown = false;
  };
  auto showImage = [&](int x, int y) {
    imageX = x;
    imageY = y;
    DrawDragImage(image, x, y);
    imageShown = true;
  };
  const host::HWND captured = BeginWindowCapture(Port().window);
  SetCursorShape(kHandCursorFirst + static_cast<uint32_t>(which));
  bool movement = false, released = false;
  // A press, a move and a release end the loop at the release. A click without movement sets
  // released instead, and the loop goes on in slow mode until a button goes down again.
  for (;;) {
    const int buttons = MouseButtons();
    if (buttons == 0 && movement) break;
    if (buttons == 0) released = true;
    else if (released) break;  // the next press after a click without movement
    if (Port().window && !host::IsWindow(Port().window)) break;
    const int mx = in.mouseX, my = in.mouseY;
    // Movement is measured from the press point, which stays fixed while startX and startY
    // advance, and it counts only with a button down.
    if (mx != pressX || my != pressY) movement = movement || buttons != 0;
    const bool slow = !(buttons & kButtonLeft) || (in.modifiers & kModShift);
    int32_t dx = 0, dy = 0;
    if (slow) {
      if (!imageShown || imageX != mx - kImageOffset || imageY != my - kImageOffset) {
        removeImage();
        showImage(mx - kImageOffset, my - kImageOffset);
      }
      dx = (mx - startX) / 2;
      dy = (my - startY) / 2;
    } else {
      removeImage();
      dx = Scaled(mx - startX, HandScrollScale(w.HTotal(), w.Width(), w.HThumb(), kHorizontalMargin));
      dy = Scaled(my - startY, HandScrollScale(w.VTotal(), w.Height(), w.VThumb(), kVerticalMargin));
    }
    if (!horizontal) dx = 0;
    if (!vertical) dy = 0;
    dx = LimitToRange(dx, w.ScrollX(), FrameHScrollBarItem());
    dy = LimitToRange(dy, w.ScrollY(), FrameVScrollBarItem());
    SetCursorShape(HandCursorFor(dx, dy, horizontal, vertical));
    // Distances of 0 or 1 are not scrolled. In direct mode the start point then stays put, so
    // small mouse steps add up until they are large enough.
    if (std::abs(dx) > 1 || std::abs(dy) > 1) {
      const bool wasShown = imageShown;
      // Scrolling with the image on screen would move its inverted pixels, and the second drawing
      // would no longer erase them.
      removeImage();
      if (dx) ScrollHorzTo(1, dx, window);
      if (dy) ScrollVertTo(1, dy, window);
      if (wasShown) showImage(imageX, imageY);
      if (!slow) {
        startX = mx;
        startY = my;
      }
    }
  }
  EndMouseCapture(captured);
  removeImage();
  SetCursorShape(0);
  RestoreWalkContext(saved);
}

}  // namespace orvandel
