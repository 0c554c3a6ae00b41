// Bitmaps of 1, 4, 8, 16, 24 and 32 bits: device-dependent bitmaps
// (CreateBitmap, CreateCompatibleBitmap, CreateDIBitmap), DIB sections, and
// the conversions between the platform's DIB layout and surfaces
// (SetDIBits, GetDIBits).
//
// Device-dependent bits (CreateBitmap, GetBitmapBits) are rows top to bottom
// padded to 16 bits: 1 bit per pixel with 1 white and 0 black; 4 bits VGA
// colour indexes; 8 bits system palette indexes; 16 bits 5-6-5; 24 bits
// blue, green, red; 32 bits blue, green, red, unused.  DIB bits follow the
// BITMAPINFOHEADER (rows padded to 32 bits, bottom-up for a positive height),
// uncompressed or BI_BITFIELDS; compressed DIBs are refused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/gdi/gdi_types.h"
#include "host/gdi/surface.h"

namespace host {

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
HBITMAP CreateBitmapIndirect(const BITMAP* bitmap);
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
HBITMAP CreateDIBitmap(HDC dc, const BITMAPINFOHEADER* header, DWORD init, const void* bits, const BITMAPINFO* info,
                       UINT usage);
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD offset);
int SetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, const void* bits, const BITMAPINFO* info, UINT usage);
// With bits null: fills the header (size, image size) and, for 8 bits or
// fewer, the colour table, and answers the bitmap's height.
int GetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, void* bits, BITMAPINFO* info, UINT usage);
LONG GetBitmapBits(HBITMAP bitmap, LONG size, void* bits);
LONG SetBitmapBits(HBITMAP bitmap, DWORD size, const void* bits);

// A packed DIB (header, colour table, bits) read from outside data: every
// size and count is checked against the data's length; null when it does not
// hold a valid uncompressed DIB.  Resources reach bitmaps this way.
HBITMAP CreateBitmapFromPackedDib(HDC dc, const uint8_t* data, size_t size);

// Decodes DIB bits to pixels (top row first), for SetDIBits, StretchDIBits
// and the resource path.  `dc` resolves DIB_PAL_COLORS tables.  False for an
// unsupported or invalid header.  When bitsSize is not SIZE_MAX the bits are
// checked against it.
bool DecodeDib(HDC dc, const BITMAPINFO* info, UINT usage, const void* bits, size_t bitsSize, Surface* out);
// The size in bytes of one row and of the whole image of a DIB header.
size_t DibRowBytes(int width, int bitCount);
size_t DibImageBytes(const BITMAPINFOHEADER& header);
// Pixels of a bitmap (its surface, with DIB section bits read in first).
bool GetBitmapPixels(HBITMAP bitmap, Surface* out);

}  // namespace host
