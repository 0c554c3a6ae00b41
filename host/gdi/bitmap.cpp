/*
 * Keeps bitmaps as surfaces of 0xRRGGBB pixels and converts them to and from packed rows.
 * ReadLayout checks a DIB header and turns it into a DibLayout, which the row and pixel helpers
 * then use for each bit depth. A DIB section also owns bytes that the program writes directly, so
 * they are pulled into the surface before its pixels are read and pushed back after it changes.
 * Functions that look up or add objects hold the GDI mutex, and some call one another with it
 * held, so the same thread must be able to take it again.
 */
#include "host/gdi/bitmap.h"

#include <algorithm>
#include <cstring>

#include "host/gdi/color.h"
#include "host/gdi/dc_state.h"
#include "host/gdi/palette.h"
#include "host/gdi/pixel_rows.h"
#include "host/mem/bytes.h"

namespace host {
namespace {

// Bitmaps above this many pixels are refused rather than allocated.
constexpr long kMaxPixels = 64L * 1024 * 1024;

// Rounds up to the next depth that exists here: 4 planes of 1 bit give 4, and 15 bits give 16.
// Zero becomes 1, and products above 32 become 32.
int NormalizeBits(UINT bits) {
  if (bits <= 1) return 1;
  if (bits <= 4) return 4;
  if (bits <= 8) return 8;
  if (bits <= 16) return 16;
  if (bits <= 24) return 24;
  return 32;
}

// The side limits are tested before the product, which is then at most 2^30 and fits a 32-bit
// long.
bool SizeOk(long w, long h) { return w > 0 && h > 0 && w <= 0x8000 && h <= 0x8000 && w * h <= kMaxPixels; }

// Device-dependent rows are padded to 16 bits, DIB rows to 32: three 24-bit pixels are 72 bits, so
// 10 bytes here and 12 from DibRowBytes.
size_t DdbRowBytes(int width, int bits) { return size_t((width * bits + 15) / 16) * 2; }

// Widens an n-bit component to 8 bits so that full scale stays full scale; wider ones keep their
// top 8 bits. For c = 16 and n = 5, the first pass puts 10000 at the top (0x80) and the second
// puts its top three bits, 100, below it, giving 0x84.
uint32_t Expand(uint32_t c, int n) {
  if (n <= 0) return 0;
  if (n >= 8) return (c >> (n - 8)) & 0xFF;
  // Bit replication: the low bits repeat the high ones.
  uint32_t v = 0;
  int filled = 0;
  while (filled < 8) {
    int take = std::min(n, 8 - filled);
    v |= ((c >> (n - take)) & ((1u << take) - 1)) << (8 - filled - take);
    filled += take;
  }
  return v;
}

struct MaskInfo {
  uint32_t mask = 0;
  int shift = 0;
  int bits = 0;
};

// Measures the lowest run of set bits: 0x03E0 gives shift 5 and bits 5. A zero mask returns early,
// since the shift loop would find no set bit to stop at.
MaskInfo Analyze(uint32_t mask) {
  MaskInfo m;
  m.mask = mask;
  if (!mask) return m;
  while (!((mask >> m.shift) & 1)) ++m.shift;
  while (m.shift + m.bits < 32 && ((mask >> (m.shift + m.bits)) & 1)) ++m.bits;
  return m;
}

uint32_t FromMasks(uint32_t v, const MaskInfo* m) {
  uint32_t r = Expand((v & m[0].mask) >> m[0].shift, m[0].bits);
  uint32_t g = Expand((v & m[1].mask) >> m[1].shift, m[1].bits);
  uint32_t b = Expand((v & m[2].mask) >> m[2].shift, m[2].bits);
  return (r << 16) | (g << 8) | b;
}

// The reverse of FromMasks, by truncation: with a 5-bit mask 0xFF becomes 31 and 0x84 becomes 16.
// For masks wider than 8 bits the component is shifted up and the low bits stay zero.
uint32_t ToMasks(uint32_t p, const MaskInfo* m) {
  uint32_t out = 0;
  uint32_t comps[3] = {(p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF};
  for (int i = 0; i < 3; ++i) {
    if (!m[i].bits) continue;
    uint32_t c = m[i].bits >= 8 ? comps[i] << (m[i].bits - 8) : comps[i] >> (8 - m[i].bits);
    out |= (c << m[i].shift) & m[i].mask;
  }
  return out;
}

// The layout of one DIB: bit count, masks, colour table, row order.
struct DibLayout {
  int width = 0;
  int height = 0;  // absolute
  bool topDown = false;
  int bits = 0;
  MaskInfo masks[3];
  bool hasMasks = false;
  std::vector<uint32_t> table;
};

// Checks the header before sizes are computed from it and fills `out`. infoSize is the number of
// readable bytes at `info`, or SIZE_MAX when the caller does not know it, which turns the length
// checks off. On false, `out` may be partly filled.
bool ReadLayout(const DeviceContext* dc, const BITMAPINFO* info, UINT usage, size_t infoSize, DibLayout* out) {
  if (!info) return false;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  if (h.biSize < 40 || (infoSize != SIZE_MAX && infoSize < h.biSize)) return false;
  // The last height has no positive counterpart in 32 bits, so negating it below would overflow.
  if (h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == LONG(0x80000000)) return false;
  int bits = h.biBitCount;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return false;
  if (h.biCompression != BI_RGB && !(h.biCompression == BI_BITFIELDS && (bits == 16 || bits == 32))) return false;
  out->width = h.biWidth;
  out->height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
  out->topDown = h.biHeight < 0;
  out->bits = bits;
  if (!SizeOk(out->width, out->height)) return false;
  const uint8_t* base = reinterpret_cast<const uint8_t*>(info);
  size_t tableOffset = h.biSize;
  if (h.biCompression == BI_BITFIELDS) {
    if (infoSize != SIZE_MAX && infoSize < 52) return false;
    uint32_t m[3];
    std::memcpy(m, base + 40, sizeof(m));
    for (int i = 0; i < 3; ++i) out->masks[i] = Analyze(m[i]);
    out->hasMasks = true;
    if (h.biSize == 40) tableOffset += 12;
  } else if (bits == 16) {
    out->masks[0] = Analyze(0x7C00);
    out->masks[1] = Analyze(0x03E0);
    out->masks[2] = Analyze(0x001F);
    out->hasMasks = true;
  }
  if (bits <= 8) {
    // Zero means a full table, and larger counts are cut to it: 8-bit pixels with biClrUsed 0 or
    // 1000 give 256 entries.
    size_t count = h.biClrUsed ? h.biClrUsed : (1u << bits);
    count = std::min<size_t>(count, 1u << bits);
    size_t entry = usage == DIB_PAL_COLORS ? 2 : 4;
    if (infoSize != SIZE_MAX && (infoSize < tableOffset || (infoSize - tableOffset) / entry < count)) return false;
    std::shared_ptr<PaletteObject> palette;
    // Each table entry is then a 16-bit index into the DC's palette, or into the default palette
    // without one; an index past its end becomes black.
    if (usage == DIB_PAL_COLORS) {
      palette = dc && dc->state.palette.object ? dc->state.palette.object
                                               : GetGdi<PaletteObject>(DefaultPaletteHandle());
    }
    for (size_t i = 0; i < count; ++i) {
      const uint8_t* e = base + tableOffset + i * entry;
      if (usage == DIB_PAL_COLORS) {
        uint16_t index = uint16_t(e[0] | (e[1] << 8));
        PALETTEENTRY pe{};
        if (palette && index < palette->entries.size()) pe = palette->entries[index];
        out->table.push_back((uint32_t(pe.peRed) << 16) | (uint32_t(pe.peGreen) << 8) | pe.peBlue);
      } else {
        out->table.push_back((uint32_t(e[2]) << 16) | (uint32_t(e[1]) << 8) | e[0]);
      }
    }
  }
  return true;
}

// One pixel of a DIB row.
uint32_t DibPixel(const DibLayout& l, const uint8_t* row, int x) {
  switch (l.bits) {
    case 1:
    case 4:
    case 8: {
      // The leftmost pixel sits in the highest bits: at 4 bits, x = 3 gives bitPos 12, so byte 1
      // and a shift of 0. An index past a short table reads as black.
      int bitPos = x * l.bits;
      uint32_t v = (row[bitPos / 8] >> (8 - l.bits - bitPos % 8)) & ((1u << l.bits) - 1);
      return v < l.table.size() ? l.table[v] : 0;
    }
    case 16: {
      uint32_t v = uint32_t(row[x * 2]) | (uint32_t(row[x * 2 + 1]) << 8);
      return FromMasks(v, l.masks);
    }
    case 24: return (uint32_t(row[x * 3 + 2]) << 16) | (uint32_t(row[x * 3 + 1]) << 8) | row[x * 3];
    default: {
      uint32_t v = Load32(row + x * 4);
      return l.hasMasks ? FromMasks(v, l.masks) : (v & 0xFFFFFF);
    }
  }
}

// The pixels of a DIB row, the bit depth chosen once per row: the same
// values as DibPixel gives for each x.
void DecodeDibRow(const DibLayout& l, const uint8_t* row, uint32_t* out) {
  const int width = l.width;
  switch (l.bits) {
    case 8:
      for (int x = 0; x < width; ++x) out[x] = row[x] < l.table.size() ? l.table[row[x]] : 0;
      return;
    case 24:
      for (int x = 0; x < width; ++x, row += 3) out[x] = (uint32_t(row[2]) << 16) | (uint32_t(row[1]) << 8) | row[0];
      return;
    case 32:
      if (!l.hasMasks) {
        for (int x = 0; x < width; ++x) out[x] = Load32(row + x * 4) & 0xFFFFFF;
        return;
      }
      break;
    default: break;
  }
  for (int x = 0; x < width; ++x) out[x] = DibPixel(l, row, x);
}

void PutDibPixel(const DibLayout& l, const ColorFormat& indexFormat, uint8_t* row, int x, uint32_t p) {
  switch (l.bits) {
    case 1:
    case 4:
    case 8: {
      // Only this pixel's bits are replaced, so its neighbours in the byte keep their values. The
      // index is cut to the pixel's width because IndexFormat gives an 8-bit format whatever the
      // depth.
      uint32_t v = indexFormat.Encode(p) & ((1u << l.bits) - 1);
      int bitPos = x * l.bits;
      int shift = 8 - l.bits - bitPos % 8;
      uint8_t& b = row[bitPos / 8];
      b = uint8_t((b & ~(((1u << l.bits) - 1) << shift)) | (v << shift));
      break;
    }
    case 16: {
      uint32_t v = ToMasks(p, l.masks);
      row[x * 2] = uint8_t(v);
      row[x * 2 + 1] = uint8_t(v >> 8);
      break;
    }
    case 24:
      row[x * 3] = uint8_t(p);
      row[x * 3 + 1] = uint8_t(p >> 8);
      row[x * 3 + 2] = uint8_t(p >> 16);
      break;
    default: {
      uint32_t v = l.hasMasks ? ToMasks(p, l.masks) : (p & 0xFFFFFF);
      std::memcpy(row + x * 4, &v, 4);
      break;
    }
  }
}

// The format used to turn pixels into indexes of an output table.
ColorFormat IndexFormat(const DibLayout& l) {
  ColorFormat f;
  f.bits = 8;
  f.table = l.table;
  return f;
}

std::shared_ptr<BitmapObject> NewBitmap(int w, int h, int bits) {
  auto b = std::make_shared<BitmapObject>();
  b->bitsPixel = bits;
  b->surface = std::make_shared<Surface>(w, h, 0x000000);
  return b;
}

// The output table GetDIBits gives for a bit count.
std::vector<uint32_t> OutputTable(const BitmapObject& b, int bits) {
  if (b.bitsPixel == bits && !b.colorTable.empty()) return b.colorTable;
  if (bits == 1) return {0x000000, 0xFFFFFF};
  if (bits == 4) return VgaColors();
  std::vector<uint32_t> slots;
  std::vector<int> used;
  SystemPaletteTable(&slots, &used);
  return slots;
}

// A pixel of a bitmap's surface as the colour it stands for.
uint32_t TrueColor(const BitmapObject& b, uint32_t pixel) {
  // Monochrome surfaces hold black or white to stand for bits 0 and 1 (see PullDib), so a
  // two-entry table supplies the real colours: a non-zero pixel becomes entry 1.
  if (b.bitsPixel == 1 && b.colorTable.size() == 2) return b.colorTable[pixel ? 1 : 0];
  return pixel;
}

// Rebuilds from the stored object what ReadLayout found in the header. The 16-bit default is
// 5-5-5; plain 32-bit sections keep hasMasks false and take the direct path.
DibLayout LayoutOfSection(const BitmapObject& b) {
  DibLayout l;
  l.width = b.Width();
  l.height = b.Height();
  l.topDown = b.dibHeader.biHeight < 0;
  l.bits = b.bitsPixel;
  if (b.bitsPixel == 16 || (b.bitsPixel == 32 && b.dibHeader.biCompression == BI_BITFIELDS)) {
    uint32_t m[3] = {b.masks[0], b.masks[1], b.masks[2]};
    if (b.dibHeader.biCompression != BI_BITFIELDS) {
      m[0] = 0x7C00;
      m[1] = 0x03E0;
      m[2] = 0x001F;
    }
    for (int i = 0; i < 3; ++i) l.masks[i] = Analyze(m[i]);
    l.hasMasks = true;
  }
  l.table = b.colorTable;
  return l;
}

ColorFormat DeviceFormatOf(const DeviceContext* dc, int bits) {
  ColorFormat f;
  f.bits = bits;
  if (bits == 4) f.table = VgaColors();
  if (bits == 8) SystemPaletteTable(&f.table, &f.candidates);
  (void)dc;
  return f;
}

}  // namespace

// A section uses its own colour table, a device bitmap the VGA or system one. A 16-bit section
// counts as 16 only with a green mask of 0x07E0 and as 15 otherwise; a 16-bit device bitmap stays
// 16, which matches the 5-6-5 packing in GetBitmapBits.
ColorFormat BitmapFormat(const BitmapObject& b) {
  ColorFormat f;
  f.bits = b.bitsPixel;
  if (b.dibSection) {
    if (b.bitsPixel <= 8) f.table = b.colorTable;
    if (b.bitsPixel == 16) {
      bool is565 = b.dibHeader.biCompression == BI_BITFIELDS && b.masks[1] == 0x07E0;
      f.bits = is565 ? 16 : 15;
    }
    return f;
  }
  if (f.bits == 4) f.table = VgaColors();
  if (f.bits == 8) SystemPaletteTable(&f.table, &f.candidates);
  return f;
}

size_t DibRowBytes(int width, int bitCount) { return size_t((long(width) * bitCount + 31) / 32) * 4; }

size_t DibImageBytes(const BITMAPINFOHEADER& h) {
  long height = h.biHeight < 0 ? -long(h.biHeight) : long(h.biHeight);
  return DibRowBytes(h.biWidth, h.biBitCount) * size_t(height);
}

// Needed before the surface is read, because the program writes dibBits through the pointer from
// CreateDIBSection and nothing signals the change. One-bit pixels become plain white or black and
// not table colours, so that PushDib can turn them back into bits.
void BitmapObject::PullDib() {
  if (!dibSection) return;
  DibLayout l = LayoutOfSection(*this);
  size_t rowBytes = DibRowBytes(l.width, l.bits);
  ColorFormat f = BitmapFormat(*this);
  for (int y = 0; y < l.height; ++y) {
    const uint8_t* row = dibBits.data() + rowBytes * size_t(l.topDown ? y : l.height - 1 - y);
    for (int x = 0; x < l.width; ++x) {
      if (l.bits == 1) {
        surface->At(x, y) = ((row[x / 8] >> (7 - x % 8)) & 1) ? 0xFFFFFF : 0x000000;
      } else {
        surface->At(x, y) = f.Quantize(DibPixel(l, row, x));
      }
    }
  }
}

// The other half of PullDib: called after the surface changes so that the program finds the result
// in its bytes. At 1 bit a non-zero pixel sets the bit, and the colour table is not consulted.
void BitmapObject::PushDib() {
  if (!dibSection) return;
  DibLayout l = LayoutOfSection(*this);
  size_t rowBytes = DibRowBytes(l.width, l.bits);
  ColorFormat indexes = IndexFormat(l);
  for (int y = 0; y < l.height; ++y) {
    uint8_t* row = dibBits.data() + rowBytes * size_t(l.topDown ? y : l.height - 1 - y);
    for (int x = 0; x < l.width; ++x) {
      uint32_t p = surface->At(x, y);
      if (l.bits == 1) {
        uint8_t bit = uint8_t(0x80 >> (x % 8));
        row[x / 8] = p ? (row[x / 8] | bit) : (row[x / 8] & ~bit);
      } else {
        PutDibPixel(l, indexes, row, x, p);
      }
    }
  }
}

bool DecodeDib(HDC hdc, const BITMAPINFO* info, UINT usage, const void* bits, size_t bitsSize, Surface* out) {
  GdiLock lock(GdiMutex());
  auto dc = hdc ? LookupDc(hdc) : nullptr;
  DibLayout l;
  if (!bits || !out || !ReadLayout(dc.get(), info, usage, SIZE_MAX, &l)) return false;
  size_t rowBytes = DibRowBytes(l.width, l.bits);
  // Dividing keeps the comparison free of overflow; rowBytes is at least 4 because ReadLayout
  // refuses a width of 0. SIZE_MAX means the length is unknown.
  if (bitsSize != SIZE_MAX && bitsSize / rowBytes < size_t(l.height)) return false;
  *out = Surface(l.width, l.height, 0);
  const uint8_t* data = static_cast<const uint8_t*>(bits);
  for (int y = 0; y < l.height; ++y) {
    const uint8_t* row = data + rowBytes * size_t(l.topDown ? y : l.height - 1 - y);
    DecodeDibRow(l, row, out->Row(y));
  }
  return true;
}

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
  if (width < 0 || height < 0 || planes > 32 || bitsPerPixel > 32) return 0;
  if (width == 0 || height == 0) return DefaultBitmap();
  int bpp = NormalizeBits(planes * bitsPerPixel);
  if (!SizeOk(width, height)) return 0;
  GdiLock lock(GdiMutex());
  auto b = NewBitmap(width, height, bpp);
  HBITMAP h = AddGdiObject(b);
  // The object is added first because SetBitmapBits finds it by handle. The size counts
  // word-aligned rows, so `bits` must hold that many bytes: 10 monochrome pixels take 2 bytes a
  // row.
  if (bits) SetBitmapBits(h, DWORD(DdbRowBytes(width, bpp) * size_t(height)), bits);
  return h;
}

HBITMAP CreateBitmapIndirect(const BITMAP* bm) {
  if (!bm) return 0;
  return CreateBitmap(bm->bmWidth, bm->bmHeight, bm->bmPlanes, bm->bmBitsPixel, bm->bmBits);
}

HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height) {
  if (width < 0 || height < 0) return 0;
  GdiLock lock(GdiMutex());
  auto dc = LookupDc(hdc);
  if (!dc) return 0;
  if (width == 0 || height == 0) return DefaultBitmap();
  int bits = dc->BitsPixel();
  if (!SizeOk(width, height)) return 0;
  return AddGdiObject(NewBitmap(width, height, bits));
}

