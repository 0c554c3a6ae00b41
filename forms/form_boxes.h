// Boxes that field drawing shares: the framed box of a record, the check
// box and the background fill.  User-interface thread only.
#pragma once

#include <cstdint>

namespace orvandel {

struct BoxRecord {
  int16_t x = 0, y = 0, w = 0, h = 0;
};

// A one-pixel frame just outside the record's box.
void FrameBoxRect(const BoxRecord& box);
// The system's check-box frame control in the box, with its mark when on,
// drawn pushed while a mouse button is down and the mouse lies in the box
// (edges included).
void DrawCheckBox(int x, int y, int w, int h, bool on);
// Fills the box in the current fill colour while the port's text mode is a
// reversed or transparent one; erases it with the background in the normal
// modes (0, negative, and the opaque mode 3).
void FillBackground(int x, int y, int w, int h);

}  // namespace orvandel
