/*
 * Draws, erases and moves the image of a selection by running the window's walk with the drawing
 * port and the glyph raster set to suit. One call tests the mode against the kept state, prepares
 * the shared drawing context, walks once, then puts the context back and updates the state. The
 * walk receives just its user pointer, so the pass and the offsets reach it through that context.
 */
#include "score/draw/selection_feedback.h"

#include "host/gdi/dc.h"
#include "host/gdi/gdi_types.h"
#include "platform/drawing_port.h"
#include "score/draw/glyph_drawing.h"

namespace orvandel {

namespace {

bool ModeActs(const SelectionFeedbackState& state, int mode, const DragOffsets& offsets) {
  switch (mode) {
    case 1:
    case 5: return state.shown;
    case 2:
    case 6: return !state.shown;
    case 3: return !(state.shown && offsets == state.stored);
    case 4: return true;
    default: return false;
  }
}

void SetFeedbackModes(bool xorMode) {
  if (host::HDC dc = Port().dc) {
    host::SetROP2(dc, xorMode ? host::R2_NOTXORPEN : host::R2_COPYPEN);
    host::SetBkMode(dc, xorMode ? host::TRANSPARENT : host::OPAQUE);
  }
  ScoreScale().rasterMode = xorMode ? kGlyphRopXor : kGlyphRopPaint;
}

}  // namespace

void SetSelectionFeedback(SelectionFeedbackState& state, bool hasStaffLines, int mode, const DragOffsets& offsets,
                          SelectionFeedbackWalk walk, void* user) {
  if (!hasStaffLines) return;
  if (mode == 0) {
    state.stored = DragOffsets{};
    state.shown = true;
    return;
  }
  if (!ModeActs(state, mode, offsets)) return;
  DragOffsets toStore = state.stored;
  if (mode == 2 || mode == 6) toStore = DragOffsets{};
  if (mode == 3) toStore = offsets;
  bool movedShown = false;
  if (mode == 3) {
    movedShown = state.shown;
    // Cleared so that the toggle at the end sets it: a move leaves the feedback shown, whether or
    // not it was shown before.
    state.shown = false;
  }
  bool xorMode = state.shown || movedShown || mode == 5 || mode == 6;
  SetFeedbackModes(xorMode);
  ScoreDrawContext& c = ScoreDraw();
  DragOffsets oldBefore = c.oldOffsets, newBefore = c.newOffsets;
  {
    ScopedDrawingPass pass(movedShown ? kPassMoveFeedback : kPassShowFeedback);
    // state.stored still holds the offsets of the image on screen here; it takes the new ones
    // after the walk.
    c.oldOffsets = movedShown ? state.stored : DragOffsets{};
    c.newOffsets = movedShown ? toStore : DragOffsets{};
    if (walk) walk(user);
  }
  c.oldOffsets = oldBefore;
  c.newOffsets = newBefore;
  state.stored = toStore;
  state.shown = !state.shown;
  SetFeedbackModes(false);
}

void SetSelectionFeedbackMode(SelectionFeedbackState& state, bool hasStaffLines, int mode, SelectionFeedbackWalk walk,
                              void* user) {
  SetSelectionFeedback(state, hasStaffLines, mode, DragOffsets{}, walk, user);
}

}  // namespace orvandel
