// The text and background colours of the drawing port: palette-relative
// COLORREF values with the entry they came from (a `BrushTable` row, the
// port's private pair, or none for the default colour) and two 10-slot save
// stacks.  Every setter also applies the colour to the port's DC.  Black
// text and white background are the default state: no private pair, and
// the brushes are the stock black and white ones.
//
// The form engine keeps its own `ColorRecord` pointers and stacks and
// reaches this layer only through SetTextColorEntry and SetBackColorEntry;
// a push on one layer is never undone by a pop on the other.
#pragma once

#include <cstdint>

#include "host/gdi/gdi_types.h"
#include "platform/brush_table.h"

namespace orvandel {

struct ColorRecord;

void SetTextColorRgb(host::COLORREF colour);
void SetBackColorRgb(host::COLORREF colour);
// The high byte of each component forms the palette-relative value; a null
// record does nothing.  The colour is kept in the port even without a DC.
void SetTextColorEntry(const ColorRecord* record);
void SetBackColorEntry(const ColorRecord* record);
void SetTextColorRow(int row);
void SetBackColorRow(int row);
// Row (word >> 8) & 15; the Alt forms add 44 (bank 3).
void SetTextColorIndex(uint16_t word);
void SetTextColorIndexAlt(uint16_t word);
void SetBackColorIndexAlt(uint16_t word);
// Drops both private pairs and applies the default text colour.
void ResetTextColor();
// Drops the background pair and applies the default background colour;
// nothing when no port is current.
void ResetBackColor();
// Answer the previous default; a different colour is stored and applied.
host::COLORREF SetDefaultTextColor(host::COLORREF colour);
host::COLORREF SetDefaultBackColor(host::COLORREF colour);
// Save the current value (-1 for the default colour) / restore it.  A push
// on a full stack and a pop on an empty one do nothing.
void PushTextRgb();
void PopTextRgb();
void PushBackRgb();
void PopBackRgb();
// The text / background entry with its brush made on first use; row 88
// (black) / row 89 (white) when the entry is none.
BrushTableRow TextBrush();
BrushTableRow BackBrush();

// The colours the last text-edit field was made with (the text-edit fields
// remember them here when they make a field).
void RememberControlColours(host::COLORREF text, host::COLORREF back);
// The answer to WM_CTLCOLOREDIT while a text entry is open: the remembered
// colours applied to the DC (the background through SetBackColorRgb with the
// DC made the port's for the call); answers the background brush.
host::HBRUSH ApplyControlColours(host::HDC dc);

// Frees the private pairs' brushes (part of freeing the drawing objects).
void FreePrivateColourBrushes();

}  // namespace orvandel
