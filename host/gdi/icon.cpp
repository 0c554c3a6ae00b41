/*
 * Turns system shapes, bit planes, bitmaps and resource bytes into pairs of mask and colour
 * images, keeps them behind icon or cursor handles, and draws them with AND, then XOR. The create
 * and load calls for icons and cursors build an IconImage and hand it to AddIconImage, which files
 * it in one of two handle tables; calls that take a handle come back through Lookup. Group
 * resources pass through LoadFromResources, LoadGroup and ParseEntry, and a cache keyed by name
 * keeps the resulting handle. Bitmaps skip the tables and go straight to
 * CreateBitmapFromPackedDib.
 */
#include "host/gdi/icon.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "host/gdi/bitmap.h"
#include "host/gdi/dc.h"
#include "host/gdi/dc_state.h"
#include "host/gdi/raster.h"
#include "host/gdi/shapes.h"
#include "host/mem/bytes.h"

namespace host {
namespace {

struct IconObject {
  IconImage image;
  // Marks an object whose handle others may still hold, as the resource cache and the system icon
  // array do; DestroyIcon then leaves it in its table.
  bool shared = false;
};

HandleTable<IconObject>& Icons() {
  static HandleTable<IconObject> table(HandleKind::Icon);
  return table;
}
HandleTable<IconObject>& CursorTable() {
  static HandleTable<IconObject> table(HandleKind::Cursor);
  return table;
}

// HICON stands for both icons and cursors, so the handle's kind picks the table. The shared
// pointer keeps the object alive for the caller even if the handle is removed meanwhile.
std::shared_ptr<IconObject> Lookup(HICON h) {
  if (IsHandleOfKind(h, HandleKind::Icon)) return Icons().Get(h);
  if (IsHandleOfKind(h, HandleKind::Cursor)) return CursorTable().Get(h);
  return nullptr;
}

// A monochrome plane (rows padded to 16 bits, 1 = white) as a surface.
Surface Plane(int w, int h, const BYTE* bits, size_t rowBytes) {
  Surface s(w, h, 0);
  // Bit 7 of a byte is its leftmost pixel: x = 10 reads byte 1, bit 5. Null bits give an all-black
  // plane.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      s.At(x, y) = bits && ((bits[size_t(y) * rowBytes + size_t(x / 8)] >> (7 - x % 8)) & 1) ? 0xFFFFFF : 0;
  return s;
}

// The system icons, drawn from shapes: application window, stop, question,
// exclamation and information.
IconImage SystemIcon(int id) {
  IconImage img;
  img.width = img.height = 32;
  // A white mask over a black colour image leaves the destination as it is, so pixels no shape
  // touches stay transparent; put clears the mask so that the XOR yields exactly its colour.
  img.mask = Surface(32, 32, 0xFFFFFF);
  img.color = Surface(32, 32, 0);
  auto put = [&](int x, int y, uint32_t c) {
    if (x < 0 || y < 0 || x >= 32 || y >= 32) return;
    img.mask.At(x, y) = 0;
    img.color.At(x, y) = c;
  };
  // Tests pixel centres, hence the 0.5: a radius of 14 about 16 covers columns 2 to 29 on the
  // middle rows, since 13.5 lies inside and 14.5 does not.
  auto disc = [&](double cx, double cy, double r, uint32_t c) {
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x)
        if ((x + 0.5 - cx) * (x + 0.5 - cx) + (y + 0.5 - cy) * (y + 0.5 - cy) <= r * r) put(x, y, c);
  };
  auto glyph = [&](const char* const* rows, int n, int x0, int y0, uint32_t c) {
    for (int y = 0; y < n; ++y)
      for (int x = 0; rows[y][x]; ++x)
        if (rows[y][x] == '#') put(x0 + x, y0 + y, c);
  };
  static const char* question[] = {".####.", "##..##", "....##", "...##.", "..##..", "..##..", "......", "..##..", "..##.."};
  static const char* bang[] = {"##", "##", "##", "##", "##", "##", "..", "##", "##"};
  static const char* info[] = {"##", "##", "..", "##", "##", "##", "##", "##", "##"};
  switch (id) {
    case 32513:  // stop
      disc(16, 16, 14, 0xFF0000);
      for (int k = -6; k <= 6; ++k)
        for (int t = -1; t <= 1; ++t) {
          put(16 + k + t, 16 + k, 0xFFFFFF);
          put(16 + k + t, 16 - k, 0xFFFFFF);
        }
      break;
    case 32514:  // question
      disc(16, 16, 14, 0x0000FF);
      glyph(question, 9, 13, 11, 0xFFFFFF);
      break;
    case 32515:  // exclamation: a yellow triangle
      for (int y = 3; y < 30; ++y) {
        // The triangle widens by two pixels every second row, from columns 15 and 16 at y = 3 to
        // columns 2 through 29 at y = 29.
        int half = (y - 3) / 2 + 1;
        for (int x = 16 - half; x < 16 + half; ++x) put(x, y, (x == 16 - half || x == 15 + half || y == 29) ? 0 : 0xFFFF00);
      }
      glyph(bang, 9, 15, 14, 0);
      break;
    case 32516:  // information
      disc(16, 16, 14, 0x0000FF);
      glyph(info, 9, 15, 11, 0xFFFFFF);
      break;
    default:  // application: a window with a title bar
      for (int y = 4; y < 28; ++y)
        for (int x = 2; x < 30; ++x) {
          bool frame = x == 2 || x == 29 || y == 4 || y == 27;
          put(x, y, frame ? 0 : y < 9 ? 0x000080 : 0xFFFFFF);
        }
      break;
  }
  return img;
}

// Parses one RT_ICON / RT_CURSOR entry.
bool ParseEntry(const BYTE* bits, DWORD size, bool icon, IconImage* out) {
  if (!bits) return false;
  size_t offset = 0;
  if (!icon) {
    if (size < 4) return false;
    out->hotspot = POINT{Load16(bits), Load16(bits + 2)};
    offset = 4;
  }
  if (size < offset + 40) return false;
  const BYTE* header = bits + offset;
  uint32_t headerSize = Load32(header);
  int32_t w = int32_t(Load32(header + 4)), h2 = int32_t(Load32(header + 8));
  uint16_t bitCount = Load16(header + 14);
  uint32_t compression = Load32(header + 16), clrUsed = Load32(header + 32);
  // The stored height counts the colour rows and the mask rows together, so it must be even and
  // may reach 512 for an image 256 high.
  if (headerSize < 40 || headerSize > size - offset || w <= 0 || w > 256 || h2 <= 0 || h2 > 512 || (h2 % 2))
    return false;
  if (compression != BI_RGB) return false;
  if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32)
    return false;
  int h = h2 / 2;
  // Only depths up to 8 bits get a colour table here; a count of 0 means the full table and larger
  // counts are cut to it, so 4 bits give at most 16 entries.
  size_t colors = bitCount <= 8 ? (clrUsed ? std::min<size_t>(clrUsed, 1u << bitCount) : (1u << bitCount)) : 0;
  size_t tableEnd = offset + headerSize + colors * 4;
  size_t xorBytes = DibRowBytes(w, bitCount) * size_t(h), andBytes = DibRowBytes(w, 1) * size_t(h);
  // A 32 by 32 image at 4 bits needs 40 + 64 bytes of header and table, 512 of colour rows and 128
  // of mask rows, 744 in all. Testing tableEnd first keeps the unsigned subtraction from wrapping.
  if (tableEnd > size || size - tableEnd < xorBytes + andBytes) return false;
  // Decode the colour image through a copy of the header with the true height.
  std::vector<uint8_t> info(headerSize + colors * 4);
  std::memcpy(info.data(), header, info.size());
  int32_t half = h;
  std::memcpy(info.data() + 8, &half, 4);
  auto* bmi = reinterpret_cast<BITMAPINFO*>(info.data());
  bmi->bmiHeader.biClrUsed = DWORD(colors);
  if (!DecodeDib(0, bmi, DIB_RGB_COLORS, bits + tableEnd, xorBytes, &out->color)) return false;
  const BYTE* andBits = bits + tableEnd + xorBytes;
  out->mask = Surface(w, h, 0);
  size_t rowBytes = DibRowBytes(w, 1);
  for (int y = 0; y < h; ++y) {
    // The mask rows are stored bottom up, so the top row comes last.
    const BYTE* row = andBits + rowBytes * size_t(h - 1 - y);
    for (int x = 0; x < w; ++x) out->mask.At(x, y) = ((row[x / 8] >> (7 - x % 8)) & 1) ? 0xFFFFFF : 0;
  }
  out->width = w;
  out->height = h;
  out->icon = icon;
  return true;
}

