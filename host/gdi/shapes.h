// Lines and shapes drawn with the DC's pen and brush under its binary raster
// operation (SetROP2): lines and polylines (the last point is not drawn),
// rectangles, rounded rectangles, ellipses, arcs, polygons in both fill
// modes; rectangle fills and frames with a brush; pixels.
#pragma once

#include "host/gdi/gdi_types.h"

namespace host {

BOOL LineTo(HDC dc, int x, int y);
BOOL Polyline(HDC dc, const POINT* points, int count);
BOOL PolylineTo(HDC dc, const POINT* points, DWORD count);
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
BOOL RoundRect(HDC dc, int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight);
BOOL Ellipse(HDC dc, int left, int top, int right, int bottom);
// The arc of the ellipse in the box, counter-clockwise from the radial
// through (xs, ys) to the radial through (xe, ye).
BOOL Arc(HDC dc, int left, int top, int right, int bottom, int xs, int ys, int xe, int ye);
BOOL Polygon(HDC dc, const POINT* points, int count);
BOOL PolyPolygon(HDC dc, const POINT* points, const int* counts, int polygons);

// The brush may be a system colour index plus one, as on the platform.
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
// FillRect of each of `count` rectangles in turn, with one brush.
int FillRects(HDC dc, const RECT* rects, int count, HBRUSH brush);
int FrameRect(HDC dc, const RECT* rect, HBRUSH brush);
BOOL InvertRect(HDC dc, const RECT* rect);
BOOL DrawFocusRect(HDC dc, const RECT* rect);  // a dotted XOR frame: drawn twice it is gone
BOOL FillRgn(HDC dc, HRGN rgn, HBRUSH brush);
BOOL FrameRgn(HDC dc, HRGN rgn, HBRUSH brush, int width, int height);
BOOL InvertRgn(HDC dc, HRGN rgn);
BOOL PaintRgn(HDC dc, HRGN rgn);

COLORREF SetPixel(HDC dc, int x, int y, COLORREF color);  // answers the colour set
BOOL SetPixelV(HDC dc, int x, int y, COLORREF color);
COLORREF GetPixel(HDC dc, int x, int y);  // CLR_INVALID outside the clip

}  // namespace host
