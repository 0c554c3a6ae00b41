// Drawing primitives of the current drawing port: lines (in the text
// colour, the background colour, NOT-XOR mode and dotted), frames and
// bevelled frames, boxes
// filled by one 16-bit style word, arcs, polygons and ellipses.  Boxes are
// x, y, width, height in client pixels of the port's window; nothing is
// drawn without a device context.  Text in cells is in
// platform/cell_text.h, bitmaps and icons in platform/bitmap_drawing.h;
// both are included here for the callers of the primitives.
//
// `DrawBox` style word: fill code in bits 0-4; bit 3 also selects colour
// bank 2 for the colour index; colour index 1-15 in bits 8-11; bit 12 a
// bevelled frame (the whole high nibble goes to DrawFrameGlyph); frame
// kind in bits 13-15 (rings outside the box, inside to outside: 0x2000 back,
// 0x4000 text text, 0x6000 text back, 0x8000 text, 0xA000 back text, 0xC000
// text text text, 0xE000 text text back back text).
//
// Fill: a colour index on a screen of at least 4 colour bits with the
// pattern-fill counter 0 fills solid with row index (+ 22 with bit 3),
// whatever the fill code.  Otherwise: 0 and 22-31 none, 1 erase, 15 the
// text colour, 21 the white stock brush on screens of fewer than 4 colour
// bits (none on others), 2-14 and 16-20 row code + 44 on colour screens
// with the counter 0, else pattern brush `code`.  User-interface thread only.
#pragma once

#include <cstdint>

#include "host/gdi/gdi_types.h"
#include "platform/bitmap_drawing.h"
#include "platform/cell_text.h"

namespace orvandel {

inline constexpr uint16_t kBoxFrameGlyph = 0x1000;
inline constexpr uint16_t kBoxBank2 = 0x0008;

// Lines from the point by the length (negative: the other way); nothing for
// length 0.  Each syncs the pen to the text colour first.
void DrawHLine(int x, int y, int length);
void DrawVLine(int x, int y, int length);
// The same in the background colour; the pen follows the text colour again
// afterwards.
void DrawHLineWindowPen(int x, int y, int length);
void DrawVLineWindowPen(int x, int y, int length);
// Drawn with the mix mode R2_NOTXORPEN, then R2_COPYPEN again.
void XorHLine(int x, int y, int length);
void XorVLine(int x, int y, int length);
// A dotted line of the pixels the solid line would cover: pattern 8 while
// bit 0 of the pattern-line selector is 0, pattern 20 when it is 1.
void DrawHLinePattern(int x, int y, int length);
void DrawVLinePattern(int x, int y, int length);
// The pen position of the relative lines (kept in the port).
void MoveTo(int x, int y);
void MoveBy(int dx, int dy);
void LineBy(int dx, int dy);
void DrawLineBy(int x, int y, int dx, int dy);
void DrawLineTo(int x1, int y1, int x2, int y2);
void DrawPolyline(int count, const host::POINT* points);
// The upper (direction 0 or below) or lower half arc of the ellipse in the
// rectangle widened by one pixel left and right; nothing when it is less
// than 2 pixels high or not wider than 0.
void DrawArc(const host::RECT& rect, int direction);

// A one-pixel frame just outside the box (x - 1, y - 1 .. x + w, y + h) in
// the text colour; in R2_NOTXORPEN mode four lines in that mode; nothing for
// a negative width or height.
void FrameBox(int x, int y, int w, int h);
void FrameBoxInTextColour(int x, int y, int w, int h);
void FrameBoxInFrameColour(int x, int y, int w, int h);  // background colour
void XorFrameBox(int x, int y, int w, int h);
// Solid in the text colour; nothing for an empty box.
void FillBox(int x, int y, int w, int h);
// FillBox of each box (left, top, right, bottom) in turn, the text colour's
// brush resolved once for all of them.
void FillBoxes(const host::RECT* boxes, int count);
// Filled with the background colour; nothing below 1 pixel.
void EraseBox(int x, int y, int w, int h);
// Fills and frames a box by a style word; answers w.
int DrawBox(int x, int y, int w, int h, uint16_t style);
// Bevelled frames, each one pixel outside the box, from lines in the text
// colour and in white; the inside is left alone.
void DrawRaisedFrame(int x, int y, int w, int h);
void DrawSunkenFrame(int x, int y, int w, int h);
void DrawEtchedFrame(int x, int y, int w, int h);
void DrawDoubleRaisedFrame(int x, int y, int w, int h);
void DrawDoubleSunkenFrame(int x, int y, int w, int h);
// The frame of a style's high nibble (bits 12-15), as DrawBox draws it with
// bit 12 set: 0x1000 sunken, 0x3000 double sunken, 0x5000 raised, 0x7000
// double raised, 0x9000 etched, nothing for the others.
void DrawFrameGlyph(int x, int y, int w, int h, uint16_t style);
void InvertBox(int x, int y, int w, int h);
// The 3-pixel strip x - 1 .. x + 1 from y over h pixels.
void InvertVStrip(int x, int y, int h);
// ORs pattern 8 into the box (destination OR pattern): the disabled look.
void OrPatternBox(int x, int y, int w, int h);
void OrGreyPattern(int x, int y, int w, int h);  // the same
// A polygon with the current pen, filled with the black stock brush.
void FillPolygon(int count, const host::POINT* points);
// An ellipse in the rectangle, white, without outline.
void FillEllipse(const host::RECT& rect);

}  // namespace orvandel
