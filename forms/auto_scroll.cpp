/*
 * Scrolls the current window's content while the mouse lies beyond it, faster the further out it
 * is. NeedAutoScroll compares the mouse with the content box and leaves the passed edge of each
 * axis in the shared state; AutoScrollStep turns those edges into scroll steps and sets the tick
 * before which NeedAutoScroll answers 0. Step only after a non-zero answer, because the early
 * returns of NeedAutoScroll leave older edges standing.
 */
#include "forms/auto_scroll.h"

#include <algorithm>
#include <cstdlib>

#include "forms/editor_frame.h"
#include "forms/form_layer_hooks.h"
#include "forms/frame_editor_calls.h"
#include "forms/mouse_input.h"
#include "forms/scrolling.h"
#include "forms/walk_context.h"
#include "platform/tick_clock.h"

namespace orvandel {

AutoScrollState& AutoScroll() {
  static AutoScrollState state;
  return state;
}

void ResetAutoScroll() {
  AutoScrollState& s = AutoScroll();
  s.direction = -1;
  s.nextTick = 0;
  s.edgeX = s.edgeY = 0;
}

// Up to 4 pixels out the step stays 1 and the wait shrinks: 96, 24, 16, 8 ticks for distances 1 to
// 4. Beyond that the wait stays 8 and the step grows: 2 pixels at distance 5, 25 at distance 12 (k
// = 8, 8 * 3 + 1). Distance 0 counts as 1.
int AutoScrollSpeed(int distance, int* ticks) {
  const int sign = distance < 0 ? -1 : 1;
  const int n = std::max(std::abs(distance), 1);
  if (n <= 4) {
    if (ticks) *ticks = 96 / (n * (n / 2 + 1));
    return sign;
  }
  if (ticks) *ticks = 8;
  const int k = n - 4;
  return sign * (k * (k / 4 + 1) + 1);
}

int NeedAutoScroll(uint16_t flags) {
  AutoScrollState& s = AutoScroll();
  const InputState& in = Input();
  if (s.direction == -1 && in.moved != 0) {
    s.nextTick = 0;
    return 0;
  }
  if (TickCount() < s.nextTick) return 0;
  EditorWindowPtr window = Walk().currentWindow;
  EditorFrameRef w(window);
  if (!w.IsRecord()) return 0;
  if (window != ScrollRangeWindow()) UpdateScrollRanges(window);
  const ScrollRanges r = ComputeScrollRanges(window);
  // The pane counts only in a split window: in a window of one pane the
  // pane state can only be one another drawing left behind (another
  // window's, or this one's at an earlier size), which would put the edge
  // inside the content and scroll under a mouse that never left it.
  FrameRect box;
  GetContentRect(window, &box, w.Split() ? kContentPane : 0);
  // Without force, a mouse more than 32 pixels outside the window does not scroll; a scroll
  // already under way lifts that limit.
  const bool forced = (flags & ~(kAutoScrollNoHorizontal | kAutoScrollNoVertical)) != 0 || s.direction > 0;
  const int mx = in.mouseX, my = in.mouseY;
  const int left = w.BoxX(), right = w.BoxX() + w.Width(), top = w.BoxY(), bottom = w.BoxY() + w.Height();
  const bool hLifted = ScrollLimitMode() > 15;
  const bool vLifted = ScrollLimitMode() != 0;
  int result = 0;
  s.edgeX = s.edgeY = 0;
  if (!(flags & kAutoScrollNoHorizontal)) {
    if (mx < box.x && (forced || mx >= left - 32) && (w.ScrollX() > r.hMin || hLifted)) {
      result = 1;
      s.edgeX = box.x;
    } else if (mx >= box.x + box.w && (forced || mx < right + 32) && (w.ScrollX() < r.hMax || hLifted)) {
      result = 2;
      s.edgeX = box.x + box.w - 1;
    }
  }
  if (!(flags & kAutoScrollNoVertical)) {
    if (my < box.y && (forced || my >= top - 32) && (w.ScrollY() > r.vMin || vLifted)) {
      if (!result) result = 3;
      // At least 1, since an edge of 0 means that this axis does not scroll.
      s.edgeY = std::max(box.y, 1);
    } else if (my >= box.y + box.h && (forced || my < bottom + 32) && (w.ScrollY() < r.vMax || vLifted)) {
      // A horizontal direction keeps precedence in the answer, but both edges are recorded, so a
      // diagonal drag scrolls both axes.
      if (!result) result = 4;
      s.edgeY = box.y + box.h - 1;
    }
  }
  if (result) s.direction = static_cast<int8_t>(result);
  return result;
}

bool AutoScrollStep() {
  AutoScrollState& s = AutoScroll();
  EditorWindowPtr window = Walk().currentWindow;
  EditorFrameRef w(window);
  s.movedX = s.movedY = 0;
  if (!w.IsRecord()) return false;
  const InputState& in = Input();
  int wait = 8;
  if (s.edgeX) {
    int ticks = 8;
    const int step = AutoScrollSpeed(in.mouseX - s.edgeX, &ticks);
    wait = std::min(wait, ticks);
    const int32_t before = w.ScrollX();
    ScrollHorzTo(1, step, window);
    s.movedX = w.ScrollX() - before;
    if (!s.catchSuppressed) FormLayerHooksTable().catchOffForTimeWindow(window);
  }
  if (s.edgeY) {
    int ticks = 8;
    const int step = AutoScrollSpeed(in.mouseY - s.edgeY, &ticks);
    wait = s.edgeX ? std::min(wait, ticks) : ticks;
    const int32_t before = w.ScrollY();
    ScrollVertTo(1, step, window);
    s.movedY = w.ScrollY() - before;
  }
  // The horizontal branch capped the wait at 8. A horizontal scroll alone gets its full wait back,
  // such as 24 ticks at 2 pixels.
  if (s.edgeX && !s.edgeY) {
    int ticks = 8;
    AutoScrollSpeed(in.mouseX - s.edgeX, &ticks);
    wait = ticks;
  }
  s.nextTick = TickCount() + static_cast<uint32_t>(wait);
  return s.movedX != 0 || s.movedY != 0;
}

}  // namespace orvandel
