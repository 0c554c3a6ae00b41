/*
 * Creates, finds, changes and deletes device contexts, and owns the settings and surface of the
 * virtual display. CreateDC, CreateIC and CreateCompatibleDC choose a kind, and NewDeviceContext
 * gives the record its default state and a handle. Later calls reach the record through LookupDc,
 * which first refreshes the drawing target of window, display and printer DCs. Most attribute
 * calls are thin wrappers over WithDc, which holds the GDI lock around the lookup and a small
 * callback. The display settings and the screen surface are shared statics, so a change to them
 * shows in DCs that already exist.
 */
#include "host/gdi/dc.h"

#include <cstring>
#include <strings.h>

#include "host/gdi/bitmap.h"
#include "host/gdi/clip.h"
#include "host/gdi/dc_state.h"
#include "host/gdi/palette.h"
#include "host/gdi/printer.h"

namespace host {
namespace {

// Takes no lock itself; the display setters below take the GDI lock before they touch the result.
DisplaySettings& Settings() {
  static DisplaySettings settings;
  return settings;
}

// The surface of display DCs.  It is never shown (the screen the user sees
// is composed from the window surfaces onto the desktop's), so it starts
// black, which costs no memory until something draws on it.
std::shared_ptr<Surface>& Screen() {
  // Built at first use with the size that Settings() holds then. The function answers a reference
  // to the pointer so that SetDisplaySize can put another surface in its place.
  static std::shared_ptr<Surface> screen = std::make_shared<Surface>(Settings().width, Settings().height, 0);
  return screen;
}

// Resets the whole state, then selects the stock objects, each as a handle together with its
// object. The bitmap stays empty here; NewDeviceContext selects one for memory DCs afterwards, so
// the order of the two steps matters.
void InitState(DeviceContext& dc) {
  dc.state = DcState{};
  dc.state.pen = {GetStockObject(BLACK_PEN), GetGdi<PenObject>(GetStockObject(BLACK_PEN))};
  dc.state.brush = {GetStockObject(WHITE_BRUSH), GetGdi<BrushObject>(GetStockObject(WHITE_BRUSH))};
  dc.state.font = {GetStockObject(SYSTEM_FONT), GetGdi<FontObject>(GetStockObject(SYSTEM_FONT))};
  dc.state.palette = {GetStockObject(DEFAULT_PALETTE), GetGdi<PaletteObject>(GetStockObject(DEFAULT_PALETTE))};
}

// Makes the selected bitmap of a memory DC its surface.
void ApplyBitmap(DeviceContext& dc) {
  if (dc.kind != DcKind::Memory) return;
  // The origin becomes (0, 0), so device and surface coordinates coincide in a memory DC. Without
  // a bitmap the surface is null and the visible region empty.
  auto& b = dc.state.bitmap.object;
  dc.surface = b ? b->surface : nullptr;
  dc.origin = POINT{};
  dc.visible = b ? Region(RECT{0, 0, b->Width(), b->Height()}) : Region();
}

// Runs fn on the DC with the GDI lock held from lookup to return, or answers `fail` for an unknown
// handle. The callback gets a reference that is only meant for the duration of the call.
template <class T>
T WithDc(HDC hdc, T fail, auto&& fn) {
  GdiLock lock(GdiMutex());
  auto dc = LookupDc(hdc);
  if (!dc) return fail;
  return fn(*dc);
}

}  // namespace

// A function-local static, so the table is built at its first use, whatever order other statics
// are initialised in.
HandleTable<DeviceContext>& DeviceContexts() {
  static HandleTable<DeviceContext> table(HandleKind::DeviceContext);
  return table;
}

// Answers a copy, so the caller can read it after the lock is released.
DisplaySettings GetDisplaySettings() {
  GdiLock lock(GdiMutex());
  return Settings();
}

// Other depths are ignored and the old one stays. DCs that take their depth from the display see
// the new value at once, because BitsPixel() reads the setting on each call.
void SetDisplayBitsPixel(int bits) {
  GdiLock lock(GdiMutex());
  if (bits == 8 || bits == 16 || bits == 24 || bits == 32) Settings().bitsPixel = bits;
}

// Replaces the screen by a new black surface; the old pixels are not carried over. Display DCs
// pick up the new surface at their next LookupDc, while a pointer obtained earlier from
// DisplaySurface() still refers to the old one.
void SetDisplaySize(int width, int height) {
  GdiLock lock(GdiMutex());
  if (width <= 0 || height <= 0) return;
  Settings().width = width;
  Settings().height = height;
  Screen() = std::make_shared<Surface>(width, height, 0);
}

void SetDisplayLogPixels(int dpi) {
  GdiLock lock(GdiMutex());
  if (dpi > 0) Settings().logPixels = dpi;
}

std::shared_ptr<Surface> DisplaySurface() {
  GdiLock lock(GdiMutex());
  return Screen();
}

// A memory DC has the depth of its selected bitmap, or 1 without one. Printer and information DCs
// prefer their override; without it a printer has 24 bits and an information DC follows the
// display.
int DeviceContext::BitsPixel() const {
  switch (kind) {
    case DcKind::Memory: return state.bitmap.object ? state.bitmap.object->bitsPixel : 1;
    case DcKind::Printer: return bitsPixelOverride ? bitsPixelOverride : 24;
    case DcKind::Info: return bitsPixelOverride ? bitsPixelOverride : Settings().bitsPixel;
    default: return Settings().bitsPixel;
  }
}

// A selected bitmap decides the format of a memory DC. Otherwise the format follows from the
// depth, and only 4 and 8 bits need a colour table: the fixed VGA colours or the system palette.
ColorFormat DeviceContext::Format() const {
  if (kind == DcKind::Memory && state.bitmap.object) return BitmapFormat(*state.bitmap.object);
  ColorFormat f;
  f.bits = BitsPixel();
  if (f.bits == 4) f.table = VgaColors();
  if (f.bits == 8) SystemPaletteTable(&f.table, &f.candidates);
  return f;
}

RECT DeviceContext::DeviceRect() const {
  if (!surface) return RECT{};
  switch (kind) {
    case DcKind::Window: {
      // The visible region is in surface coordinates, so its box is moved back by the origin. With
      // an origin of (100, 50) and a box of (100, 50)-(300, 200), the device rectangle is (0,
      // 0)-(200, 150).
      RECT box = visible.Box();
      return RECT{box.left - origin.x, box.top - origin.y, box.right - origin.x, box.bottom - origin.y};
    }
    default: return RECT{0, 0, surface->width, surface->height};
  }
}

// Starts from the surface bounds and intersects each limit that applies. The paint clip and the
// selected clip are kept in device coordinates, so copies of them are shifted by the origin first;
// the stored regions must not move.
Region DeviceContext::SurfaceClip() const {
  if (!surface) return Region();
  Region r(RECT{0, 0, surface->width, surface->height});
  if (kind == DcKind::Window) r.Intersect(visible);
  if (paintClip) {
    Region p = *paintClip;
    p.Offset(origin.x, origin.y);
    r.Intersect(p);
  }
  if (state.clip) {
    Region c = *state.clip;
    c.Offset(origin.x, origin.y);
    r.Intersect(c);
  }
  return r;
}

// Works the other way round from SurfaceClip(): the point is moved into device coordinates instead
// of the regions into surface coordinates, which spares copying them. A limit added to one of the
// two must be added to the other.
bool DeviceContext::SurfaceClipContains(LONG x, LONG y) const {
  if (!surface || x < 0 || y < 0 || x >= surface->width || y >= surface->height) return false;
  if (kind == DcKind::Window && !visible.Contains(x, y)) return false;
  if (paintClip && !paintClip->Contains(x - origin.x, y - origin.y)) return false;
  if (state.clip && !state.clip->Contains(x - origin.x, y - origin.y)) return false;
  return true;
}

// Display and printer DCs get their surface and visible region set again on each lookup, since
// SetDisplaySize may have replaced the screen and the current page may have changed. A printer
// without a page surface gets an empty visible region. Memory and information DCs are returned as
// they are.
std::shared_ptr<DeviceContext> LookupDc(HDC hdc) {
  auto dc = DeviceContexts().Get(hdc);
  if (!dc) return nullptr;
  if (dc->kind == DcKind::Window) RefreshWindowTarget(*dc);
  if (dc->kind == DcKind::Display) {
    dc->surface = Screen();
    dc->visible = Region(RECT{0, 0, dc->surface->width, dc->surface->height});
  }
  if (dc->kind == DcKind::Printer) {
    dc->surface = CurrentPageSurface(*dc);
    dc->visible = dc->surface ? Region(RECT{0, 0, dc->surface->width, dc->surface->height}) : Region();
  }
  return dc;
}

// The caller must have set `kind`, because it decides whether a default bitmap is selected. The
// handle is also stored in the record, where RestoreDC needs it to mark a bitmap as selected.
HDC NewDeviceContext(std::shared_ptr<DeviceContext> dc) {
  InitState(*dc);
  if (dc->kind == DcKind::Memory) {
    dc->state.bitmap = {DefaultBitmap(), GetGdi<BitmapObject>(DefaultBitmap())};
    ApplyBitmap(*dc);
  }
  HDC h = DeviceContexts().Add(dc);
  dc->handle = h;
  return h;
}

HDC CreateCompatibleDC(HDC hdc) {
  GdiLock lock(GdiMutex());
  auto dc = std::make_shared<DeviceContext>();
  dc->kind = DcKind::Memory;
  // Handle 0 means the display, but a nonzero handle that is unknown makes the call fail.
  if (hdc) {
    auto other = LookupDc(hdc);
    if (!other) return 0;
    // The printer is carried over so that GetDeviceCaps reports the printer's resolution and page
    // size for the memory DC as well.
    if (other->kind == DcKind::Printer || (other->kind == DcKind::Info && other->printer)) {
      dc->printer = other->printer;
    }
  }
  return NewDeviceContext(dc);
}

HDC CreateDC(const char* driver, const char* device, const char* output, const void* initData) {
  GdiLock lock(GdiMutex());
  auto isDisplay = [](const char* s) { return s && strcasecmp(s, "DISPLAY") == 0; };
  // "DISPLAY" in either argument, in any letter case, selects the screen, and so does leaving both
  // null. Anything else is taken for a printer.
  if (isDisplay(driver) || isDisplay(device) || (!driver && !device)) {
    auto dc = std::make_shared<DeviceContext>();
    dc->kind = DcKind::Display;
    HDC h = NewDeviceContext(dc);
    // Looked up once for its side effect: it fills in the surface and the visible region.
    LookupDc(h);
    return h;
  }
  (void)output;
  // The device name wins over the driver name when both are given.
  auto job = OpenPrinterJob(device ? device : driver, initData);
  if (!job) return 0;
  auto dc = std::make_shared<DeviceContext>();
  dc->kind = DcKind::Printer;
  dc->printer = job;
  return NewDeviceContext(dc);
}

// Creates an ordinary DC and then changes its kind. LookupDc assigns no surface to the Info kind,
// so the surface stays null and SurfaceClip() is empty: the DC can be measured with but not drawn
// on. One made for a printer keeps its `printer`, from which GetDeviceCaps reads the geometry.
HDC CreateIC(const char* driver, const char* device, const char* output, const void* initData) {
  HDC h = CreateDC(driver, device, output, initData);
  if (!h) return 0;
  GdiLock lock(GdiMutex());
  auto dc = DeviceContexts().Get(h);
  if (dc && dc->kind == DcKind::Display) {
    dc->kind = DcKind::Info;
    dc->surface = nullptr;
  } else if (dc && dc->kind == DcKind::Printer) {
    dc->kind = DcKind::Info;  // measures like the printer, draws nothing
    dc->bitsPixelOverride = 24;
  }
  return h;
}

BOOL DeleteDC(HDC hdc) {
  GdiLock lock(GdiMutex());
  auto dc = DeviceContexts().Remove(hdc);
  if (!dc) return FALSE;
  // Releases the bitmap's mark so that another DC can select it. The mark is cleared only if it
  // names this DC.
  if (auto& b = dc->state.bitmap.object; b && !b->stock && b->selectedInto == hdc) b->selectedInto = 0;
  if (dc->kind == DcKind::Printer) AbandonPrintJob(*dc);
  return TRUE;
}

HWND WindowFromDC(HDC hdc) {
  return WithDc<HWND>(hdc, 0, [](DeviceContext& dc) { return dc.kind == DcKind::Window ? dc.hwnd : HWND(0); });
}

// Copies the selected objects and attributes, but not the surface, origin, visible region or paint
// clip. The copied shared pointers keep the objects alive. The answer is a level counted from 1
// that RestoreDC accepts.
int SaveDC(HDC hdc) {
  return WithDc<int>(hdc, 0, [](DeviceContext& dc) {
    dc.saved.push_back(dc.state);
    return int(dc.saved.size());
  });
}

BOOL RestoreDC(HDC hdc, int level) {
  return WithDc<BOOL>(hdc, FALSE, [level](DeviceContext& dc) {
    int depth = int(dc.saved.size());
    // A negative level counts back from the top. With three saved states, -1 gives target 3, which
    // is the newest at index 2, and -3 gives target 1. Level 0 and targets outside 1 to depth fail
    // without changing anything.
    int target = level > 0 ? level : depth + level + 1;
    if (level == 0 || target < 1 || target > depth) return FALSE;
    // Kept before the state is overwritten, since its selectedInto mark has to be cleared when the
    // restored state holds a different bitmap.
    auto previous = dc.state.bitmap.object;
    dc.state = dc.saved[size_t(target - 1)];
    // The restored state and those saved after it are dropped; restoring level 1 of three leaves
    // none.
    dc.saved.resize(size_t(target - 1));
    if (dc.kind == DcKind::Memory) {
      if (previous && previous != dc.state.bitmap.object && !previous->stock) previous->selectedInto = 0;
      if (dc.state.bitmap.object && !dc.state.bitmap.object->stock) dc.state.bitmap.object->selectedInto = dc.handle;
      ApplyBitmap(dc);
    }
    return TRUE;
  });
}

// Answers the handle that was selected before, or 0 on failure. A region is the exception: it is
// copied into the clip by SelectClipRgn, and the answer is that call's region type.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ h) {
  GdiLock lock(GdiMutex());
  auto dc = LookupDc(hdc);
  auto o = GdiObjects().Get(h);
  if (!dc || !o) return 0;
  auto& st = dc->state;
  switch (o->kind) {
    case GdiKind::Pen: {
      HGDIOBJ prev = st.pen.handle;
      st.pen = {h, std::static_pointer_cast<PenObject>(o)};
      return prev;
    }
    case GdiKind::Brush: {
      HGDIOBJ prev = st.brush.handle;
      st.brush = {h, std::static_pointer_cast<BrushObject>(o)};
      return prev;
    }
    case GdiKind::Font: {
      HGDIOBJ prev = st.font.handle;
      st.font = {h, std::static_pointer_cast<FontObject>(o)};
      return prev;
    }
    case GdiKind::Bitmap: {
      if (dc->kind != DcKind::Memory) return 0;
      auto b = std::static_pointer_cast<BitmapObject>(o);
      // A bitmap can be in one memory DC at a time; stock bitmaps carry no mark and may be in
      // several.
      if (!b->stock && b->selectedInto && b->selectedInto != hdc) return 0;
      HGDIOBJ prev = st.bitmap.handle;
      // The old mark is cleared before the new one is set. In the opposite order, selecting the
      // same bitmap again would leave it unmarked.
      if (st.bitmap.object && !st.bitmap.object->stock) st.bitmap.object->selectedInto = 0;
      st.bitmap = {h, b};
      if (!b->stock) b->selectedInto = hdc;
      ApplyBitmap(*dc);
      return prev;
    }
    case GdiKind::Region: {
      int type = SelectClipRgn(hdc, h);
      return HGDIOBJ(type);
    }
    case GdiKind::Palette: return 0;  // palettes go through SelectPalette
  }
  return 0;
}

