// Text output and measurement with the DC's font: strings are Windows-1252
// bytes.  Text is drawn in the text colour; in opaque background mode its
// cell box is filled with the background colour first.  The alignment
// (SetTextAlign) places the reference point at the left, right or centre and
// at the top, baseline or bottom; TA_UPDATECP takes the current position and
// moves it past the text.
#pragma once

#include "host/gdi/gdi_types.h"

namespace host {

BOOL TextOut(HDC dc, int x, int y, const char* text, int length);
// ETO_OPAQUE fills the rectangle with the background colour, ETO_CLIPPED
// limits the glyphs to it; dx, when given, holds each character's advance.
BOOL ExtTextOut(HDC dc, int x, int y, UINT options, const RECT* rect, const char* text, UINT length, const int* dx);
BOOL GetTextExtentPoint32(HDC dc, const char* text, int length, SIZE* out);
BOOL GetTextExtentPoint(HDC dc, const char* text, int length, SIZE* out);
// How many characters fit in maxExtent (fit), and each prefix's width.
BOOL GetTextExtentExPoint(HDC dc, const char* text, int length, int maxExtent, int* fit, int* partialWidths,
                          SIZE* out);

}  // namespace host
