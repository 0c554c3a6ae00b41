// Which parts of the screen changed between two frames, so a presenter
// sends only those to the desktop.
#pragma once

#include <vector>

#include "host/gdi/surface.h"
#include "host/types.h"

namespace host::present {

// The screen is cut into tiles of `tileWidth` x `tileHeight` pixels (the
// last ones smaller); every tile with a pixel that differs is dirty, and
// each run of dirty tiles along a tile row becomes one rectangle (right and
// bottom exclusive).  Runs of equal span in consecutive tile rows are merged
// into one taller rectangle.  Frames of different sizes answer the whole of
// `after`.  Rectangles come top to bottom, left to right.
std::vector<RECT> ChangedRects(const Surface& before, const Surface& after, int tileWidth = 64, int tileHeight = 16);

}  // namespace host::present
