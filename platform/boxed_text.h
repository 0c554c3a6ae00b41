// Boxed text: the text drawers that put a value or label into a field of
// fixed size (fitting, centring, clipping, wrapping with an ellipsis,
// filling the part of the field the text leaves free, underlining) and
// choose the font by the field's height.  They read the form engine's walk
// state (clip rectangle, the current field's height, the drawing flag and
// the colour records).  The nine-part bitmap frames are in
// platform/frame_bitmaps.h.  User-interface thread only.
#pragma once

#include <cstdint>

#include "platform/text.h"

namespace orvandel {

// Field flags of the field text state.
inline constexpr uint16_t kFieldFill = 0x01;       // fill the part of the field after the text
inline constexpr uint16_t kFieldCell = 0x02;       // centred in a cell of the cell height, bands filled
inline constexpr uint16_t kFieldPattern = 0x04;    // pattern fill codes (12 or 4) instead of solid
inline constexpr uint16_t kFieldCentre = 0x08;     // centred horizontally
inline constexpr uint16_t kFieldRepeat = 0x10;     // repeated across a scrolled window
inline constexpr uint16_t kFieldRight = 0x20;      // right-aligned, 2 pixels from the right edge
inline constexpr uint16_t kFieldUnderline = 0x3F00;  // any of these: underline the empty part

// The field text state: flags, cell height and the font size chosen for
// the field.
struct FieldTextState {
  uint16_t flags = 0;
  int16_t cellHeight = 0;
  int16_t fontSize = 0;
};
FieldTextState& FieldText();

// Program-wide: non-zero while a popup value list draws its entries (the
// popup lists raise it around their entry drawing).
int16_t& ListDrawNesting();

// The walk's clip becomes the box (x, y, w, h) and is applied.
void SetClipFromRect(const int16_t box[4]);
// Font size 2.
void SetStandardFont();
void SetFieldTextFlags(int cellHeight, uint16_t flags);
// Store flags and height and select a size by the cell height: 1 when the
// cell holds size 1's line, else 0 when it holds size 0's, else 100 above
// 5 pixels, else the height itself.
void SetFontForCell(int cellHeight, uint16_t flags);
// The same trying size 2 first when the cell holds its line and is at
// least `minimum` high.
void SetFontForCellMin(int cellHeight, uint16_t flags, int minimum);
// Size 100 below 8 pixels, 101 for 8-15, 102 above.
void SetFontForHeight(int height, uint16_t flags);
// Field flags 0x01 and the size selected.
void SetFieldFont(int size);

// The first n bytes of the text (all when n <= 0), trailing blanks dropped,
// in a field of width w under the field flags; answers the text's width.
// Nothing for w <= 0.  x, y is the top-left of the text's cell.
int DrawFieldText(int n, int x, int y, int w, const Text& text);
// The fill of DrawFieldText: the rest of the line after a text of width t
// (text top offset e in the cell) and, in a cell, the bands above and below.
void DrawFieldFill(int x, int y, int w, int e, int t);
// A text in a width: mode -2 first centres y in the current field's
// height.  A text that fits is drawn and the rest of the width erased; a
// negative width draws it without limit; a too-wide text that starts with a
// figure space and fits without it is drawn without it after the gap at
// the left is erased; any other too-wide text is clipped at x + width.
// With the port's right-align width set the text is right-aligned in the
// width.  Answers the width of the text drawn.
int DrawTextFitted(int x, int y, const char* text, int width, int mode);
// The first n bytes fitted into n character cells.
void DrawTextCells(int n, int x, int y, const char* text);
// The first n bytes (up to the terminator) with DrawTextAt.
void DrawTextPrefix(int n, int x, int y, const char* text);
void DrawTextPrefixAt(int n, int ignored, int x, int y, const char* text);
using TextDrawer = void (*)(int x, int y, const char* text);
// A text narrower than w drawn by the drawer centred in w (answers the
// offset); a wider one drawn by it at x clipped to x + w (answers 0).
int DrawTextCentredOrClipped(int x, int y, int w, const char* text, TextDrawer drawer);
// DrawBox of the style with the text inside: flags & 3 chooses the font (1
// size 1, 2 and 3 size 0), flag 4 the reverse look, 8 left-aligned, 0x40
// right-aligned, else centred; a text wider than the box wraps at words
// with an ellipsis.
void DrawLabelledBox(int x, int y, int w, int h, uint16_t style, uint16_t flags, const char* text);
// In size 0 and the window colours, centred in w (w > 0) with y its
// vertical centre; the text's width is kept (LastCaptionWidth).
void DrawCaptionCentred(int x, int y, int w, const char* text);
int LastCaptionWidth();
// While drawing: size 0, transparent, centred in w unless w is 0.
void DrawTitleText(int x, int y, int w, const char* text);
// DrawTitleText uncentred in the walk's text colour record.
void DrawLabelText(int x, int y, const char* text);
// Transparent in the standard text colour.
void DrawTextTransparent(int x, int y, const char* text);
// Filled, in a cell of height h and centred (w < 0: |w| wide, not
// centred); outside a popup list in green on black.
void DrawCentredFieldText(int x, int y, int w, int h, const Text& text);

// Tests: the field text state and the counters back to the start.
void ResetBoxedTextForTesting();

}  // namespace orvandel