// `header` alone sets the size, while `info` describes `bits`. Without CBM_INIT, `bits` and `info`
// together no pixels are loaded and the bitmap stays black.
HBITMAP CreateDIBitmap(HDC hdc, const BITMAPINFOHEADER* header, DWORD init, const void* bits, const BITMAPINFO* info,
                       UINT usage) {
  if (!header) return 0;
  GdiLock lock(GdiMutex());
  auto dc = hdc ? LookupDc(hdc) : nullptr;
  LONG w = header->biWidth, h = header->biHeight < 0 ? -header->biHeight : header->biHeight;
  if (!SizeOk(w, h)) return 0;
  // The bitmap takes the device's format; a monochrome DIB stays monochrome
  // only on a monochrome device, as on the platform.
  int bpp = dc ? dc->BitsPixel() : GetDisplaySettings().bitsPixel;
  HBITMAP hbm = AddGdiObject(NewBitmap(w, h, bpp));
  if ((init & CBM_INIT) && bits && info) SetDIBits(hdc, hbm, 0, UINT(h), bits, info, usage);
  return hbm;
}

// The pointer given out is the data of the dibBits vector, so that vector must keep its storage
// for as long as the bitmap lives: a resize would leave the program with a dangling pointer.
HBITMAP CreateDIBSection(HDC hdc, const BITMAPINFO* info, UINT usage, void** bitsOut, HANDLE, DWORD) {
  GdiLock lock(GdiMutex());
  auto dc = hdc ? LookupDc(hdc) : nullptr;
  DibLayout l;
  if (bitsOut) *bitsOut = nullptr;
  if (!ReadLayout(dc.get(), info, usage, SIZE_MAX, &l)) return 0;
  auto b = NewBitmap(l.width, l.height, l.bits);
  b->dibSection = true;
  b->dibHeader = info->bmiHeader;
  b->dibHeader.biSize = 40;
  b->dibHeader.biSizeImage = DWORD(DibImageBytes(b->dibHeader));
  if (info->bmiHeader.biCompression == BI_BITFIELDS) {
    std::memcpy(b->masks, reinterpret_cast<const uint8_t*>(info) + 40, sizeof(b->masks));
  } else if (l.bits == 16) {
    b->masks[0] = 0x7C00;
    b->masks[1] = 0x03E0;
    b->masks[2] = 0x001F;
  } else if (l.bits == 24 || l.bits == 32) {
    b->masks[0] = 0xFF0000;
    b->masks[1] = 0x00FF00;
    b->masks[2] = 0x0000FF;
  }
  b->colorTable = l.table;
  b->dibBits.assign(DibImageBytes(b->dibHeader), 0);
  // The new surface is black, but in 4- and 8-bit sections zero bytes mean table entry 0, which
  // may be another colour.
  b->PullDib();
  HBITMAP h = AddGdiObject(b);
  if (bitsOut) *bitsOut = b->dibBits.data();
  return h;
}

