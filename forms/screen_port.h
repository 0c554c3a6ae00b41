// The port rectangle of the current drawing port, the start-up step that
// sizes the first port to the screen, the language base and the pending
// field action.
//
// The port rectangle is x, y, width, height (16-bit each) of the current
// port's content; the platform keeps a second copy.  User-interface thread
// only.
#pragma once

#include <cstdint>

#include "host/types.h"

namespace orvandel {

struct PortRectangle {
  int16_t x = 0, y = 0, w = 0, h = 0;
};

// The port rectangle and its copy become (left, top, right - left,
// bottom - top).
void SetPortRect(int left, int top, int right, int bottom);
PortRectangle PortRectangleOf();
PortRectangle PortRectangleCopy();
// The port rectangle as left, top, right, bottom.
host::RECT PortRect();
// The screen box the start-up step set.
PortRectangle ScreenBox();

// The start-up step before the first window: the screen area is read, the
// port rectangle and the screen box become (0, 0, work area width, height),
// the dialog font size is selected, and the splash status line shows
// "Loading Modules" and is then cleared.  Always answers true.
bool StartupScreenPort();

// The current language base (language number x 100), from which the
// resource ids of the current language are formed.
int GetLanguageBase();

}  // namespace orvandel