HICON LoadGroup(HINSTANCE instance, const char* name, bool icon);

// Resource icons and cursors are shared: each is made once.
HICON LoadFromResources(HINSTANCE instance, const char* name, bool icon) {
  static std::map<std::string, HICON> cache;
  // The prefix keeps an icon and a cursor of the same name apart: icon id 5 of instance 1 becomes
  // i1:#5.
  std::string key = icon ? "i" : "c";
  key += std::to_string(instance);
  key += ':';
  if (IS_INTRESOURCE(name)) {
    key += '#';
    key += std::to_string(reinterpret_cast<uintptr_t>(name));
  } else if (name) {
    key += name;
  }
  {
    GdiLock lock(GdiMutex());
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
  }
  HICON h = LoadGroup(instance, name, icon);
  if (h) {
    GdiLock lock(GdiMutex());
    cache.emplace(key, h);
  }
  return h;
}

// Loads a group resource and the best entry of it.
HICON LoadGroup(HINSTANCE instance, const char* name, bool icon) {
  HRSRC group = FindResource(instance, name, icon ? RT_GROUP_ICON : RT_GROUP_CURSOR);
  if (!group) return 0;
  const uint8_t* g = LockResource(LoadResource(instance, group));
  DWORD size = SizeofResource(instance, group);
  if (!g || size < 6) return 0;
  uint16_t count = Load16(g + 4);
  if (size < 6 + size_t(count) * 14) return 0;
  int best = -1, bestScore = 0;
  for (int i = 0; i < count; ++i) {
    const uint8_t* e = g + 6 + i * 14;
    int w = icon ? (e[0] ? e[0] : 256) : Load16(e);
    int bitCount = Load16(e + 6);
    // Each pixel of distance from 32 costs ten points and each bit of depth adds one: 32 wide at 8
    // bits scores 1008, 48 wide at 32 bits 872. Very wide entries score below zero, so best, not
    // bestScore, tells whether one was chosen; on a tie the earlier entry stays.
    int score = 1000 - std::abs(w - 32) * 10 + bitCount;
    if (best < 0 || score > bestScore) {
      best = i;
      bestScore = score;
    }
  }
  if (best < 0) return 0;
  uint16_t id = Load16(g + 6 + best * 14 + 12);
  HRSRC entry = FindResource(instance, MAKEINTRESOURCE(id), icon ? RT_ICON : RT_CURSOR);
  if (!entry) return 0;
  const uint8_t* bytes = LockResource(LoadResource(instance, entry));
  IconImage img;
  if (!ParseEntry(bytes, SizeofResource(instance, entry), icon, &img)) return 0;
  return AddIconImage(std::move(img), true);
}

}  // namespace