int SetDIBits(HDC hdc, HBITMAP hbm, UINT start, UINT lines, const void* bits, const BITMAPINFO* info, UINT usage) {
  GdiLock lock(GdiMutex());
  auto b = GetGdi<BitmapObject>(hbm);
  auto dc = hdc ? LookupDc(hdc) : nullptr;
  DibLayout l;
  if (!b || !bits || !ReadLayout(dc.get(), info, usage, SIZE_MAX, &l)) return 0;
  if (start >= UINT(l.height)) return 0;
  lines = std::min<UINT>(lines, UINT(l.height) - start);
  // A section's current bytes come in first, since PushDib writes every row back and would
  // otherwise replace the program's own drawing outside these scans with old surface pixels.
  if (b->dibSection) b->PullDib();
  size_t rowBytes = DibRowBytes(l.width, l.bits);
  ColorFormat f = BitmapFormat(*b);
  const uint8_t* data = static_cast<const uint8_t*>(bits);
  for (UINT i = 0; i < lines; ++i) {
    // In a bottom-up DIB of 10 rows, start = 2 puts the first supplied row at y = 10 - 1 - 2 = 7.
    // `bits` points at scan `start`, so the source row is counted from i and not from scan.
    UINT scan = start + i;  // scan 0 is the first row in memory order
    int y = l.topDown ? int(scan) : l.height - 1 - int(scan);
    if (y >= b->Height()) continue;
    const uint8_t* row = data + rowBytes * i;
    for (int x = 0; x < l.width && x < b->Width(); ++x) b->surface->At(x, y) = f.Quantize(DibPixel(l, row, x));
  }
  if (b->dibSection) b->PushDib();
  return int(lines);
}

