// Where the window manager and the drawing layer meet: device contexts of
// windows.
//
// Each top-level window owns a surface of its window size; its children draw
// into that surface.  The window manager installs a target routine that says,
// for a window, which surface it draws into, where the DC's origin lies in it
// and which part of the surface the window may touch (its visible region).
// A window DC asks for the target again whenever the window manager's
// geometry generation has changed, so a DC kept across moves stays right.
#pragma once

#include <cstdint>
#include <memory>

#include "host/gdi/region.h"
#include "host/gdi/surface.h"
#include "host/types.h"

namespace host {

struct WindowDrawTarget {
  std::shared_ptr<Surface> surface;  // the top-level window's surface
  POINT origin;                      // the DC's (0,0) in surface coordinates
  Region visible;                    // where the window may draw, surface coordinates
};

// Installed by the window manager.  `wholeWindow` selects the window's frame
// rectangle (GetWindowDC) instead of its client area.  Answers false for an
// unknown or hidden window.
using WindowTargetProc = bool (*)(HWND hwnd, bool wholeWindow, WindowDrawTarget* out);
void SetWindowTargetProc(WindowTargetProc proc);
WindowTargetProc GetWindowTargetProc();

// Bumped by the window manager whenever any window moves, resizes, changes
// z-order, visibility or style.
uint64_t WindowGeometryGeneration();
void BumpWindowGeometryGeneration();

// Implemented by the drawing layer: a DC that draws into a window.  When
// `paintClip` is given (client or window coordinates, matching
// `wholeWindow`), drawing is further limited to it (BeginPaint's update
// region).  ReleaseWindowDC answers 1 when the DC was a window DC.
HDC CreateWindowDC(HWND hwnd, bool wholeWindow, const Region* paintClip);
int ReleaseWindowDC(HDC dc);

}  // namespace host