HICON AddIconImage(IconImage image, bool shared) {
  auto o = std::make_shared<IconObject>();
  bool icon = image.icon;
  o->image = std::move(image);
  o->shared = shared;
  return icon ? Icons().Add(o) : CursorTable().Add(o);
}

bool GetIconImage(HICON h, IconImage* out) {
  auto o = Lookup(h);
  if (!o || !out) return false;
  *out = o->image;
  return true;
}

HICON LoadIcon(HINSTANCE instance, const char* name) {
  if (IS_INTRESOURCE(name) && !instance) {
    WORD id = WORD(reinterpret_cast<uintptr_t>(name));
    // The six ids 32512 to 32517 map to slots 0 to 5; 32517 has no case of its own in SystemIcon
    // and gets the application window.
    if (id < 32512 || id > 32517) return 0;
    static HICON system[6] = {};
    GdiLock lock(GdiMutex());
    HICON& h = system[id - 32512];
    if (!h) h = AddIconImage(SystemIcon(id), true);
    return h;
  }
  return LoadFromResources(instance, name, true);
}

HICON CreateIcon(HINSTANCE, int w, int h, BYTE planes, BYTE bitsPixel, const BYTE* andBits, const BYTE* xorBits) {
  if (w <= 0 || h <= 0 || w > 256 || h > 256 || !andBits || !xorBits) return 0;
  IconImage img;
  img.width = w;
  img.height = h;
  img.mask = Plane(w, h, andBits, size_t((w + 15) / 16) * 2);
  int bpp = planes * bitsPixel;
  if (bpp == 1) {
    img.color = Plane(w, h, xorBits, size_t((w + 15) / 16) * 2);
  } else {
    HBITMAP bm = CreateBitmap(w, h, planes, bitsPixel, xorBits);
    if (!bm || !GetBitmapPixels(bm, &img.color)) return 0;
    DeleteObject(bm);
  }
  return AddIconImage(std::move(img), false);
}

