// Cursors: the system cursors (IDC_...), cursors made from 32 x 32 AND and
// XOR planes, and the program's cursor resources; the current cursor, its
// show count, and what tests and screenshots read of them.
#pragma once

#include "host/gdi/gdi_types.h"
#include "host/gdi/icon.h"

namespace host {

inline const char* const IDC_ARROW = MAKEINTRESOURCE(32512);
inline const char* const IDC_IBEAM = MAKEINTRESOURCE(32513);
inline const char* const IDC_WAIT = MAKEINTRESOURCE(32514);
inline const char* const IDC_CROSS = MAKEINTRESOURCE(32515);
inline const char* const IDC_UPARROW = MAKEINTRESOURCE(32516);
inline const char* const IDC_SIZE = MAKEINTRESOURCE(32640);
inline const char* const IDC_ICON = MAKEINTRESOURCE(32641);
inline const char* const IDC_SIZENWSE = MAKEINTRESOURCE(32642);
inline const char* const IDC_SIZENESW = MAKEINTRESOURCE(32643);
inline const char* const IDC_SIZEWE = MAKEINTRESOURCE(32644);
inline const char* const IDC_SIZENS = MAKEINTRESOURCE(32645);
inline const char* const IDC_SIZEALL = MAKEINTRESOURCE(32646);
inline const char* const IDC_NO = MAKEINTRESOURCE(32648);
inline const char* const IDC_HAND = MAKEINTRESOURCE(32649);
inline const char* const IDC_APPSTARTING = MAKEINTRESOURCE(32650);
inline const char* const IDC_HELP = MAKEINTRESOURCE(32651);

// System cursors with instance 0 and an IDC_ id; otherwise the program's
// RT_GROUP_CURSOR resource of that name.  The same cursor every call.
HCURSOR LoadCursor(HINSTANCE instance, const char* name);
// Planes have rows padded to 16 bits; AND 1 keeps the screen, XOR 1 inverts.
HCURSOR CreateCursor(HINSTANCE instance, int xHotspot, int yHotspot, int width, int height, const void* andPlane,
                     const void* xorPlane);
BOOL DestroyCursor(HCURSOR cursor);  // shared cursors stay
HCURSOR CopyCursor(HCURSOR cursor);
HCURSOR SetCursor(HCURSOR cursor);  // answers the previous cursor
HCURSOR GetCursor();
// Counts the display count up (show) or down and answers it; the cursor is
// visible while the count is 0 or more.
int ShowCursor(BOOL show);
bool IsCursorShown();

// The image of the current cursor drawn onto a copy of a surface with the
// hot spot at `position` (surface coordinates); an unchanged copy when no
// cursor is set or it is hidden.
Surface SurfaceWithCursor(const Surface& surface, POINT position);

}  // namespace host
