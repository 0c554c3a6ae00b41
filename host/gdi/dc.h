// Device contexts: memory DCs, the display, printers and information
// contexts (window DCs come from host/gdi/window_dc.h), their selected objects,
// saved states, attributes, origins and capabilities.
#pragma once

#include <memory>

#include "host/gdi/gdi_types.h"
#include "host/gdi/surface.h"

namespace host {

HDC CreateCompatibleDC(HDC dc);  // 0: compatible with the display
// driver or device "DISPLAY": a DC on the virtual screen.  An installed
// printer's name (host/gdi/printer.h) gives a printer DC; initData, when
// given, is the printer's whole device-mode block (its orientation is read).
HDC CreateDC(const char* driver, const char* device, const char* output, const void* initData);
HDC CreateIC(const char* driver, const char* device, const char* output, const void* initData);
BOOL DeleteDC(HDC dc);
HWND WindowFromDC(HDC dc);

int SaveDC(HDC dc);                 // answers the new depth, 0 on failure
BOOL RestoreDC(HDC dc, int saved);  // a positive level or -n (n levels back)

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
HGDIOBJ GetCurrentObject(HDC dc, UINT type);  // OBJ_PEN, OBJ_BRUSH, OBJ_FONT, OBJ_BITMAP, OBJ_PAL

int GetDeviceCaps(HDC dc, int index);
int SetMapMode(HDC dc, int mode);  // only MM_TEXT exists
int GetMapMode(HDC dc);
BOOL SetViewportOrgEx(HDC dc, int x, int y, POINT* previous);
BOOL SetWindowOrgEx(HDC dc, int x, int y, POINT* previous);
BOOL GetViewportOrgEx(HDC dc, POINT* out);
BOOL GetWindowOrgEx(HDC dc, POINT* out);
BOOL OffsetViewportOrgEx(HDC dc, int dx, int dy, POINT* previous);
BOOL OffsetWindowOrgEx(HDC dc, int dx, int dy, POINT* previous);
BOOL LPtoDP(HDC dc, POINT* points, int count);
BOOL DPtoLP(HDC dc, POINT* points, int count);
BOOL GetDCOrgEx(HDC dc, POINT* out);  // the DC's origin in its surface

COLORREF SetTextColor(HDC dc, COLORREF color);
COLORREF GetTextColor(HDC dc);
COLORREF SetBkColor(HDC dc, COLORREF color);
COLORREF GetBkColor(HDC dc);
int SetBkMode(HDC dc, int mode);
int GetBkMode(HDC dc);
int SetROP2(HDC dc, int mode);
int GetROP2(HDC dc);
int SetPolyFillMode(HDC dc, int mode);
int GetPolyFillMode(HDC dc);
int SetStretchBltMode(HDC dc, int mode);
int GetStretchBltMode(HDC dc);
UINT SetTextAlign(HDC dc, UINT align);
UINT GetTextAlign(HDC dc);
int SetTextCharacterExtra(HDC dc, int extra);
int GetTextCharacterExtra(HDC dc);
BOOL SetBrushOrgEx(HDC dc, int x, int y, POINT* previous);
BOOL GetBrushOrgEx(HDC dc, POINT* out);
BOOL MoveToEx(HDC dc, int x, int y, POINT* previous);
BOOL GetCurrentPositionEx(HDC dc, POINT* out);
COLORREF SetDCBrushColor(HDC dc, COLORREF color);
COLORREF SetDCPenColor(HDC dc, COLORREF color);
BOOL GdiFlush();

// The virtual display.  Tests set the depth (8, 16 or 32 bits per pixel)
// before they draw; the size is that of the virtual screen.
void SetDisplayBitsPixel(int bits);
void SetDisplaySize(int width, int height);
void SetDisplayLogPixels(int dpi);
// The surface that DISPLAY DCs draw on.
std::shared_ptr<Surface> DisplaySurface();

// The pixels behind a DC, for tests and screenshots: the selected bitmap of a
// memory DC, the window's surface, the screen or the current printer page.
// Null when the DC has none.
std::shared_ptr<Surface> SurfaceOfDC(HDC dc);

}  // namespace host