HICON CreateIconIndirect(const ICONINFO* info) {
  if (!info || !info->hbmMask) return 0;
  IconImage img;
  Surface mask;
  if (!GetBitmapPixels(info->hbmMask, &mask)) return 0;
  img.icon = info->fIcon != 0;
  img.hotspot = POINT{LONG(info->xHotspot), LONG(info->yHotspot)};
  if (info->hbmColor) {
    img.mask = mask;
    if (!GetBitmapPixels(info->hbmColor, &img.color)) return 0;
  } else {
    // A monochrome icon: the mask bitmap holds the AND plane over the XOR plane.
    int h = mask.height / 2;
    // A mask bitmap of 32 by 64 thus yields an icon of 32 by 32, its upper half the mask and its
    // lower half the colour.
    img.mask = Surface(mask.width, h, 0);
    img.color = Surface(mask.width, h, 0);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < mask.width; ++x) {
        img.mask.At(x, y) = mask.At(x, y);
        img.color.At(x, y) = mask.At(x, y + h);
      }
  }
  img.width = img.mask.width;
  img.height = img.mask.height;
  // Drawing reads both images at the same coordinates, so sizes that differ are refused.
  if (img.color.width != img.width || img.color.height != img.height) return 0;
  return AddIconImage(std::move(img), false);
}

BOOL GetIconInfo(HICON h, ICONINFO* out) {
  IconImage img;
  if (!out || !GetIconImage(h, &img)) return FALSE;
  out->fIcon = img.icon;
  // For an icon the centre is reported, whatever hot spot it was made with.
  out->xHotspot = DWORD(img.icon ? img.width / 2 : img.hotspot.x);
  out->yHotspot = DWORD(img.icon ? img.height / 2 : img.hotspot.y);
  auto make = [](const Surface& s, int bits) {
    HBITMAP bm = CreateBitmap(s.width, s.height, 1, UINT(bits), nullptr);
    HDC dc = CreateCompatibleDC(0);
    HGDIOBJ old = SelectObject(dc, bm);
    for (int y = 0; y < s.height; ++y)
      for (int x = 0; x < s.width; ++x) {
        uint32_t p = s.At(x, y);
        SetPixelV(dc, x, y, RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF));
      }
    // A bitmap still selected into a DC cannot be deleted, so it is taken out before the caller
    // gets it.
    SelectObject(dc, old);
    DeleteDC(dc);
    return bm;
  };
  out->hbmMask = make(img.mask, 1);
  out->hbmColor = make(img.color, 32);
  return TRUE;
}

// The copy is unshared even when its source is shared, so DestroyIcon really removes it.
HICON CopyIcon(HICON h) {
  IconImage img;
  if (!GetIconImage(h, &img)) return 0;
  return AddIconImage(std::move(img), false);
}

BOOL DestroyIcon(HICON h) {
  auto o = Lookup(h);
  if (!o) return FALSE;
  // Success is reported though nothing is removed, because the cache or the system array would
  // otherwise keep a dead handle.
  if (o->shared) return TRUE;
  if (IsHandleOfKind(h, HandleKind::Icon)) Icons().Remove(h);
  else CursorTable().Remove(h);
  return TRUE;
}