// Works in three ways: biBitCount 0 fills in only the bitmap's description, a null outBits fills
// the header and any colour table, and otherwise scans are written too. The caller chooses depth
// and row order through the header, but the size is overwritten with the bitmap's own.
int GetDIBits(HDC hdc, HBITMAP hbm, UINT start, UINT lines, void* outBits, BITMAPINFO* info, UINT usage) {
  GdiLock lock(GdiMutex());
  auto b = GetGdi<BitmapObject>(hbm);
  if (!b || !info || info->bmiHeader.biSize < 40) return 0;
  (void)hdc;
  if (b->dibSection) b->PullDib();
  BITMAPINFOHEADER& h = info->bmiHeader;
  if (h.biBitCount == 0) {
    // Only the bitmap's own description is asked for.
    h.biWidth = b->Width();
    h.biHeight = b->Height();
    h.biPlanes = 1;
    h.biBitCount = WORD(b->bitsPixel);
    h.biCompression = BI_RGB;
    h.biSizeImage = DWORD(DibImageBytes(h));
    h.biClrUsed = 0;
    return b->Height();
  }
  int bits = h.biBitCount;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return 0;
  if (h.biCompression != BI_RGB && h.biCompression != BI_BITFIELDS) return 0;
  DibLayout l;
  l.width = b->Width();
  l.height = b->Height();
  l.topDown = h.biHeight < 0;
  l.bits = bits;
  if (h.biWidth == 0) h.biWidth = l.width;
  h.biHeight = l.topDown ? -l.height : l.height;
  h.biWidth = l.width;
  h.biPlanes = 1;
  // The table goes straight after the header, even when outBits is null, so the caller's structure
  // needs room for it: 1024 bytes for 256 RGBQUAD entries.
  uint8_t* tableBase = reinterpret_cast<uint8_t*>(info) + h.biSize;
  if (bits == 16 || (bits == 32 && h.biCompression == BI_BITFIELDS)) {
    uint32_t m[3] = {0x7C00, 0x03E0, 0x001F};
    if (h.biCompression == BI_BITFIELDS) std::memcpy(m, reinterpret_cast<uint8_t*>(info) + 40, sizeof(m));
    if (bits == 32 && h.biCompression != BI_BITFIELDS) {
      m[0] = 0xFF0000;
      m[1] = 0xFF00;
      m[2] = 0xFF;
    }
    for (int i = 0; i < 3; ++i) l.masks[i] = Analyze(m[i]);
    l.hasMasks = true;
  }
  if (bits <= 8) {
    l.table = OutputTable(*b, bits);
    if (usage == DIB_RGB_COLORS) {
      for (size_t i = 0; i < l.table.size(); ++i) {
        // A table value is 0xRRGGBB while RGBQUAD starts with blue: 0x112233 is stored as 33 22 11
        // 00.
        RGBQUAD q{BYTE(l.table[i]), BYTE(l.table[i] >> 8), BYTE(l.table[i] >> 16), 0};
        std::memcpy(tableBase + i * 4, &q, 4);
      }
    } else {
      for (size_t i = 0; i < l.table.size(); ++i) {
        uint16_t index = uint16_t(i);
        std::memcpy(tableBase + i * 2, &index, 2);
      }
    }
    h.biClrUsed = 0;
  }
  h.biSizeImage = DWORD(DibImageBytes(h));
  if (!outBits) return l.height;
  if (start >= UINT(l.height)) return 0;
  lines = std::min<UINT>(lines, UINT(l.height) - start);
  size_t rowBytes = DibRowBytes(l.width, l.bits);
  ColorFormat indexes = IndexFormat(l);
  uint8_t* data = static_cast<uint8_t*>(outBits);
  for (UINT i = 0; i < lines; ++i) {
    UINT scan = start + i;
    int y = l.topDown ? int(scan) : l.height - 1 - int(scan);
    uint8_t* row = data + rowBytes * i;
    std::memset(row, 0, rowBytes);
    for (int x = 0; x < l.width; ++x) PutDibPixel(l, indexes, row, x, TrueColor(*b, b->surface->At(x, y)));
  }
  return int(lines);
}

