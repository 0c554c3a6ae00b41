// The score window's rubber band: a filled inverted rectangle from the
// press point to the mouse.  Each move inverts only the strips between the
// old and the new rectangle, so no pixel is inverted twice and the band
// costs little however large it grows.  The rectangle is kept in document
// pixels (window pixels plus the scroll) while it is dragged, so that an
// auto-scroll moves it with the content; it is inverted off around each
// scroll and each periodic pass, and back on after.
//
// User-interface thread only.
#pragma once

#include "host/gdi/gdi_types.h"
#include "platform/editor_window_record.h"

namespace orvandel {

// Inverts on the DC every pixel that lies in exactly one of the two
// rectangles (right and bottom exclusive; an empty rectangle holds
// nothing).  Inverting from A to B and then from B to A gives the pixels
// back.  Answers the number of pixels inverted.
int InvertChangedStrips(host::HDC dc, const host::RECT& before, const host::RECT& after);

// Drags the band from the mouse in the window until the buttons are up
// (the window may be 0: no scrolling then).  Answers the rectangle in
// window pixels, edges inclusive, left/right and top/bottom ordered.  The
// band is off the screen when it returns.
host::RECT TrackScoreRubberBand(EditorWindowPtr window);

// While a band is on the screen, inverts it again (the window's drawing
// painted over it); nothing otherwise.
void InvertScoreBandAgain();
// Whether a band is on the screen now.
bool ScoreBandShown();

}  // namespace orvandel
