// Update regions, painting, device contexts of windows and window surfaces.
//
// Each top-level window owns a surface of its window size (made anew, and
// the window invalidated, when its size changes); its children draw into it
// through the target routine installed with host::SetWindowTargetProc, each
// limited to its visible region.  WM_PAINT is generated for a window with a
// non-empty update region when nothing else is queued; BeginPaint draws the
// frame when it is marked (WM_NCPAINT), sends WM_ERASEBKGND when erasing was
// asked, and hands out a DC limited to the update region.
#pragma once

#include <memory>
#include <vector>

#include "host/gdi/region.h"
#include "host/gdi/surface.h"
#include "host/types.h"
#include "host/user/structs.h"

namespace host {

inline constexpr UINT RDW_INVALIDATE = 0x0001;
inline constexpr UINT RDW_INTERNALPAINT = 0x0002;
inline constexpr UINT RDW_ERASE = 0x0004;
inline constexpr UINT RDW_VALIDATE = 0x0008;
inline constexpr UINT RDW_NOINTERNALPAINT = 0x0010;
inline constexpr UINT RDW_NOERASE = 0x0020;
inline constexpr UINT RDW_NOCHILDREN = 0x0040;
inline constexpr UINT RDW_ALLCHILDREN = 0x0080;
inline constexpr UINT RDW_UPDATENOW = 0x0100;
inline constexpr UINT RDW_ERASENOW = 0x0200;
inline constexpr UINT RDW_FRAME = 0x0400;
inline constexpr UINT RDW_NOFRAME = 0x0800;

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase);
BOOL ValidateRect(HWND hwnd, const RECT* rect);
// The region forms of InvalidateRgn/ValidateRgn, in client coordinates.
BOOL InvalidateWindowRegion(HWND hwnd, const Region& region, BOOL erase);
BOOL ValidateWindowRegion(HWND hwnd, const Region& region);
BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL erase);
// The region objects of the drawing layer: InvalidateRgn with 0 invalidates
// the whole client area; GetUpdateRgn answers the region's type
// (NULLREGION 1, SIMPLEREGION 2, COMPLEXREGION 3, ERROR 0).
BOOL InvalidateRgn(HWND hwnd, HRGN rgn, BOOL erase);
BOOL ValidateRgn(HWND hwnd, HRGN rgn);
int GetUpdateRgn(HWND hwnd, HRGN rgn, BOOL erase);
// The update region in client coordinates (false for an unknown window).
bool GetWindowUpdateRegion(HWND hwnd, Region* out);
BOOL UpdateWindow(HWND hwnd);
BOOL RedrawWindow(HWND hwnd, const RECT* rect, UINT flags);

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps);
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps);
HDC GetDC(HWND hwnd);
HDC GetWindowDC(HWND hwnd);
int ReleaseDC(HWND hwnd, HDC dc);

// The surface a top-level window (or the desktop) draws into.
std::shared_ptr<Surface> WindowSurface(HWND hwnd);

// DefWindowProc's WM_ERASEBKGND with the class brush: recorded, and filled
// through the drawing layer (FillRect on the paint DC).
struct EraseRecord {
  HWND hwnd = 0;
  HBRUSH brush = 0;
  RECT rect;  // client coordinates, the box of the erased region
};
std::vector<EraseRecord> RecordedErases();
void ClearRecordedErases();

// Fills `rect` (window coordinates of `hwnd`, whole window when `wholeWindow`)
// with a colour, limited to the window's visible region: the host's own
// drawing of frames and system-colour backgrounds.
void FillWindowArea(HWND hwnd, bool wholeWindow, const RECT& rect, uint32_t rgb);
// The same for many fills of one window: where the window draws is worked
// out once, when made (as for a DC, the window must not move in between).
class WindowAreaFiller {
 public:
  WindowAreaFiller(HWND hwnd, bool wholeWindow);
  void Fill(const RECT& rect, uint32_t rgb);

 private:
  std::shared_ptr<Surface> surface_;
  POINT origin_{};
  Region visible_;
};

}  // namespace host