// Only whole rows are copied: with 10-byte rows, a size of 25 gives two rows and returns 20. A
// null `bits` asks for the size of the full image.
LONG GetBitmapBits(HBITMAP hbm, LONG size, void* bits) {
  GdiLock lock(GdiMutex());
  auto b = GetGdi<BitmapObject>(hbm);
  if (!b || size < 0) return 0;
  if (b->dibSection) b->PullDib();
  size_t rowBytes = DdbRowBytes(b->Width(), b->bitsPixel);
  if (!bits) return LONG(rowBytes * size_t(b->Height()));
  ColorFormat f = BitmapFormat(*b);
  uint8_t* out = static_cast<uint8_t*>(bits);
  LONG written = 0;
  for (int y = 0; y < b->Height() && size_t(size) >= rowBytes * size_t(y + 1); ++y) {
    uint8_t* row = out + rowBytes * size_t(y);
    std::memset(row, 0, rowBytes);
    for (int x = 0; x < b->Width(); ++x) {
      uint32_t p = b->surface->At(x, y);
      switch (b->bitsPixel) {
        case 1:
          if (p) row[x / 8] |= uint8_t(0x80 >> (x % 8));
          break;
        case 4: row[x / 2] |= uint8_t(f.Encode(p) << ((x % 2) ? 0 : 4)); break;
        case 8: row[x] = uint8_t(f.Encode(p)); break;
        case 16: {
          // Packs to 5-6-5 by dropping low bits: 0x8040C0 gives 0x8000 | 0x0200 | 0x18 = 0x8218.
          uint32_t v = ((p >> 8) & 0xF800) | ((p >> 5) & 0x07E0) | ((p >> 3) & 0x1F);
          row[x * 2] = uint8_t(v);
          row[x * 2 + 1] = uint8_t(v >> 8);
          break;
        }
        case 24:
          row[x * 3] = uint8_t(p);
          row[x * 3 + 1] = uint8_t(p >> 8);
          row[x * 3 + 2] = uint8_t(p >> 16);
          break;
        default: std::memcpy(row + x * 4, &p, 4); break;
      }
    }
    written += LONG(rowBytes);
  }
  return written;
}

