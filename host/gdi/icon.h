// Icons and the image data shared with cursors: AND mask and colour (XOR)
// image, drawn as destination AND mask XOR image.  Icons come from the
// system (IDI_...), from planes or bitmaps given by the program, and from
// the program's resources (RT_GROUP_ICON / RT_ICON, RT_BITMAP) through
// FindResource; resource bytes are outside input and checked throughout.
#pragma once

#include <cstdint>

#include "host/gdi/gdi_types.h"
#include "host/gdi/surface.h"
#include "host/kernel/resources.h"

namespace host {

inline const char* const IDI_APPLICATION = MAKEINTRESOURCE(32512);
inline const char* const IDI_HAND = MAKEINTRESOURCE(32513);
inline const char* const IDI_ERROR = IDI_HAND;
inline const char* const IDI_QUESTION = MAKEINTRESOURCE(32514);
inline const char* const IDI_EXCLAMATION = MAKEINTRESOURCE(32515);
inline const char* const IDI_WARNING = IDI_EXCLAMATION;
inline const char* const IDI_ASTERISK = MAKEINTRESOURCE(32516);
inline const char* const IDI_INFORMATION = IDI_ASTERISK;
inline const char* const IDI_WINLOGO = MAKEINTRESOURCE(32517);

inline constexpr UINT DI_MASK = 0x0001;
inline constexpr UINT DI_IMAGE = 0x0002;
inline constexpr UINT DI_NORMAL = 0x0003;
inline constexpr UINT DI_COMPAT = 0x0004;
inline constexpr UINT DI_DEFAULTSIZE = 0x0008;
inline constexpr UINT IMAGE_BITMAP = 0;
inline constexpr UINT IMAGE_ICON = 1;
inline constexpr UINT IMAGE_CURSOR = 2;
inline constexpr UINT LR_DEFAULTCOLOR = 0x0000;
inline constexpr UINT LR_MONOCHROME = 0x0001;
inline constexpr UINT LR_DEFAULTSIZE = 0x0040;
inline constexpr UINT LR_SHARED = 0x8000;

struct ICONINFO {
  BOOL fIcon = TRUE;
  DWORD xHotspot = 0;
  DWORD yHotspot = 0;
  HBITMAP hbmMask = 0;
  HBITMAP hbmColor = 0;
};

HICON LoadIcon(HINSTANCE instance, const char* name);
HICON CreateIcon(HINSTANCE instance, int width, int height, BYTE planes, BYTE bitsPixel, const BYTE* andBits,
                 const BYTE* xorBits);
HICON CreateIconIndirect(const ICONINFO* info);
BOOL GetIconInfo(HICON icon, ICONINFO* out);  // the caller deletes the two bitmaps
HICON CopyIcon(HICON icon);
BOOL DestroyIcon(HICON icon);  // shared (system and resource) icons stay
BOOL DrawIcon(HDC dc, int x, int y, HICON icon);
BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int width, int height, UINT step, HBRUSH flickerFree, UINT flags);
// One RT_ICON or RT_CURSOR entry's bytes (a cursor's start with its hot spot).
HICON CreateIconFromResourceEx(const BYTE* bits, DWORD size, BOOL icon, DWORD version, int width, int height,
                               UINT flags);
HANDLE LoadImage(HINSTANCE instance, const char* name, UINT type, int width, int height, UINT flags);
HBITMAP LoadBitmap(HINSTANCE instance, const char* name);

// The images of an icon or cursor, for drawing and screenshots.  mask:
// white keeps the destination, black clears it; color is then XORed in.
struct IconImage {
  int width = 0;
  int height = 0;
  POINT hotspot{};
  bool icon = true;
  Surface mask;
  Surface color;
};
bool GetIconImage(HICON icon, IconImage* out);
// Draws an image onto a plain 32-bit surface (a screenshot) at x, y.
void DrawIconImage(Surface& target, const IconImage& image, int x, int y);

// For the cursor calls: makes an icon or cursor object from images.
HICON AddIconImage(IconImage image, bool shared);

}  // namespace host
