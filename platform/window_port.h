// Making a window's port current: the rule every caller of the drawing port
// keeps when it runs code for a window (the window manager's handler calls
// are the main users).  Enter saves the port's window, record, DC and depth,
// makes the window's current, gets its DC unless the port already holds one
// of this window, selects and realizes the palette, recomputes the client
// mouse position and sets the form engine's port rectangle to the client
// rectangle (cut to the paint rectangle while painting).  Leave undoes it in
// reverse: mouse position, pen, palette, DC, then the saved fields.
//
// The window record's own fields (its document, drawing nesting and stored
// depth) belong to the window manager, which activates the document and
// counts the nesting around these calls.  User-interface thread only.
#pragma once

#include <cstdint>

#include "host/types.h"
#include "host/user/structs.h"

namespace orvandel {

struct WindowRecord;

struct SavedWindowPort {
  WindowRecord* record = nullptr;
  host::HWND window = 0;
  host::HDC dc = 0;
  int16_t colorDepth = 0;
  host::PAINTSTRUCT paint{};
  host::HDC ownDc = 0;  // the DC Enter got (released by Leave), 0: none
  host::HPALETTE previousPalette = 0;
  int16_t mouseX = 0, mouseY = 0;
  bool entered = false;
};

// Makes the window's port current with the given colour depth.
SavedWindowPort EnterWindowPort(WindowRecord* record, host::HWND window, int16_t depth);
void LeaveWindowPort(const SavedWindowPort& saved);

// The paint form: the DC comes from BeginPaint; with more than one monitor
// under the window the paint rectangle becomes the whole client area; the
// palette is selected only at a depth of 8 or less.  The depth found is in
// `*depth` for the window's record.
SavedWindowPort EnterPaintPort(WindowRecord* record, host::HWND window, int16_t* depth);
void LeavePaintPort(const SavedWindowPort& saved);

}  // namespace orvandel