LONG SetBitmapBits(HBITMAP hbm, DWORD size, const void* bits) {
  GdiLock lock(GdiMutex());
  auto b = GetGdi<BitmapObject>(hbm);
  if (!b || !bits || b->stock) return 0;
  size_t rowBytes = DdbRowBytes(b->Width(), b->bitsPixel);
  ColorFormat f = BitmapFormat(*b);
  const uint8_t* in = static_cast<const uint8_t*>(bits);
  LONG read = 0;
  for (int y = 0; y < b->Height() && size_t(size) >= rowBytes * size_t(y + 1); ++y) {
    const uint8_t* row = in + rowBytes * size_t(y);
    for (int x = 0; x < b->Width(); ++x) {
      uint32_t p = 0;
      switch (b->bitsPixel) {
        case 1: p = ((row[x / 8] >> (7 - x % 8)) & 1) ? 0xFFFFFF : 0; break;
        case 4: p = f.Decode((row[x / 2] >> ((x % 2) ? 0 : 4)) & 0xF); break;
        case 8: p = f.Decode(row[x]); break;
        case 16: {
          uint32_t v = uint32_t(row[x * 2]) | (uint32_t(row[x * 2 + 1]) << 8);
          p = (Expand(v >> 11, 5) << 16) | (Expand((v >> 5) & 0x3F, 6) << 8) | Expand(v & 0x1F, 5);
          break;
        }
        case 24: p = (uint32_t(row[x * 3 + 2]) << 16) | (uint32_t(row[x * 3 + 1]) << 8) | row[x * 3]; break;
        default: p = Load32(row + x * 4) & 0xFFFFFF; break;
      }
      b->surface->At(x, y) = p;
    }
    read += LONG(rowBytes);
  }
  if (b->dibSection) b->PushDib();
  return read;
}