BOOL DrawIconEx(HDC hdc, int x, int y, HICON h, int width, int height, UINT, HBRUSH, UINT flags) {
  IconImage img;
  if (!GetIconImage(h, &img)) return FALSE;
  if (!(flags & DI_NORMAL)) flags |= DI_NORMAL;
  // Zero or less asks for a default size; the divisions by width and height below rely on both
  // being positive by then.
  if (width <= 0) width = (flags & DI_DEFAULTSIZE) ? 32 : img.width;
  if (height <= 0) height = (flags & DI_DEFAULTSIZE) ? 32 : img.height;
  GdiLock lock(GdiMutex());
  auto dc = LookupDc(hdc);
  if (!dc) return FALSE;
  RasterScope raster(*dc);
  if (!raster.Ok()) return TRUE;
  POINT p = raster.FromLogical(x, y);
  uint32_t all = raster.format().Mask();
  raster.Rect(RECT{p.x, p.y, p.x + width, p.y + height}, [&](int px, int py) {
    // Takes the nearest source pixel, rounding down: with a 16-pixel image drawn 32 wide, offset 5
    // reads column 2.
    int sx = (px - p.x) * img.width / width, sy = (py - p.y) * img.height / height;
    uint32_t d = raster.Read(px, py);
    if (flags & DI_MASK) d &= img.mask.At(sx, sy) ? all : 0;
    else if (flags & DI_IMAGE) d = 0;  // the image alone is copied
    if (flags & DI_IMAGE) d ^= raster.format().Encode(img.color.At(sx, sy));
    raster.Write(px, py, d & all);
  });
  return TRUE;
}

BOOL DrawIcon(HDC dc, int x, int y, HICON icon) {
  IconImage img;
  if (!GetIconImage(icon, &img)) return FALSE;
  // Cursors are drawn with their hot spot at the point; icons at their corner.
  if (!img.icon) {
    x -= img.hotspot.x;
    y -= img.hotspot.y;
  }
  return DrawIconEx(dc, x, y, icon, 0, 0, 0, 0, DI_NORMAL);
}

void DrawIconImage(Surface& target, const IconImage& img, int x, int y) {
  for (int j = 0; j < img.height; ++j)
    for (int i = 0; i < img.width; ++i) {
      int px = x + i, py = y + j;
      if (!target.Contains(px, py)) continue;
      uint32_t d = target.At(px, py);
      d &= img.mask.At(i, j) ? 0xFFFFFF : 0;
      // Where mask and colour are both white the destination is inverted: 0x123456 becomes
      // 0xEDCBA9.
      d ^= img.color.At(i, j);
      target.At(px, py) = d & 0xFFFFFF;
    }
}

// The version, wanted size and flags are ignored: the image keeps the size of its entry, and the
// object is unshared.
HICON CreateIconFromResourceEx(const BYTE* bits, DWORD size, BOOL icon, DWORD, int, int, UINT) {
  IconImage img;
  if (!ParseEntry(bits, size, icon != 0, &img)) return 0;
  return AddIconImage(std::move(img), false);
}

HBITMAP LoadBitmap(HINSTANCE instance, const char* name) {
  HRSRC r = FindResource(instance, name, RT_BITMAP);
  if (!r) return 0;
  const uint8_t* bytes = LockResource(LoadResource(instance, r));
  return CreateBitmapFromPackedDib(0, bytes, SizeofResource(instance, r));
}

// Sizes and flags are ignored. Icons and cursors come back shared, so repeated calls can answer
// the same handle, while a bitmap is built from its resource on each call.
HANDLE LoadImage(HINSTANCE instance, const char* name, UINT type, int, int, UINT) {
  switch (type) {
    case IMAGE_BITMAP: return LoadBitmap(instance, name);
    case IMAGE_ICON: return LoadIcon(instance, name);
    case IMAGE_CURSOR: return LoadFromResources(instance, name, false);
    default: return 0;
  }
}

}  // namespace host
