/*
 * Drags a focus rectangle between the point of a click and the mouse for as long as a button is
 * held. TrackRubberBand runs the whole drag in its own loop and keeps the band in the one shared
 * state, which the other functions move, stretch and draw. Drawing inverts pixels, so a second
 * draw of the same rectangle erases it, and the loop pairs its draws accordingly. The optional
 * routine is called after changes, and the state's result is the answer.
 */
#include "forms/rubber_band.h"

#include <algorithm>

#include "forms/auto_scroll.h"
#include "forms/form_layer_hooks.h"
#include "forms/frame_editor_calls.h"
#include "forms/mouse_input.h"
#include "forms/mouse_tracking.h"
#include "forms/walk_context.h"
#include "host/gdi/shapes.h"
#include "platform/drawing_port.h"
#include "platform/editor_window_record.h"
#include "song/change_queue.h"

namespace orvandel {

RubberBandState& RubberBand() {
  static RubberBandState state;
  return state;
}

// Content scrolled right by 10 carries a point at x 50 to x 40. The start point moves too, so the
// band stays anchored to the content where the drag began.
void MoveRubberBandPoints(int scrolledX, int scrolledY) {
  RubberBandState& b = RubberBand();
  BandPoint* points[7] = {&b.current.topLeft, &b.current.bottomRight, &b.previous.topLeft, &b.previous.bottomRight,
                          &b.scratch.topLeft, &b.scratch.bottomRight, &b.start};
  for (BandPoint* p : points) {
    p->x = static_cast<int16_t>(p->x - scrolledX);
    p->y = static_cast<int16_t>(p->y - scrolledY);
  }
}

// Sorts the corners so that the mouse may go to any side of the start: start (50, 50) and mouse
// (20, 80) give (20, 50) to (50, 80).
void SpanRubberBand(int mouseX, int mouseY) {
  RubberBandState& b = RubberBand();
  b.current.topLeft = BandPoint{static_cast<int16_t>(std::min<int>(b.start.x, mouseX)),
                                static_cast<int16_t>(std::min<int>(b.start.y, mouseY))};
  b.current.bottomRight = BandPoint{static_cast<int16_t>(std::max<int>(b.start.x, mouseX)),
                                    static_cast<int16_t>(std::max<int>(b.start.y, mouseY))};
}

namespace {

void DrawBandRect(const BandRect& r) {
  if (!Port().dc) return;
  // Band corners are inclusive while a RECT excludes its right and bottom edges. Without the + 1 a
  // band still at its start point would be empty instead of one pixel.
  const host::RECT rect{r.topLeft.x, r.topLeft.y, r.bottomRight.x + 1, r.bottomRight.y + 1};
  host::DrawFocusRect(Port().dc, &rect);
}

bool SameRect(const BandRect& a, const BandRect& b) {
  return a.topLeft.x == b.topLeft.x && a.topLeft.y == b.topLeft.y && a.bottomRight.x == b.bottomRight.x &&
         a.bottomRight.y == b.bottomRight.y;
}

// The view byte whose bit 0x40 switches catch off at the first pass.
constexpr int kBandViewByte = 3;
constexpr uint8_t kBandCatchOffBit = 0x40;

}  // namespace

void DrawRubberBand() { DrawBandRect(RubberBand().current); }

uint8_t TrackRubberBand(RubberBandRoutine routine, int32_t parameter) {
  EditorWindowPtr window = Walk().currentWindow;
  EditorWindowRef w(window);
  RubberBandState& b = RubberBand();
  // A band starts with a click: no auto-scroll until the mouse rests
  // beyond an edge.
  ResetAutoScroll();
  FormLayerHooksTable().saveCatch(window);
  b.result = 0;
  b.parameter = parameter;
  const InputState& in = Input();
  b.start = BandPoint{in.mouseX, in.mouseY};
  b.current = BandRect{b.start, b.start};
  b.previous = b.current;
  b.scratch = BandRect{};
  DrawRubberBand();
  const host::HWND captured = BeginWindowCapture(Port().window);
  bool catchChecked = false;
  auto tell = [&] {
    if (routine) routine(b);
  };
  // Moves the band with a scroll of the content: erased before, drawn
  // again after, so that the pixels moved do not carry it along.
  auto follow = [&](int32_t beforeX, int32_t beforeY) {
    if (!w.IsRecord()) return;
    const int dx = w.ScrollX() - beforeX, dy = w.ScrollY() - beforeY;
    if (dx == 0 && dy == 0) return;
    MoveRubberBandPoints(dx, dy);
  };
  while (MouseButtons() != 0) {
    // The band goes to where this poll saw the mouse.
    const int mx = in.mouseX, my = in.mouseY;
    // The flag limits this to one switch-off per drag, at the first pass where either condition
    // holds.
    if (!catchChecked && w.IsRecord() && ((w.ViewByte(kBandViewByte) & kBandCatchOffBit) || IsHeldLong())) {
      FormLayerHooksTable().catchOff(window);
      catchChecked = true;
    }
    if (NeedAutoScroll(1)) {
      // Catch stays off after the band.
      FormLayerHooksTable().catchOff(window);
      // Saved again now that catch is off, so that the restore after the loop does not bring back
      // the earlier state.
      FormLayerHooksTable().saveCatch(window);
      DrawRubberBand();
      const int32_t beforeX = w.IsRecord() ? w.ScrollX() : 0, beforeY = w.IsRecord() ? w.ScrollY() : 0;
      AutoScrollStep();
      follow(beforeX, beforeY);
      DrawRubberBand();
      // Told even if the span below changes nothing, because the scroll has moved the band over
      // the content. If the span then pulls the corner back to the mouse, the routine is called a
      // second time in this pass.
      tell();
    } else if (in.moved == 0) {
      const int32_t beforeX = w.IsRecord() ? w.ScrollX() : 0, beforeY = w.IsRecord() ? w.ScrollY() : 0;
      // The mouse is still, so periodic work gets its turn. The band is off the screen meanwhile,
      // and follow shifts it if that work scrolled the window.
      DrawRubberBand();
      uperiodic();
      follow(beforeX, beforeY);
      DrawRubberBand();
    }
    const BandRect shown = b.current;
    SpanRubberBand(mx, my);
    // An unchanged band is neither redrawn nor reported, which avoids flicker. Otherwise the new
    // outline is drawn before the old one is erased; with inverted pixels the order does not
    // affect the final picture.
    if (!SameRect(shown, b.current)) {
      b.previous = shown;
      DrawRubberBand();
      DrawBandRect(b.previous);
      tell();
    }
  }
  EndMouseCapture(captured);
  // The band is on the screen at this point, so this draw takes it away.
  DrawRubberBand();
  FormLayerHooksTable().restoreCatch(window);
  return b.result;
}

// A box at x 10 with width 5 covers 10 to 14. Where box and rectangle do not meet, the output
// collapses instead of inverting: box 0 to 9 against rectangle 20 to 30 gives 20 to 20. The answer
// is true only when the rectangle lies wholly inside the box, so false does not mean that they are
// apart.
bool ClipBoxToRect(int x, int y, int w, int h, const BandRect& rect, BandRect* out) {
  const int left = std::max<int>(rect.topLeft.x, x), top = std::max<int>(rect.topLeft.y, y);
  const int right = std::min<int>(rect.bottomRight.x, x + w - 1), bottom = std::min<int>(rect.bottomRight.y, y + h - 1);
  if (out) {
    out->topLeft = BandPoint{static_cast<int16_t>(left), static_cast<int16_t>(top)};
    out->bottomRight = BandPoint{static_cast<int16_t>(std::max(left, right)), static_cast<int16_t>(std::max(top, bottom))};
  }
  return rect.topLeft.x >= x && rect.topLeft.y >= y && rect.bottomRight.x <= x + w - 1 && rect.bottomRight.y <= y + h - 1;
}

}  // namespace orvandel
