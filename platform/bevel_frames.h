// Bevelled frames drawn from lines in the text colour and in white: raised,
// sunken, etched and double frames, each one pixel outside its box, and the
// frame a box style's high nibble names.  The inside of the box is left
// alone.  User-interface thread only.
#pragma once

#include <cstdint>

namespace orvandel {

// Frames, each one pixel outside the box.
void DrawRaisedFrame(int x, int y, int w, int h);
void DrawSunkenFrame(int x, int y, int w, int h);
void DrawEtchedFrame(int x, int y, int w, int h);
void DrawDoubleRaisedFrame(int x, int y, int w, int h);
void DrawDoubleSunkenFrame(int x, int y, int w, int h);

// Draws the frame of a style's high nibble (bits 12-15) around the box:
// 0x1000 sunken, 0x3000 double sunken, 0x5000 raised, 0x7000 double raised,
// 0x9000 etched, nothing for the others.
void DrawFrameGlyph(int x, int y, int w, int h, uint16_t style);

}  // namespace orvandel
