// Screen data, fonts and colours of the drawing layer.
//
// ENTRY POINT.  The screen, fonts and colours work replaces this with the
// brush table, the screen data, the font cache and the port colours.  What
// is here keeps the start-up and shutdown calls in their place.
#pragma once

namespace orvandel {

void InitScreenBrushes();
// Reads the screen data (the screen area among them); marks them read.
void ReadScreenData();
bool ScreenDataRead();
void FreeFontCache();
// The screen-area region and the monitor-union region.
void DeleteScreenRegion();

}  // namespace orvandel
