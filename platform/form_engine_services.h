// Services of the form engine (and one of the window helpers) that the
// drawing and input layers call.
//
// ENTRY POINT.  The form engine's font table, frame glyphs, typed field
// entry, field clicks, hand scrolling, scroll-range upkeep and
// field redraws are built with the form engine; the byte-pattern fill brush
// with the window helpers.  What is here is the least these layers need:
// each routine says what it does now.  User-interface thread only.
#pragma once

#include <cstdint>

#include "forms/form_tree.h"
#include "forms/hit_testing.h"

namespace orvandel {

// The form engine's font table: nothing to set up yet (its fonts are made
// when first used by the drawing port's cache).
void InitFontTable();
// Frees the form engine's own fonts: it holds none yet.
void FreeAllFonts();
// Frees the bitmaps the drawing loads on first use: the nine-part frames,
// the round knobs and the skin descriptors, textures and fader.  Each is
// loaded again at its next use.
void ReleaseAllBitmaps();
// Frees the brush of the last byte-pattern fill: none is kept yet.
void FreeBytePatternBrush();

// Draws the frame of a style's high nibble (bits 12-15) around the box:
// 0x1000 sunken, 0x3000 double sunken, 0x5000 raised, 0x7000 double raised,
// 0x9000 etched, nothing for the others (defined with the widget drawing,
// forms/widget_drawing.cpp).  Each call is counted and its nibble kept.
void DrawFrameGlyph(int x, int y, int w, int h, uint16_t nibble);
void NoteFrameGlyph(uint16_t nibble);
int FrameGlyphCalls();
uint16_t LastFrameGlyph();

// Edits a field's value by typing: the field of the data is made current
// in the current form (`SelectField`) and, when it is found, typed entry
// starts.  Now: typed entry is built with the form engine's value entry; a
// found field is counted and remembered.
void EditFieldValue(SpecItem* item, DataPtr data);
int EditFieldValueCalls();
SpecItem* LastEditedField();

// The field under the mouse: `FieldUnderMouse` of forms/hit_testing.h.
// Runs the click handler of the field; now a routine a test installs (none:
// nothing happens).
using FieldClickRoutine = void (*)(SpecItem* field);
void SetFieldClickRoutine(FieldClickRoutine routine);
void HandleFieldClick(SpecItem* field);
// Removes the focus frame of the current field: none is drawn yet; counted.
void HideFocusFrame();
int HideFocusFrameCalls();
// The field context held for auto-repeat at idle: none is held yet unless
// a test holds one.
SpecItem*& HeldFieldContext();
// Makes the held field context current: the held field becomes the walk's
// current item.
void ActivateFieldContext(SpecItem* field);
// Brings the current window's scroll ranges up to date when the current
// field is a frame scroll bar and the window is not the one whose ranges
// were computed last (defined with the scrolling, forms/scrolling.cpp).
void UpdateScrollRangesIfNeeded();
// Drags the content of the current editor window by the hand (defined
// with the hand scrolling, forms/hand_scroll.cpp).
void HandScroll();
// Redraws the fields of the current form whose data lies in the byte range
// [data, data + length); defined with the forms' redraw interface
// (forms/form_redraw.h), which counts each call here.
void RedrawFieldsForData(DataPtr data, int length);
void CountRedrawFieldsForData();
int RedrawFieldsForDataCalls();
// The floating panel state byte of the click in progress (bit 7: close
// after the click; the panels are built elsewhere) and whether the open
// text entry is the current window's.
uint8_t& FloatingPanelState();
bool TextEditOpenInCurrentWindow();
// Gives the current floating panel the chance to close itself: no panel
// closes yet.
void OfferFloatingPanelClose();
// Cancels the deferred close of the floating panel under the click when one
// is queued; answers whether it was.  No panel queues its close yet.
bool CancelFloatingPanelClose();
// The form engine's drawing flags (what a redraw draws); the field redraw
// reads them.
uint16_t& FormDrawFlags();

// Tests: every count and routine above back to the start.
void ResetFormEngineServicesForTesting();

}  // namespace orvandel
