// Window places: keeping a rectangle on the screen, the current window's
// origin, and the Win32 placement saved and restored for window layouts.
// User-interface thread only.
#pragma once

#include <cstdint>

#include "host/types.h"

namespace orvandel {

struct WindowRecord;

// A rectangle inside one monitor's work area, or inside the union of all
// monitors, stays.  Otherwise it is moved into the work area of the monitor
// nearest to it (the whole virtual screen when no monitor contains any of
// it): up when its bottom is below, down when its top is above (then cut at
// the bottom), left when its right is beyond, right when its left is before
// (then cut at the right).
void KeepRectOnScreen(host::RECT* rect);

// The current window's client origin in MDI client coordinates (screen
// coordinates for a top-level window), stored for the next placement.
host::POINT WindowOrigin();
host::POINT LastWindowOrigin();

// The placement fields of a window layout.
struct WindowPlacementFields {
  int16_t x = 0, y = 0, width = 0, height = 0;  // normal position (the frame only)
  host::POINT minPosition{};
  host::POINT maxPosition{};
  uint32_t showState = 0;
};
// Null: the frame window.  Calls on a window that no longer exists do nothing.
void SaveWindowPlacement(WindowRecord* record, WindowPlacementFields* layout);
void RestoreWindowPlacement(WindowRecord* record, const WindowPlacementFields& layout);

}  // namespace orvandel
