/*
 * Keeps every pen, brush, font, bitmap, region and palette in one handle table, and answers
 * queries about them by handle. The stock objects are built together on the first request and
 * carry a flag that makes deletion a no-op, so their handles can be shared freely. The public
 * lookups, queries and deletion hold the recursive drawing lock while they work, so a drawing call
 * that already holds it can call them. Adding an object takes no such lock itself.
 */
#include "host/gdi/gdi_object.h"

#include <cstring>

#include "host/gdi/color.h"
#include "host/gdi/palette.h"

namespace host {

std::recursive_mutex& GdiMutex() {
  // A function-local static is built on first use, so static initialisers in other source files
  // can call this whatever order they run in.
  static std::recursive_mutex mutex;
  return mutex;
}

HandleTable<GdiObject>& GdiObjects() {
  static HandleTable<GdiObject> table(HandleKind::GdiObject);
  return table;
}

uint32_t AddGdiObject(std::shared_ptr<GdiObject> object) { return GdiObjects().Add(std::move(object)); }

namespace {

// Indexed directly by the stock constants, the highest being DC_PEN = 19. Index 9 has no constant
// and stays 0. The default bitmap has no stock index, hence its own field.
struct StockSet {
  HGDIOBJ objects[20] = {};
  HBITMAP defaultBitmap = 0;
};

HGDIOBJ AddStock(std::shared_ptr<GdiObject> object) {
  // Set before the object gets a handle, so it cannot be reached through the table without the
  // mark that DeleteObject checks.
  object->stock = true;
  return AddGdiObject(std::move(object));
}

HGDIOBJ StockBrush(COLORREF color, UINT style) {
  auto b = std::make_shared<BrushObject>();
  b->brush.lbStyle = style;
  b->brush.lbColor = color;
  return AddStock(b);
}

HGDIOBJ StockPen(COLORREF color, UINT style) {
  auto p = std::make_shared<PenObject>();
  p->pen.lopnStyle = style;
  p->pen.lopnColor = color;
  return AddStock(p);
}

HGDIOBJ StockFont(const char* face, LONG height, LONG weight, BYTE pitchAndFamily) {
  auto f = std::make_shared<FontObject>();
  f->font.lfHeight = height;
  f->font.lfWeight = weight;
  f->font.lfPitchAndFamily = pitchAndFamily;
  // Copies at most 31 characters; the array starts zeroed, so the last byte still ends the string
  // when a name is cut.
  std::strncpy(f->font.lfFaceName, face, LF_FACESIZE - 1);
  return AddStock(f);
}

const StockSet& Stock() {
  // The initialiser runs once, on the first call, and later calls return the same handles.
  static const StockSet set = [] {
    StockSet s;
    s.objects[WHITE_BRUSH] = StockBrush(RGB(255, 255, 255), BS_SOLID);
    s.objects[LTGRAY_BRUSH] = StockBrush(RGB(192, 192, 192), BS_SOLID);
    s.objects[GRAY_BRUSH] = StockBrush(RGB(128, 128, 128), BS_SOLID);
    s.objects[DKGRAY_BRUSH] = StockBrush(RGB(64, 64, 64), BS_SOLID);
    s.objects[BLACK_BRUSH] = StockBrush(RGB(0, 0, 0), BS_SOLID);
    s.objects[NULL_BRUSH] = StockBrush(0, BS_NULL);
    s.objects[WHITE_PEN] = StockPen(RGB(255, 255, 255), PS_SOLID);
    s.objects[BLACK_PEN] = StockPen(RGB(0, 0, 0), PS_SOLID);
    s.objects[NULL_PEN] = StockPen(0, PS_NULL);
    s.objects[OEM_FIXED_FONT] = StockFont("Terminal", 12, FW_NORMAL, FIXED_PITCH | FF_MODERN);
    s.objects[ANSI_FIXED_FONT] = StockFont("Courier", 13, FW_NORMAL, FIXED_PITCH | FF_MODERN);
    s.objects[ANSI_VAR_FONT] = StockFont("MS Sans Serif", 13, FW_NORMAL, VARIABLE_PITCH | FF_SWISS);
    s.objects[SYSTEM_FONT] = StockFont("System", 16, FW_BOLD, VARIABLE_PITCH | FF_SWISS);
    s.objects[DEVICE_DEFAULT_FONT] = StockFont("System", 16, FW_BOLD, VARIABLE_PITCH | FF_SWISS);
    // StaticColors gives 0x00RRGGBB values, which are split into separate bytes: 0x00FF8000
    // becomes red 255, green 128, blue 0.
    auto palette = std::make_shared<PaletteObject>();
    for (uint32_t c : StaticColors())
      palette->entries.push_back(PALETTEENTRY{BYTE(c >> 16), BYTE(c >> 8), BYTE(c), 0});
    s.objects[DEFAULT_PALETTE] = AddStock(palette);
    s.objects[SYSTEM_FIXED_FONT] = StockFont("Fixedsys", 15, FW_NORMAL, FIXED_PITCH | FF_MODERN);
    // A negative height asks for a character height of 11 pixels; the positive heights above are
    // cell heights, which include internal leading.
    s.objects[DEFAULT_GUI_FONT] = StockFont("MS Sans Serif", -11, FW_NORMAL, VARIABLE_PITCH | FF_SWISS);
    s.objects[DC_BRUSH] = StockBrush(RGB(255, 255, 255), BS_SOLID);
    s.objects[DC_PEN] = StockPen(RGB(0, 0, 0), PS_SOLID);
    auto bitmap = std::make_shared<BitmapObject>();
    bitmap->bitsPixel = 1;
    bitmap->surface = std::make_shared<Surface>(1, 1, 0x000000);
    s.defaultBitmap = AddStock(bitmap);
    return s;
  }();
  return set;
}

// A null buffer asks for the size needed. Otherwise the copy is cut to the smaller of the two
// sizes: a 10-byte buffer for a 60-byte LOGFONT receives the first 10 bytes and the result is 10.
// A zero or negative size copies nothing.
template <class T>
int CopyRecord(const T& record, int size, void* out) {
  if (!out) return int(sizeof(T));
  int n = size < int(sizeof(T)) ? size : int(sizeof(T));
  if (n <= 0) return 0;
  std::memcpy(out, &record, size_t(n));
  return n;
}

}  // namespace

HGDIOBJ GetStockObject(int index) {
  GdiLock lock(GdiMutex());
  // The bound must match the length of StockSet::objects. Index 9 passes but returns 0, as that
  // slot is never filled.
  if (index < 0 || index >= 20) return 0;
  return Stock().objects[index];
}

HBITMAP DefaultBitmap() {
  GdiLock lock(GdiMutex());
  return Stock().defaultBitmap;
}

HPALETTE DefaultPaletteHandle() { return GetStockObject(DEFAULT_PALETTE); }

// Returns 0 for a handle that is not in the table.
DWORD GetObjectType(HGDIOBJ object) {
  GdiLock lock(GdiMutex());
  auto o = GdiObjects().Get(object);
  if (!o) return 0;
  switch (o->kind) {
    case GdiKind::Pen: return OBJ_PEN;
    case GdiKind::Brush: return OBJ_BRUSH;
    case GdiKind::Font: return OBJ_FONT;
    case GdiKind::Bitmap: return OBJ_BITMAP;
    case GdiKind::Region: return OBJ_REGION;
    case GdiKind::Palette: return OBJ_PAL;
  }
  return 0;
}

BOOL DeleteObject(HGDIOBJ object) {
  GdiLock lock(GdiMutex());
  auto o = GdiObjects().Get(object);
  if (!o) return FALSE;
  // Stock objects report success but stay alive. The test comes before the bitmap one, so the
  // default bitmap gives TRUE even while it is selected.
  if (o->stock) return TRUE;
  // A bitmap selected into a DC cannot be deleted, as on the platform.
  if (auto b = std::dynamic_pointer_cast<BitmapObject>(o); b && b->selectedInto) return FALSE;
  // The palette's system slots are given back while its record of them is still at hand, before
  // the handle goes away.
  if (auto p = std::dynamic_pointer_cast<PaletteObject>(o)) ReleasePaletteSlots(*p);
  GdiObjects().Remove(object);
  return TRUE;
}

int GetObject(HGDIOBJ object, int size, void* out) {
  GdiLock lock(GdiMutex());
  auto o = GdiObjects().Get(object);
  if (!o) return 0;
  // The static casts below rely on kind matching the real class, which each object's constructor
  // ensures.
  switch (o->kind) {
    case GdiKind::Pen: return CopyRecord(static_cast<PenObject&>(*o).pen, size, out);
    case GdiKind::Brush: return CopyRecord(static_cast<BrushObject&>(*o).brush, size, out);
    case GdiKind::Font: return CopyRecord(static_cast<FontObject&>(*o).font, size, out);
    case GdiKind::Palette: {
      // For a palette the record is just its entry count as a 2-byte WORD, not the entries
      // themselves.
      WORD n = WORD(static_cast<PaletteObject&>(*o).entries.size());
      return CopyRecord(n, size, out);
    }
    case GdiKind::Region: return 0;
    case GdiKind::Bitmap: {
      auto& b = static_cast<BitmapObject&>(*o);
      if (b.dibSection) b.PullDib();
      BITMAP bm;
      bm.bmWidth = b.Width();
      bm.bmHeight = b.Height();
      bm.bmBitsPixel = WORD(b.bitsPixel);
      bm.bmPlanes = 1;
      // Device-dependent rows are padded to 16 bits, DIB rows to 32 bits.
      int rowBits = b.Width() * b.bitsPixel;
      // For 10 pixels of 24 bits, 240 bits, a DIB row takes 271 / 32 = 8 units of 4 bytes, or 32
      // bytes, while a device-dependent row takes 255 / 16 = 15 units of 2, or 30 bytes.
      bm.bmWidthBytes = b.dibSection ? ((rowBits + 31) / 32) * 4 : ((rowBits + 15) / 16) * 2;
      // Points straight into the object's own storage, so it must not be used after the bitmap is
      // gone.
      bm.bmBits = b.dibSection ? b.dibBits.data() : nullptr;
      // The larger record goes out only when the buffer can hold all of it. A smaller buffer gets
      // a plain BITMAP, and a null one is told the size of BITMAP even for a DIB section.
      if (b.dibSection && out && size >= int(sizeof(DIBSECTION))) {
        DIBSECTION ds;
        ds.dsBm = bm;
        ds.dsBmih = b.dibHeader;
        std::memcpy(ds.dsBitfields, b.masks, sizeof(ds.dsBitfields));
        return CopyRecord(ds, size, out);
      }
      return CopyRecord(bm, size, out);
    }
  }
  return 0;
}

}  // namespace host