HGDIOBJ GetCurrentObject(HDC hdc, UINT type) {
  return WithDc<HGDIOBJ>(hdc, 0, [type](DeviceContext& dc) -> HGDIOBJ {
    switch (type) {
      case OBJ_PEN: return dc.state.pen.handle;
      case OBJ_BRUSH: return dc.state.brush.handle;
      case OBJ_FONT: return dc.state.font.handle;
      case OBJ_BITMAP: return dc.state.bitmap.handle;
      case OBJ_PAL: return dc.state.palette.handle;
      default: return 0;
    }
  });
}

int GetDeviceCaps(HDC hdc, int index) {
  return WithDc<int>(hdc, 0, [index](DeviceContext& dc) {
    const DisplaySettings& ds = Settings();
    PrinterGeometry pg;
    bool printer = dc.printer && GetPrinterGeometry(*dc.printer, &pg);
    // A memory DC reports the depth of the device it is compatible with, not that of its selected
    // bitmap as BitsPixel() would.
    int bits = dc.kind == DcKind::Memory ? (printer ? 24 : ds.bitsPixel) : dc.BitsPixel();
    int dpi = printer ? pg.dpi : ds.logPixels;
    int w = printer ? pg.pageWidth : ds.width;
    int h = printer ? pg.pageHeight : ds.height;
    switch (index) {
      case DRIVERVERSION: return 0x4000;
      case TECHNOLOGY: return printer ? DT_RASPRINTER : DT_RASDISPLAY;
      // Millimetres from pixels: an inch is 25.4 mm, written as 254 / 10 to stay in integers. 1280
      // pixels at 96 dpi give 325120 / 960 = 338, rounded down.
      case HORZSIZE: return int(w * 254L / (dpi * 10L));
      case VERTSIZE: return int(h * 254L / (dpi * 10L));
      case HORZRES: return w;
      case VERTRES: return h;
      case BITSPIXEL: return bits;
      case PLANES: return 1;
      case NUMBRUSHES: return -1;
      case NUMPENS: return -1;
      case NUMFONTS: return 0;
      case NUMCOLORS: return bits <= 8 ? 20 : -1;
      case CURVECAPS: return 0xFF;
      case LINECAPS: return 0xFE;
      case POLYGONALCAPS: return 0xFF;
      case TEXTCAPS: return 0x7807;
      case CLIPCAPS: return 1;
      case RASTERCAPS: {
        int caps = RC_BITBLT | RC_BITMAP64 | RC_GDI20_OUTPUT | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHBLT |
                   RC_STRETCHDIB;
        // Only an 8-bit display has a palette; SIZEPALETTE, NUMRESERVED and COLORRES below use the
        // same condition and must agree with this bit.
        if (!printer && bits == 8) caps |= RC_PALETTE;
        return caps;
      }
      case ASPECTX: return 36;
      case ASPECTY: return 36;
      case ASPECTXY: return 51;
      case LOGPIXELSX: return dpi;
      case LOGPIXELSY: return dpi;
      case SIZEPALETTE: return !printer && bits == 8 ? 256 : 0;
      case NUMRESERVED: return !printer && bits == 8 ? 20 : 0;
      case COLORRES: return !printer && bits == 8 ? 18 : 24;
      case PHYSICALWIDTH: return printer ? pg.paperWidth : 0;
      case PHYSICALHEIGHT: return printer ? pg.paperHeight : 0;
      case PHYSICALOFFSETX: return printer ? pg.offsetX : 0;
      case PHYSICALOFFSETY: return printer ? pg.offsetY : 0;
      case VREFRESH: return printer ? 0 : 60;
      default: return 0;
    }
  });
}

