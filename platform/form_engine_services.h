// Services of the form engine that the drawing and input layers call: the
// floating panels' part of a form click (through forms/form_layer_hooks.h;
// the focus frame, the held field context and the panel state byte are
// forms/form_click_state.h).  The services the form engine keeps with
// itself are declared there: InitFontTable and FreeAllFonts
// (forms/text_fonts.h), ReleaseAllBitmaps (forms/drawing_objects.h),
// UpdateScrollRangesIfNeeded (forms/scrolling.h), HandScroll
// (forms/hand_scroll.h),
// RedrawFieldsForData (forms/form_redraw.h), ActivateFieldContext
// (forms/hit_testing.h), EditFieldValue (forms/value_entry.h) and the
// drawing flags, RedrawParts (forms/item_drawing.h), HandleFieldClick
// (forms/field_click_handling.h).  User-interface thread only.
#pragma once

namespace orvandel {

// The floating panels' part of a form click.  The current window, when it
// is a floating panel, gets the chance to close itself: a panel showing the
// arrange's placeholder form queues its close (GetPanelContentDrawer,
// editors/arrange/arrange_window.h).
void OfferFloatingPanelClose();
// Cancels the queued close of the window under the click (the current
// window); answers whether one was queued.
bool CancelFloatingPanelClose();

// Tests: the held context, the panel state and the click handling's test
// routine back to the start.
void ResetFormEngineServicesForTesting();

}  // namespace orvandel
