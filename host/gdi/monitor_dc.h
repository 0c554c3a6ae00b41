// Information contexts of one monitor: what EnumDisplayMonitors hands its
// callback, so that GetDeviceCaps answers that monitor's colour depth.
#pragma once

#include "host/gdi/gdi_types.h"

namespace host {

// An information context (measures, draws nothing) whose BITSPIXEL is the
// given depth; delete it with DeleteDC.
HDC CreateMonitorIC(int bitsPixel);

}  // namespace host