// Nothing is stored: MM_TEXT is answered as the previous mode when it is asked for again, and 0
// reports failure for other modes.
int SetMapMode(HDC hdc, int mode) {
  return WithDc<int>(hdc, 0, [mode](DeviceContext&) { return mode == MM_TEXT ? MM_TEXT : 0; });
}
int GetMapMode(HDC hdc) { return WithDc<int>(hdc, 0, [](DeviceContext&) { return MM_TEXT; }); }

namespace {
// Shared by the origin and position setters; `field` picks the point in the state. The old value
// is written out before the change, and `previous` may be null.
BOOL SetPoint(HDC hdc, POINT DcState::*field, int x, int y, bool relative, POINT* previous) {
  return WithDc<BOOL>(hdc, FALSE, [&](DeviceContext& dc) {
    POINT& p = dc.state.*field;
    if (previous) *previous = p;
    p = relative ? POINT{p.x + x, p.y + y} : POINT{x, y};
    return TRUE;
  });
}
BOOL GetPoint(HDC hdc, POINT DcState::*field, POINT* out) {
  return WithDc<BOOL>(hdc, FALSE, [&](DeviceContext& dc) {
    if (!out) return FALSE;
    *out = dc.state.*field;
    return TRUE;
  });
}
}  // namespace

BOOL SetViewportOrgEx(HDC dc, int x, int y, POINT* prev) { return SetPoint(dc, &DcState::viewportOrg, x, y, false, prev); }
BOOL SetWindowOrgEx(HDC dc, int x, int y, POINT* prev) { return SetPoint(dc, &DcState::windowOrg, x, y, false, prev); }
BOOL OffsetViewportOrgEx(HDC dc, int x, int y, POINT* prev) { return SetPoint(dc, &DcState::viewportOrg, x, y, true, prev); }
BOOL OffsetWindowOrgEx(HDC dc, int x, int y, POINT* prev) { return SetPoint(dc, &DcState::windowOrg, x, y, true, prev); }
BOOL GetViewportOrgEx(HDC dc, POINT* out) { return GetPoint(dc, &DcState::viewportOrg, out); }
BOOL GetWindowOrgEx(HDC dc, POINT* out) { return GetPoint(dc, &DcState::windowOrg, out); }
BOOL SetBrushOrgEx(HDC dc, int x, int y, POINT* prev) { return SetPoint(dc, &DcState::brushOrg, x, y, false, prev); }
BOOL GetBrushOrgEx(HDC dc, POINT* out) { return GetPoint(dc, &DcState::brushOrg, out); }
BOOL MoveToEx(HDC dc, int x, int y, POINT* prev) { return SetPoint(dc, &DcState::curPos, x, y, false, prev); }
BOOL GetCurrentPositionEx(HDC dc, POINT* out) { return GetPoint(dc, &DcState::curPos, out); }

