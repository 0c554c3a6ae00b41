// The pen of the drawing port: a LOGPEN (initially solid, width 0,
// palette-relative black) that follows the text colour unless a colour was
// given, the last pen-pattern word and the pen position of relative lines.
#pragma once

#include <cstdint>

#include "host/gdi/gdi_types.h"

namespace orvandel {

// Makes a pen from the LOGPEN, selects it and deletes the pen it replaces.
void ApplyPen();
// Selects the stock black pen (deleting ours) when a port is current; a pen
// that follows the text colour is re-applied by the next line.
void ResetPen();
// The pen stops following the text colour and takes the colour.
void SetPenColor(host::COLORREF colour);
void PenFollowsText();
// Called before every line, polyline, arc and frame: a pen that follows the
// text colour takes the text value when it differs.
void SyncPenToText();
// The pen takes the background value and stops following the text colour.
void PenToBackColour();
// 0x5555 and 0xAAAA: a grey pen; 0xFFFF: follow the text colour; any other
// word a 12-bit colour 0xRGB (each nibble times 16).  Answers the previous word.
uint16_t SetPenPattern(uint16_t word);
// Sets both width components and applies the pen; answers the previous width.
int SetPenWidth(int width);

}  // namespace orvandel
