// The drawing objects behind GDI handles (pens, brushes, fonts, bitmaps,
// regions, palettes), their handle table, the stock objects and the lock
// that every drawing call holds.
//
// Drawing calls come from the user-interface thread, but the program's other
// threads may measure or delete objects; one recursive lock over the whole
// drawing layer keeps surfaces, device contexts and objects free of races.
// A device context holds shared ownership of what it has selected, so an
// object deleted while selected never leaves a dangling reference.
#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "host/gdi/gdi_types.h"
#include "host/gdi/objects.h"
#include "host/gdi/region.h"
#include "host/gdi/surface.h"
#include "host/handle_table.h"

namespace host {

std::recursive_mutex& GdiMutex();
using GdiLock = std::lock_guard<std::recursive_mutex>;

enum class GdiKind { Pen, Brush, Font, Bitmap, Region, Palette };

struct GdiObject {
  explicit GdiObject(GdiKind k) : kind(k) {}
  virtual ~GdiObject() = default;
  GdiKind kind;
  bool stock = false;
};

struct PenObject : GdiObject {
  PenObject() : GdiObject(GdiKind::Pen) {}
  LOGPEN pen;
};

struct BrushObject : GdiObject {
  BrushObject() : GdiObject(GdiKind::Brush) {}
  LOGBRUSH brush;
  // Pattern brushes: a copy of the bitmap's pixels.  A monochrome pattern
  // (mono = true) holds 0 (clear bit) and 0xFFFFFF (set bit) and draws in the
  // DC's text and background colours.
  Surface pattern;
  bool mono = false;
};

struct FontFace;  // the realised face of a font (host/gdi/font.h)

struct FontObject : GdiObject {
  FontObject() : GdiObject(GdiKind::Font) {}
  LOGFONT font;
  std::shared_ptr<FontFace> face;  // made on first use
};

// A bitmap.  Its pixels live in a 32-bit surface, 0x00RRGGBB, whatever the
// bitmap's own format; every write into a bitmap of fewer bits is quantised to
// what that format can hold (black and white, the colour table, 5-6-5), so
// reading the surface gives the pixels the format stores.  bitsPixel and the
// colour table are kept for GetObject and GetDIBits.  A DIB section keeps, in
// addition, its bits in the platform's layout for the program to write into;
// they are read into the surface before and written back after every drawing
// call that touches it.
struct BitmapObject : GdiObject {
  BitmapObject() : GdiObject(GdiKind::Bitmap) {}
  int bitsPixel = 1;
  std::shared_ptr<Surface> surface = std::make_shared<Surface>();
  std::vector<uint32_t> colorTable;  // 0x00RRGGBB; DIB sections of 8 bits or fewer
  bool dibSection = false;
  BITMAPINFOHEADER dibHeader;
  DWORD masks[3] = {0, 0, 0};
  std::vector<uint8_t> dibBits;
  HDC selectedInto = 0;
  int Width() const { return surface->width; }
  int Height() const { return surface->height; }
  void PullDib();  // DIB bits -> surface
  void PushDib();  // surface -> DIB bits
};

struct RegionObject : GdiObject {
  RegionObject() : GdiObject(GdiKind::Region) {}
  Region region;
};

struct PaletteObject : GdiObject {
  PaletteObject() : GdiObject(GdiKind::Palette) {}
  std::vector<PALETTEENTRY> entries;
  std::vector<int> systemSlot;  // per entry, after realisation: the system palette slot
  bool realized = false;
};

// The format a bitmap's pixels hold (host/gdi/color.h).
struct ColorFormat;
ColorFormat BitmapFormat(const BitmapObject& bitmap);

HandleTable<GdiObject>& GdiObjects();

template <class T>
std::shared_ptr<T> GetGdi(uint32_t handle) {
  return std::dynamic_pointer_cast<T>(GdiObjects().Get(handle));
}

uint32_t AddGdiObject(std::shared_ptr<GdiObject> object);

// The 1 x 1 monochrome bitmap every memory DC starts with, and the default
// palette (the 20 static colours).
HBITMAP DefaultBitmap();
HPALETTE DefaultPaletteHandle();

}  // namespace host
