/*
 * Draws bitmaps along two paths. The background textures, the bar and the table's descriptors go
 * to the tiled and sized drawers, while a plain resource id is loaded, stretched onto the port's
 * device context and deleted within one call. Both paths run with the shared drawing mode held at
 * 2 by a scope object. In that mode an offset names the bitmap position at the box's own top-left,
 * which the bar's slicing relies on.
 */
#include "forms/bitmap_textures.h"

#include <algorithm>

#include "host/gdi.h"
#include "host/resources.h"
#include "platform/drawing_port.h"

namespace orvandel {
namespace {

inline constexpr int kDrawingMode = 2;
inline constexpr int kCapRows = 25;
inline constexpr int kSliceRows = 30;

// The bitmap drawing mode is 2 for the time of a drawer.
class DrawModeScope {
 public:
  DrawModeScope() : saved_(BitmapDrawMode()) { BitmapDrawMode() = kDrawingMode; }
  // A nested drawer puts back 2, so the outer one goes on in its mode; any other saved mode, 1
  // included, ends as 0.
  ~DrawModeScope() { BitmapDrawMode() = saved_ == kDrawingMode ? kDrawingMode : 0; }
  DrawModeScope(const DrawModeScope&) = delete;
  DrawModeScope& operator=(const DrawModeScope&) = delete;

 private:
  int saved_;
};

void TileTexture(int n, int x, int y, int w, int h, int offsetX, int offsetY) {
  // A negative size would reach the tiler as a request for the bitmap's own size, so it stops
  // here.
  if (w <= 0 || h <= 0) return;
  DrawModeScope mode;
  DrawBitmapTiled(&BackgroundTexture(n), x, y, w, h, offsetX, offsetY);
}

int ShortBarBase(int h) {
  if (h <= 10) return 5;
  if (h <= 15) return 4;
  if (h <= 30) return 3;
  return 0;
}

// The id's bitmap drawn into the box; nothing when the id has no resource.
void DrawResourceBitmap(int id, int x, int y, int w, int h) {
  host::HDC dc = Port().dc;
  if (!dc || !BitmapResourceExists(id)) return;
  host::HBITMAP bitmap = host::LoadBitmap(0, host::MAKEINTRESOURCE(static_cast<host::WORD>(id)));
  if (!bitmap) return;
  host::BITMAP info{};
  host::GetObject(bitmap, sizeof(info), &info);
  if (w == kNaturalSize) w = info.bmWidth;
  if (h == kNaturalSize) h = info.bmHeight;
  host::HDC source = host::CreateCompatibleDC(dc);
  host::HGDIOBJ previous = host::SelectObject(source, bitmap);
  host::StretchBlt(dc, x, y, w, h, source, 0, 0, info.bmWidth, info.bmHeight, host::SRCCOPY);
  // GDI does not delete a bitmap that is still selected into a device context, so the old one goes
  // back first.
  host::SelectObject(source, previous);
  host::DeleteDC(source);
  host::DeleteObject(bitmap);
}

}  // namespace

void DrawBackgroundTexture(int x, int y, int w, int h, int offsetX, int offsetY) {
  TileTexture(0, x, y, w, h, offsetX, offsetY);
}
void DrawBackgroundTexture2(int x, int y, int w, int h, int offsetX, int offsetY) {
  TileTexture(1, x, y, w, h, offsetX, offsetY);
}
void DrawBackgroundTexture3(int x, int y, int w, int h, int offsetX, int offsetY) {
  TileTexture(2, x, y, w, h, offsetX, offsetY);
}

void DrawBarTexture(int x, int y, int w, int h, int lowerOffsetX, int spare, int minimumOffsetY) {
  DrawBarTextureOf(&BarTexture(), x, y, w, h, lowerOffsetX, spare, minimumOffsetY);
}

void DrawBarTextureOf(BitmapDesc* desc, int x, int y, int w, int h, int lowerOffsetX, int, int minimumOffsetY) {
  if (w <= 0 || h <= 0) return;
  DrawModeScope mode;
  if (h <= 50) {
    int base = std::max(ShortBarBase(h), minimumOffsetY);
    int half = h / 2;
    if (half > 0) DrawBitmapTiled(desc, x, y, w, half, 0, base + 1);
    // The lower part ends on texture row 49 - base whatever the height. With h = 20 and no
    // minimum, base is 3 and half is 10: the upper part starts at row 4, the lower at 10 - 3 - 20
    // + 50 = 37 and ends at 46.
    DrawBitmapTiled(desc, x, y + half, w, h - half, lowerOffsetX, half - base - h + 50);
    return;
  }
  DrawBitmapTiled(desc, x, y, w, kCapRows, 0, minimumOffsetY);
  int row = kCapRows;
  int middleEnd = h - kCapRows;
  while (row < middleEnd) {
    // Every slice starts again at texture row 10. With h = 100 the middle is rows 25 to 74, drawn
    // as 30 and then 20 rows.
    int slice = std::min(kSliceRows, middleEnd - row);
    DrawBitmapTiled(desc, x, y + row, w, slice, 0, 10);
    row += slice;
  }
  DrawBitmapTiled(desc, x, y + middleEnd, w, kCapRows, 0, kCapRows - minimumOffsetY);
}

void DrawBitmapByIndexSized(int n, int x, int y, int w, int h) {
  BitmapDesc* desc = BitmapDescAt(n);
  if (!desc) return;
  DrawModeScope mode;
  DrawBitmapDesc(desc, x, y, w, h);
}

void DrawBitmapByIndex(int n, int x, int y) { DrawBitmapByIndexSized(n, x, y, kNaturalSize, kNaturalSize); }

bool GetBitmapSize(BitmapDesc* desc, int* width, int* height) {
  if (!LoadBitmapDesc(desc)) return false;
  if (width) *width = desc->width;
  if (height) *height = desc->height;
  return true;
}

void DrawBitmapByIdSized(int id, int x, int y, int w, int h) {
  DrawModeScope mode;
  DrawResourceBitmap(id, x, y, w, h);
}

void DrawBitmapById(int id, int x, int y) { DrawBitmapByIdSized(id, x, y, kNaturalSize, kNaturalSize); }

bool BitmapResourceExists(int id) {
  // The range is checked before the cast, which would turn 65537 into id 1.
  if (id <= 0 || id > 0xFFFF) return false;
  return host::FindResource(0, host::ResName::Id(static_cast<host::WORD>(id)), host::RT_BITMAP) != 0;
}

}  // namespace orvandel
