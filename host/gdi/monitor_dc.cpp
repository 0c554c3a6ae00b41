/*
 * Makes a display information context and, under the GDI lock, sets its depth override; if
 * creation fails it answers 0.
 */
#include "host/gdi/monitor_dc.h"

#include "host/gdi/dc.h"
#include "host/gdi/dc_state.h"
#include "host/gdi/gdi_object.h"

namespace host {

HDC CreateMonitorIC(int bitsPixel) {
  HDC h = CreateIC("DISPLAY", nullptr, nullptr, nullptr);
  if (!h) return 0;
  GdiLock lock(GdiMutex());
  auto dc = DeviceContexts().Get(h);
  if (dc) dc->bitsPixelOverride = bitsPixel;
  return h;
}

}  // namespace host