HBITMAP CreateBitmapFromPackedDib(HDC hdc, const uint8_t* data, size_t size) {
  if (!data || size < 40) return 0;
  BITMAPINFOHEADER h;
  std::memcpy(&h, data, sizeof(h));
  GdiLock lock(GdiMutex());
  auto dc = hdc ? LookupDc(hdc) : nullptr;
  DibLayout l;
  // This read is given the real size and so checks that the masks and the table lie within the
  // data; DecodeDib reads the same header again without a size and relies on that.
  if (!ReadLayout(dc.get(), reinterpret_cast<const BITMAPINFO*>(data), DIB_RGB_COLORS, size, &l)) return 0;
  // The pixels follow the header, the masks of a 40-byte BI_BITFIELDS header and the colour table:
  // an 8-bit image with 256 colours and a 40-byte header starts at 40 + 1024 = 1064.
  size_t offset = h.biSize + (h.biCompression == BI_BITFIELDS && h.biSize == 40 ? 12 : 0) + l.table.size() * 4;
  if (offset > size) return 0;
  int bpp = dc ? dc->BitsPixel() : GetDisplaySettings().bitsPixel;
  if (l.bits == 1) bpp = 1;  // monochrome resources stay monochrome
  auto b = std::make_shared<BitmapObject>();
  b->bitsPixel = bpp;
  // Decoded straight into the bitmap's surface, then quantised in place.
  if (!DecodeDib(hdc, reinterpret_cast<const BITMAPINFO*>(data), DIB_RGB_COLORS, data + offset, size - offset,
                 b->surface.get()))
    return 0;
  ColorFormat f = DeviceFormatOf(dc.get(), bpp);
  // Pictures are made of runs of equal pixels: each run is quantised once.
  PixelMemo quantize([&](uint32_t p) -> uint32_t {
    // With a two-entry table the second entry becomes white and any other pixel black, whatever
    // the colours are. Other tables leave the choice to QuantizeMono.
    if (bpp == 1) return (l.table.size() == 2 && p == l.table[1]) || (l.table.size() != 2 && QuantizeMono(p)) ? 0xFFFFFF : 0;
    return f.Quantize(p);
  });
  for (uint32_t& p : b->surface->pixels) p = quantize(p);
  return AddGdiObject(b);
}

// Pixels come out as the surface holds them: a monochrome section gives black and white, not the
// colours of its table as GetDIBits does.
bool GetBitmapPixels(HBITMAP hbm, Surface* out) {
  GdiLock lock(GdiMutex());
  auto b = GetGdi<BitmapObject>(hbm);
  if (!b || !out) return false;
  if (b->dibSection) b->PullDib();
  *out = *b->surface;
  return true;
}

}  // namespace host
