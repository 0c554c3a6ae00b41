/*
 * Keeps one frame record per window and draws it by inversion, so the same call puts it on and
 * takes it off. The sign of the width carries the state: setting stores it negated, and showing
 * and hiding each invert only from the opposite sign and then flip it, so repeated calls do
 * nothing.
 */
#include "score/edit/hover_frame.h"

#include "forms/frame_parts.h"
#include "forms/walk_context.h"
#include "platform/drawing_primitives.h"
#include "platform/window_native_state.h"
#include "score/layout/score_window_data.h"

namespace orvandel {

namespace {

// The frame the window keeps.
struct ScoreHoverFrameState {
  HoverFrame frame;
};

HoverFrame* HoverFrameRecordOf(EditorWindowPtr window) {
  WindowNativeState* native = window ? NativeStateOf(window) : nullptr;
  return native ? &native->Part<ScoreHoverFrameState>().frame : nullptr;
}

// Inverts the frame's box in the content of the window being drawn.
HoverFrame hoverInverted;
// Turns document coordinates back into window pixels: x 30 set at scroll 100 is kept as 130 and
// drawn at 10 once the scroll is 120.
void InvertHoverIn(EditorWindowPtr window, int x, int y, SpecItem*) {
  EditorWindowRef w(window);
  InvertBox(x + hoverInverted.x - w.ScrollX(), y + hoverInverted.y - w.ScrollY(), hoverInverted.width, hoverInverted.height);
}
void InvertHover(EditorWindowPtr window, const HoverFrame& f) {
  if (f.width == 0 || f.height <= 0) return;
  // The drawing callback has no parameter for the box, so it is handed over here, with its width
  // made positive.
  hoverInverted = f;
  if (hoverInverted.width < 0) hoverInverted.width = -hoverInverted.width;
  // Drawing needs this window as the walk's current one; the caller may be inside a walk of its
  // own, so its context is put back afterwards.
  WalkContext saved;
  SaveWalkContext(&saved);
  Walk().currentWindow = window;
  DrawWindowContents(InvertHoverIn, nullptr);
  RestoreWalkContext(saved);
}

}  // namespace

HoverFrame HoverFrameOf(EditorWindowPtr window) {
  const HoverFrame* f = HoverFrameRecordOf(window);
  return f ? *f : HoverFrame{};
}

void SetHoverFrame(int x, int y, int w, int h) {
  // The window being walked (a click routine's), else the score window
  // readied last.
  const EditorWindowPtr window = Walk().currentWindow ? Walk().currentWindow : CurrentScoreWindow();
  HoverFrame* f = HoverFrameRecordOf(window);
  if (!f) return;
  EditorWindowRef ew(window);
  // Overwrites the box without inverting it, so a shown frame has to be hidden before this.
  f->x = x + ew.ScrollX();
  f->y = y + ew.ScrollY();
  f->width = -w;
  f->height = h;
  f->hoveredEvent = -1;
}

void ShowHoverFrame(EditorWindowPtr window) {
  HoverFrame* f = HoverFrameRecordOf(window);
  if (!f || f->width >= 0) return;
  InvertHover(window, *f);
  f->width = -f->width;
}

void HideHoverFrame(EditorWindowPtr window) {
  HoverFrame* f = HoverFrameRecordOf(window);
  if (!f || f->width <= 0) return;
  InvertHover(window, *f);
  f->width = -f->width;
}

void ClearHoverFrame(EditorWindowPtr window) {
  // Must come before the width is zeroed, since at 0 hiding returns early and the inverted pixels
  // would stay.
  HideHoverFrame(window);
  if (HoverFrame* f = HoverFrameRecordOf(window)) f->width = 0;
}

void SetHoveredEvent(EditorWindowPtr window, int32_t event) {
  if (HoverFrame* f = HoverFrameRecordOf(window)) f->hoveredEvent = event;
}

}  // namespace orvandel
