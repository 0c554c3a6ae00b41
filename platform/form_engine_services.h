// Services of the form engine that the drawing and input layers call and
// that the form engine has not built yet.
//
// ENTRY POINTS, every routine here: each does the least its callers need,
// said at its line, until the form engine's field clicks and floating
// panels replace it.  The
// services the form engine has built are declared with it: InitFontTable
// and FreeAllFonts (forms/text_fonts.h), DrawFrameGlyph
// (forms/widget_drawing.h), ReleaseAllBitmaps (forms/bitmap_skins.h),
// UpdateScrollRangesIfNeeded (forms/scrolling.h), HandScroll
// (forms/hand_scroll.h), RedrawFieldsForData (forms/form_redraw.h),
// ActivateFieldContext (forms/hit_testing.h), EditFieldValue
// (forms/value_entry.h) and the drawing flags, RedrawParts
// (forms/item_drawing.h), HandleFieldClick (forms/field_click_handling.h).
// HideFocusFrame is built.  User-interface thread
// only.
#pragma once

#include <cstdint>

#include "forms/form_tree.h"
#include "forms/hit_testing.h"

namespace orvandel {

// Hides the focus frame of the current field: the blink phase starts
// again (ResetBlink), so the frame is drawn anew where the field now is.
void HideFocusFrame();
// ENTRY POINT.  The field context held for auto-repeat at idle (restored
// with ActivateFieldContext, then clicked again): none is held yet unless
// a test holds one.
const FieldHitRecord*& HeldFieldContext();
// ENTRY POINTS of the floating panels.  The panel state byte of the click
// in progress (bit 7: close after the click), kept here; the current
// panel's chance to close itself (no panel closes yet); the cancel of the
// deferred close of the panel under the click (none is queued yet: false).
uint8_t& FloatingPanelState();
void OfferFloatingPanelClose();
bool CancelFloatingPanelClose();

// Tests: the held context, the panel state and the click handling's test
// routine back to the start.
void ResetFormEngineServicesForTesting();

}  // namespace orvandel
