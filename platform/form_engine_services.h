// Services of the form engine that the drawing and input layers call: the
// focus frame, the field context held for auto-repeat and the floating
// panels' part of a form click.  The services the form engine keeps with
// itself are declared there: InitFontTable and FreeAllFonts
// (forms/text_fonts.h), DrawFrameGlyph (forms/widget_drawing.h),
// ReleaseAllBitmaps (forms/bitmap_skins.h), UpdateScrollRangesIfNeeded
// (forms/scrolling.h), HandScroll (forms/hand_scroll.h),
// RedrawFieldsForData (forms/form_redraw.h), ActivateFieldContext
// (forms/hit_testing.h), EditFieldValue (forms/value_entry.h) and the
// drawing flags, RedrawParts (forms/item_drawing.h), HandleFieldClick
// (forms/field_click_handling.h).  User-interface thread only.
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
// The floating panels' part of a form click.  The panel state byte of the
// click in progress (bit 7: the panel under the click closes after it).
uint8_t& FloatingPanelState();
// The current window, when it is a floating panel, gets the chance to
// close itself: a panel showing the arrange's placeholder form queues its
// close (GetPanelContentDrawer, editors/arrange/arrange_window.h).
void OfferFloatingPanelClose();
// Cancels the queued close of the window under the click (the current
// window); answers whether one was queued.
bool CancelFloatingPanelClose();

// Tests: the held context, the panel state and the click handling's test
// routine back to the start.
void ResetFormEngineServicesForTesting();

}  // namespace orvandel