BOOL LPtoDP(HDC hdc, POINT* points, int count) {
  return WithDc<BOOL>(hdc, FALSE, [&](DeviceContext& dc) {
    // Points are converted in place. With a window origin of (10, 0) and a viewport origin of
    // (100, 50), (15, 5) becomes (105, 55). A null array or a count of 0 still succeeds.
    for (int i = 0; points && i < count; ++i) points[i] = dc.ToDevice(points[i].x, points[i].y);
    return TRUE;
  });
}
BOOL DPtoLP(HDC hdc, POINT* points, int count) {
  return WithDc<BOOL>(hdc, FALSE, [&](DeviceContext& dc) {
    for (int i = 0; points && i < count; ++i) points[i] = dc.ToLogical(points[i].x, points[i].y);
    return TRUE;
  });
}
BOOL GetDCOrgEx(HDC hdc, POINT* out) {
  return WithDc<BOOL>(hdc, FALSE, [&](DeviceContext& dc) {
    if (!out) return FALSE;
    *out = dc.origin;
    return TRUE;
  });
}

namespace {
// T is deduced from the field, the value and the failure answer together, so the three must have
// exactly the same type; hence the int(...) casts in some callers.
template <class T>
T SetAttr(HDC hdc, T DcState::*field, T value, T fail) {
  return WithDc<T>(hdc, fail, [&](DeviceContext& dc) {
    T prev = dc.state.*field;
    dc.state.*field = value;
    return prev;
  });
}
template <class T>
T GetAttr(HDC hdc, T DcState::*field, T fail) {
  return WithDc<T>(hdc, fail, [&](DeviceContext& dc) { return dc.state.*field; });
}
}  // namespace

