// Pens and brushes: solid, dashed and dotted pens; solid, hatched, pattern
// (from a bitmap of any size; a monochrome one draws its clear bits in the
// DC's text colour and its set bits in the background colour) and hollow
// brushes.  Patterns and hatches are aligned to the DC's brush origin.
#pragma once

#include "host/gdi/gdi_types.h"

namespace host {

HPEN CreatePen(int style, int width, COLORREF color);
HPEN CreatePenIndirect(const LOGPEN* pen);
HBRUSH CreateSolidBrush(COLORREF color);
HBRUSH CreateHatchBrush(int hatch, COLORREF color);
HBRUSH CreatePatternBrush(HBITMAP bitmap);  // the brush keeps a copy of the pixels
HBRUSH CreateBrushIndirect(const LOGBRUSH* brush);
// A pattern brush from a packed DIB (header, colour table, bits).
HBRUSH CreateDIBPatternBrushPt(const void* packedDib, UINT usage);

}  // namespace host
