// Region objects (HRGN over host::Region) and the clipping calls of DCs.
// Regions given to SelectClipRgn and GetClipRgn are in device coordinates;
// IntersectClipRect, ExcludeClipRect, GetClipBox, RectVisible and PtVisible
// take logical coordinates.
#pragma once

#include "host/gdi/gdi_types.h"
#include "host/gdi/region.h"

namespace host {

HRGN CreateRectRgn(int left, int top, int right, int bottom);
HRGN CreateRectRgnIndirect(const RECT* rect);
HRGN CreateEllipticRgn(int left, int top, int right, int bottom);
HRGN CreatePolygonRgn(const POINT* points, int count, int fillMode);
BOOL SetRectRgn(HRGN rgn, int left, int top, int right, int bottom);
int CombineRgn(HRGN dest, HRGN a, HRGN b, int mode);  // answers the result's type
BOOL EqualRgn(HRGN a, HRGN b);
int OffsetRgn(HRGN rgn, int dx, int dy);
int GetRgnBox(HRGN rgn, RECT* out);
BOOL PtInRegion(HRGN rgn, int x, int y);
BOOL RectInRegion(HRGN rgn, const RECT* rect);

int SelectClipRgn(HDC dc, HRGN rgn);  // 0 removes the clip region
int ExtSelectClipRgn(HDC dc, HRGN rgn, int mode);
int IntersectClipRect(HDC dc, int left, int top, int right, int bottom);
int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom);
int OffsetClipRgn(HDC dc, int dx, int dy);
int GetClipRgn(HDC dc, HRGN out);  // 1 copied, 0 no clip region, -1 error
int GetClipBox(HDC dc, RECT* out);
BOOL RectVisible(HDC dc, const RECT* rect);
BOOL PtVisible(HDC dc, int x, int y);

// The type of a region: NULLREGION, SIMPLEREGION or COMPLEXREGION.
int RegionType(const Region& region);
// The plane that region objects cover; coordinates beyond it are cut off.
inline constexpr RECT kRegionLimit{-(1 << 20), -(1 << 20), 1 << 20, 1 << 20};
// For the other host layers (the window manager's update regions are HRGNs
// too): copy a region out of or into a region object; false for an unknown
// handle.
bool GetRegionOf(HRGN rgn, Region* out);
bool SetRegionOf(HRGN rgn, const Region& region);
HRGN CreateRgnFrom(const Region& region);

// Polygon scan conversion shared with Polygon: the region of pixels whose
// centres lie inside the polygon under the fill mode.  Only rows inside
// `limit` are scanned (drawing passes its clip box), so far-off coordinates
// cost nothing.
Region PolygonRegion(const POINT* points, int count, int fillMode, const RECT& limit = kRegionLimit);
Region EllipseRegion(const RECT& box, const RECT& limit = kRegionLimit);

}  // namespace host
