// Device contexts of windows: the window manager's target routine says where
// a window draws; the DC asks again whenever window geometry changed.
#include "host/gdi/window_dc.h"

#include "host/gdi/dc_state.h"

namespace host {

void RefreshWindowTarget(DeviceContext& dc) {
  uint64_t generation = WindowGeometryGeneration();
  if (dc.targetKnown && dc.generation == generation) return;
  dc.generation = generation;
  dc.targetKnown = true;
  WindowDrawTarget target;
  WindowTargetProc proc = GetWindowTargetProc();
  if (proc && proc(dc.hwnd, dc.wholeWindow, &target) && target.surface) {
    dc.surface = std::move(target.surface);
    dc.origin = target.origin;
    dc.visible = std::move(target.visible);
  } else {
    // An unknown or hidden window: the DC stays valid and draws nothing.
    dc.surface = nullptr;
    dc.origin = POINT{};
    dc.visible = Region();
  }
}

HDC CreateWindowDC(HWND hwnd, bool wholeWindow, const Region* paintClip) {
  GdiLock lock(GdiMutex());
  if (hwnd == 0) {
    // The desktop: a DC on the whole virtual screen.
    auto dc = std::make_shared<DeviceContext>();
    dc->kind = DcKind::Display;
    dc->fromWindowDc = true;
    HDC h = NewDeviceContext(dc);
    LookupDc(h);
    return h;
  }
  auto dc = std::make_shared<DeviceContext>();
  dc->kind = DcKind::Window;
  dc->hwnd = hwnd;
  dc->fromWindowDc = true;
  dc->wholeWindow = wholeWindow;
  if (paintClip) dc->paintClip = *paintClip;
  HDC h = NewDeviceContext(dc);
  RefreshWindowTarget(*dc);
  return h;
}

int ReleaseWindowDC(HDC hdc) {
  GdiLock lock(GdiMutex());
  auto dc = DeviceContexts().Get(hdc);
  if (!dc || !dc->fromWindowDc) return 0;
  DeviceContexts().Remove(hdc);
  return 1;
}

}  // namespace host