COLORREF SetTextColor(HDC dc, COLORREF c) { return SetAttr(dc, &DcState::textColor, c, CLR_INVALID); }
COLORREF GetTextColor(HDC dc) { return GetAttr(dc, &DcState::textColor, CLR_INVALID); }
COLORREF SetBkColor(HDC dc, COLORREF c) { return SetAttr(dc, &DcState::bkColor, c, CLR_INVALID); }
COLORREF GetBkColor(HDC dc) { return GetAttr(dc, &DcState::bkColor, CLR_INVALID); }
COLORREF SetDCBrushColor(HDC dc, COLORREF c) { return SetAttr(dc, &DcState::dcBrushColor, c, CLR_INVALID); }
COLORREF SetDCPenColor(HDC dc, COLORREF c) { return SetAttr(dc, &DcState::dcPenColor, c, CLR_INVALID); }
// The mode is checked before the DC is touched, so a bad value leaves the old one in place. 0 can
// mean failure here and in the similar setters below, because the valid modes start at 1.
int SetBkMode(HDC dc, int mode) {
  if (mode != OPAQUE && mode != TRANSPARENT) return 0;
  return SetAttr(dc, &DcState::bkMode, mode, 0);
}
int GetBkMode(HDC dc) { return GetAttr(dc, &DcState::bkMode, 0); }
int SetROP2(HDC dc, int mode) {
  if (mode < R2_BLACK || mode > R2_WHITE) return 0;
  return SetAttr(dc, &DcState::rop2, mode, 0);
}
int GetROP2(HDC dc) { return GetAttr(dc, &DcState::rop2, 0); }
int SetPolyFillMode(HDC dc, int mode) {
  if (mode != ALTERNATE && mode != WINDING) return 0;
  return SetAttr(dc, &DcState::polyFillMode, mode, 0);
}
int GetPolyFillMode(HDC dc) { return GetAttr(dc, &DcState::polyFillMode, 0); }
int SetStretchBltMode(HDC dc, int mode) {
  if (mode < BLACKONWHITE || mode > HALFTONE) return 0;
  return SetAttr(dc, &DcState::stretchMode, mode, 0);
}
int GetStretchBltMode(HDC dc) { return GetAttr(dc, &DcState::stretchMode, 0); }
UINT SetTextAlign(HDC dc, UINT align) { return SetAttr(dc, &DcState::textAlign, align, GDI_ERROR); }
UINT GetTextAlign(HDC dc) { return GetAttr(dc, &DcState::textAlign, GDI_ERROR); }
// 0 is a valid spacing, so failure needs a value of its own.
int SetTextCharacterExtra(HDC dc, int extra) { return SetAttr(dc, &DcState::textCharExtra, extra, int(0x80000000)); }
int GetTextCharacterExtra(HDC dc) { return GetAttr(dc, &DcState::textCharExtra, int(0x80000000)); }

BOOL GdiFlush() { return TRUE; }

std::shared_ptr<Surface> SurfaceOfDC(HDC hdc) {
  GdiLock lock(GdiMutex());
  auto dc = LookupDc(hdc);
  if (!dc) return nullptr;
  // A program can write to the bits of a DIB section directly, so PullDib runs before the surface
  // is handed out.
  if (dc->kind == DcKind::Memory && dc->state.bitmap.object && dc->state.bitmap.object->dibSection)
    dc->state.bitmap.object->PullDib();
  return dc->surface;
}

}  // namespace host
