// The record behind a device context handle, shared by the drawing calls.
//
// Coordinates: a logical point (x, y) becomes the device point
// (x - window origin + viewport origin) (mapping mode MM_TEXT only), and a
// device point becomes a surface point by adding the DC's origin in its
// surface.  Clip regions are kept in device coordinates; the window's visible
// region is in surface coordinates.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "host/gdi/color.h"
#include "host/gdi/gdi_object.h"

namespace host {

enum class DcKind { Memory, Display, Window, Printer, Info };

template <class T>
struct Selected {
  uint32_t handle = 0;
  std::shared_ptr<T> object;
};

struct DcState {
  Selected<PenObject> pen;
  Selected<BrushObject> brush;
  Selected<FontObject> font;
  Selected<BitmapObject> bitmap;  // memory DCs
  Selected<PaletteObject> palette;
  COLORREF textColor = 0x000000;
  COLORREF bkColor = 0xFFFFFF;
  COLORREF dcBrushColor = 0xFFFFFF;
  COLORREF dcPenColor = 0x000000;
  int bkMode = OPAQUE;
  int rop2 = R2_COPYPEN;
  int polyFillMode = ALTERNATE;
  int stretchMode = BLACKONWHITE;
  UINT textAlign = TA_LEFT | TA_TOP | TA_NOUPDATECP;
  int textCharExtra = 0;
  POINT viewportOrg{};
  POINT windowOrg{};
  POINT brushOrg{};
  POINT curPos{};
  std::optional<Region> clip;  // device coordinates; none = whole device
};

struct PrintJob;  // host/gdi/printer.h

struct DeviceContext {
  DcKind kind = DcKind::Memory;
  HDC handle = 0;
  // Window DCs.
  HWND hwnd = 0;
  bool wholeWindow = false;
  std::optional<Region> paintClip;  // device coordinates
  uint64_t generation = 0;
  bool targetKnown = false;
  bool fromWindowDc = false;  // made by CreateWindowDC (released by ReleaseWindowDC)
  // Where drawing goes.
  std::shared_ptr<Surface> surface;
  POINT origin{};  // device (0,0) in surface coordinates
  Region visible;  // surface coordinates
  // Printers and information contexts.
  std::shared_ptr<PrintJob> printer;
  int bitsPixelOverride = 0;  // printers: their own depth
  DcState state;
  std::vector<DcState> saved;

  int BitsPixel() const;
  ColorFormat Format() const;
  POINT ToDevice(LONG x, LONG y) const {
    return POINT{x - state.windowOrg.x + state.viewportOrg.x, y - state.windowOrg.y + state.viewportOrg.y};
  }
  POINT ToLogical(LONG x, LONG y) const {
    return POINT{x + state.windowOrg.x - state.viewportOrg.x, y + state.windowOrg.y - state.viewportOrg.y};
  }
  // The device rectangle: the bitmap, the window, the screen or the page.
  RECT DeviceRect() const;
  // Where drawing may go, in surface coordinates (visible, paint clip, clip
  // region and surface bounds together).
  Region SurfaceClip() const;
  // Whether a surface point lies inside SurfaceClip(), without building it.
  bool SurfaceClipContains(LONG x, LONG y) const;
};

HandleTable<DeviceContext>& DeviceContexts();

// Gives a new DC its default state and objects and a handle.
HDC NewDeviceContext(std::shared_ptr<DeviceContext> dc);

// Looks a DC up and, for a window DC, asks the window manager for its target
// again when window geometry changed since it last did.  Call with the GDI
// lock held; answers null for an unknown handle.
std::shared_ptr<DeviceContext> LookupDc(HDC dc);

// Brings a DC's window target up to date; for window DCs only.
void RefreshWindowTarget(DeviceContext& dc);

// Display settings of the virtual screen.
struct DisplaySettings {
  int width = 1280;
  int height = 1024;
  int bitsPixel = 32;
  int logPixels = 96;
};
DisplaySettings GetDisplaySettings();

}  // namespace host
