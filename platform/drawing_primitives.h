// Drawing primitives of the current drawing port: boxes, frames, lines and
// text runs.  Boxes are x, y, width, height in client pixels of the port's
// window; nothing is drawn without a device context.
//
// ENTRY POINT.  The drawing-primitives work replaces this with every
// primitive, the offscreen buffer and the full `DrawBox` (colour banks,
// pattern brushes, frame glyphs).  What is here is what the form engine
// draws with now: `DrawBox` fills codes 1 (erase), 15 (text colour) and the
// grey ramp of codes 2-14 and 16-20 and draws the frame rings of every frame
// kind; the colour index and the frame glyphs are not drawn yet.
#pragma once

#include <cstdint>

namespace orvandel {

// Fills the box with the background colour; nothing below 1 pixel.
void EraseBox(int x, int y, int w, int h);
// Fills the box in the current fill colour (the text colour).
void FillBox(int x, int y, int w, int h);
void InvertBox(int x, int y, int w, int h);
// A one-pixel frame just outside the box (x - 1, y - 1 .. x + w, y + h).
void FrameBox(int x, int y, int w, int h);
// Fills and frames a box by a style word (fill code in bits 0-4, frame kind
// in bits 13-15).
void DrawBox(int x, int y, int w, int h, uint16_t style);
// ORs the grey checkerboard over the box (greyed-out look).
void OrGreyPattern(int x, int y, int w, int h);
// Lines in the text colour; nothing for length 0.
void DrawHLine(int x, int y, int length);
void DrawVLine(int x, int y, int length);
// One run of text at x, y (the top of the cell), filled in text mode 3.
void DrawTextAt(int x, int y, const char* text);
// A one-bit image whose rows are padded to 16 bits (most significant bit
// leftmost, a set bit is ink in the text colour, a clear bit paper in the
// background colour), drawn with a raster operation index (0-15) or a
// raster operation.
void DrawBitmap16(int x, int y, int w, int h, const uint16_t* rows, uint32_t mode);

}  // namespace orvandel
