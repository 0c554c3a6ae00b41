// Block transfers with ternary raster operations computed from their codes:
// BitBlt, StretchBlt, PatBlt, MaskBlt, StretchDIBits, ScrollDC.
//
// A monochrome source drawn into a colour destination gives its black (0)
// pixels the destination's text colour and its white (1) pixels the
// background colour; a colour source drawn into a monochrome destination
// gives white where it has the source DC's background colour, black
// elsewhere.  Pattern brushes and hatches follow the destination's brush
// origin.
#pragma once

#include "host/gdi/gdi_types.h"

namespace host {

BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, DWORD rop);
// Shrinking in BLACKONWHITE mode ANDs the pixels that fall together (black
// wins), WHITEONBLACK ORs them; COLORONCOLOR and HALFTONE take the nearest.
// A negative width or height on one side only mirrors the image.
BOOL StretchBlt(HDC dst, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, int srcWidth,
                int srcHeight, DWORD rop);
BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop);
// Where the monochrome mask has 1 bits the foreground operation (low bytes
// of rop4) applies, elsewhere the background one (its top byte).
BOOL MaskBlt(HDC dst, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, HBITMAP mask, int xMask,
             int yMask, DWORD rop4);
// The switch for the fallback path: when off, MaskBlt fails with
// ERROR_CALL_NOT_IMPLEMENTED (120) as on systems without it.
void SetMaskBltSupported(bool supported);
int StretchDIBits(HDC dc, int xDst, int yDst, int dstWidth, int dstHeight, int xSrc, int ySrc, int srcWidth,
                  int srcHeight, const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop);
int SetDIBitsToDevice(HDC dc, int xDst, int yDst, DWORD width, DWORD height, int xSrc, int ySrc, UINT startScan,
                      UINT lines, const void* bits, const BITMAPINFO* info, UINT usage);
// Moves the pixels of scroll ∩ clip by dx, dy within clip; the area that got
// no valid pixels (uncovered, or whose source was not visible) is stored
// into update (a region, logical coordinates) and its box into updateRect.
BOOL ScrollDC(HDC dc, int dx, int dy, const RECT* scroll, const RECT* clip, HRGN update, RECT* updateRect);

}  // namespace host
