// The virtual screen as one picture: the desktop (its colour and whatever
// was drawn into the desktop DC), then every visible top-level window's
// surface in Z-order, bottom first.
#pragma once

#include "host/gdi/surface.h"
#include "host/types.h"

namespace host {

Surface ComposeScreen();
// The desktop colour (0x00RRGGBB), default teal.
void SetDesktopColor(uint32_t rgb);

}  // namespace host
