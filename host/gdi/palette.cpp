/*
 * Maps logical palettes onto one process-wide table of 256 display colours and turns colour values
 * into the pixels a DC shows. A palette is created, selected into a DC and then realized, which
 * gives each entry a system slot; ResolveColor later follows those slots on an 8-bit display. The
 * calls that take handles hold the GDI lock, while ResolveColor, ReleasePaletteSlots and the two
 * readers of the system table take none themselves. Changing or unrealizing a palette frees its
 * slots until it is realized again.
 */
#include "host/gdi/palette.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "host/gdi/color.h"
#include "host/gdi/dc_state.h"

namespace host {
namespace {

// Slots 0 to 9 and 246 to 255 hold the static colours. They are used but have no owner, so
// ReleasePaletteSlots never frees them.
struct SystemPalette {
  std::array<uint32_t, 256> color{};
  std::array<const PaletteObject*, 256> owner{};
  std::array<bool, 256> used{};
  SystemPalette() {
    const auto& statics = StaticColors();
    for (int i = 0; i < 10; ++i) {
      color[i] = statics[i];
      used[i] = true;
      color[246 + i] = statics[10 + i];
      used[246 + i] = true;
    }
  }
};

SystemPalette& System() {
  static SystemPalette palette;
  return palette;
}

uint32_t EntryPixel(const PALETTEENTRY& e) { return (uint32_t(e.peRed) << 16) | (uint32_t(e.peGreen) << 8) | e.peBlue; }

// The entry of a logical palette nearest to a pixel, as NearestIndex over
// its entries' pixels.
int NearestEntry(const PaletteObject& p, uint32_t pixel) {
  return NearestIndexOf(p.entries.size(), [&](size_t i) { return EntryPixel(p.entries[i]); }, pixel);
}

std::shared_ptr<PaletteObject> PaletteOf(const DeviceContext& dc) {
  if (dc.state.palette.object) return dc.state.palette.object;
  return GetGdi<PaletteObject>(DefaultPaletteHandle());
}

// The colour an entry of a logical palette shows on the 8-bit display.
uint32_t ShownColor(const PaletteObject& p, size_t index) {
  // A realized entry shows its slot's colour; otherwise the nearest colour in use stands in. The
  // index must be below the entry count.
  if (p.realized && index < p.systemSlot.size() && p.systemSlot[index] >= 0)
    return System().color[size_t(p.systemSlot[index])];
  auto colors = SystemPaletteColors();
  return colors[size_t(NearestIndex(colors, EntryPixel(p.entries[index])))];
}

// A DIB section with its own table is matched through its format in ResolveColor, not through the
// system palette.
bool HasColorTable(const DeviceContext& dc) {
  return dc.kind == DcKind::Memory && dc.state.bitmap.object && dc.state.bitmap.object->dibSection &&
         !dc.state.bitmap.object->colorTable.empty();
}

}  // namespace

std::vector<uint32_t> SystemPaletteColors() {
  std::vector<uint32_t> out;
  auto& s = System();
  // Unused slots are left out, so positions in the result are not slot numbers.
  for (int i = 0; i < 256; ++i)
    if (s.used[size_t(i)]) out.push_back(s.color[size_t(i)]);
  return out;
}

void SystemPaletteTable(std::vector<uint32_t>* slots, std::vector<int>* used) {
  auto& s = System();
  slots->assign(s.color.begin(), s.color.end());
  used->clear();
  for (int i = 0; i < 256; ++i)
    if (s.used[size_t(i)]) used->push_back(i);
}

void ReleasePaletteSlots(PaletteObject& p) {
  auto& s = System();
  for (int i = 0; i < 256; ++i)
    if (s.owner[size_t(i)] == &p) {
      s.owner[size_t(i)] = nullptr;
      s.used[size_t(i)] = false;
    }
  p.realized = false;
  p.systemSlot.clear();
}

uint32_t ResolveColor(const DeviceContext& dc, COLORREF c) {
  auto palette = PaletteOf(dc);
  uint32_t flags = c >> 24;
  uint32_t pixel = PixelFromColorref(c & 0xFFFFFF);
  int entry = -1;
  if (palette && !palette->entries.empty()) {
    // The top byte tells how to read c: bit 1 takes the low 16 bits as an entry number, so
    // 0x01000005 is entry 5, and a number past the end falls back to entry 0; bit 2 takes the
    // entry nearest to the colour.
    if (flags & 0x01) {
      size_t index = c & 0xFFFF;
      entry = index < palette->entries.size() ? int(index) : 0;
      pixel = EntryPixel(palette->entries[size_t(entry)]);
    } else if (flags & 0x02) {
      entry = NearestEntry(*palette, pixel);
    }
  }
  int bits = dc.BitsPixel();
  if (bits == 8 && !HasColorTable(dc)) {
    if (entry >= 0) return ShownColor(*palette, size_t(entry));
    // A plain colour on an 8-bit display gets only the static colours, whatever palette is
    // realized.
    const auto& statics = StaticColors();
    return statics[size_t(NearestIndex(statics, pixel))];
  }
  return dc.Format().Quantize(pixel);
}

HPALETTE CreatePalette(const LOGPALETTE* lp) {
  if (!lp || lp->palNumEntries == 0) return 0;
  GdiLock lock(GdiMutex());
  auto p = std::make_shared<PaletteObject>();
  p->entries.resize(lp->palNumEntries);
  std::memcpy(p->entries.data(), lp->palPalEntry, sizeof(PALETTEENTRY) * lp->palNumEntries);
  return AddGdiObject(p);
}

HPALETTE SelectPalette(HDC hdc, HPALETTE hpal, BOOL) {
  GdiLock lock(GdiMutex());
  auto dc = LookupDc(hdc);
  auto p = GetGdi<PaletteObject>(hpal);
  if (!dc || !p) return 0;
  HPALETTE previous = dc->state.palette.handle ? dc->state.palette.handle : DefaultPaletteHandle();
  // The DC keeps the object as well as the handle, so the palette stays alive while selected; no
  // slot is claimed until RealizePalette.
  dc->state.palette = {hpal, p};
  return previous;
}

UINT RealizePalette(HDC hdc) {
  GdiLock lock(GdiMutex());
  auto dc = LookupDc(hdc);
  if (!dc) return GDI_ERROR;
  auto p = PaletteOf(*dc);
  if (!p || p->stock) return 0;
  if (GetDisplaySettings().bitsPixel != 8) return 0;  // only a palette device realises
  auto& s = System();
  UINT changed = 0;
  p->systemSlot.assign(p->entries.size(), -1);
  for (size_t i = 0; i < p->entries.size(); ++i) {
    const PALETTEENTRY& e = p->entries[i];
    if (e.peFlags & PC_EXPLICIT) {
      // An explicit entry names a slot instead of a colour; only the low byte counts, so peRed 5
      // means slot 5.
      p->systemSlot[i] = (e.peRed | (e.peGreen << 8)) & 0xFF;
      continue;
    }
    uint32_t want = EntryPixel(e);
    int slot = -1;
    // An exact match shares a slot already in use, unless the entry's flags ask for one of its
    // own.
    if (!(e.peFlags & (PC_RESERVED | PC_NOCOLLAPSE)))
      for (int k = 0; k < 256 && slot < 0; ++k)
        if (s.used[size_t(k)] && s.color[size_t(k)] == want) slot = k;
    // Claims the first free slot between the static colours; only these claims count as changed.
    if (slot < 0)
      for (int k = 10; k < 246 && slot < 0; ++k)
        if (!s.used[size_t(k)]) {
          slot = k;
          s.used[size_t(k)] = true;
          s.color[size_t(k)] = want;
          s.owner[size_t(k)] = p.get();
          ++changed;
        }
    // With no free slot left, the entry takes the used slot at the least squared RGB distance, the
    // lowest slot on a tie. The static colours are always in use, so one is found.
    if (slot < 0) {
      int best = -1;
      long bestDistance = 0;
      for (int k = 0; k < 256; ++k) {
        if (!s.used[size_t(k)]) continue;
        long d = 0;
        for (int shift : {16, 8, 0}) {
          long delta = long((want >> shift) & 0xFF) - long((s.color[size_t(k)] >> shift) & 0xFF);
          d += delta * delta;
        }
        if (best < 0 || d < bestDistance) {
          best = k;
          bestDistance = d;
        }
      }
      slot = best;
    }
    p->systemSlot[i] = slot;
  }
  p->realized = true;
  return changed;
}

UINT GetPaletteEntries(HPALETTE hpal, UINT start, UINT count, PALETTEENTRY* out) {
  GdiLock lock(GdiMutex());
  auto p = GetGdi<PaletteObject>(hpal);
  if (!p) return 0;
  if (!out) return UINT(p->entries.size());
  if (start >= p->entries.size()) return 0;
  UINT n = std::min<UINT>(count, UINT(p->entries.size()) - start);
  std::memcpy(out, p->entries.data() + start, sizeof(PALETTEENTRY) * n);
  return n;
}

UINT SetPaletteEntries(HPALETTE hpal, UINT start, UINT count, const PALETTEENTRY* entries) {
  GdiLock lock(GdiMutex());
  auto p = GetGdi<PaletteObject>(hpal);
  if (!p || p->stock || !entries || start >= p->entries.size()) return 0;
  UINT n = std::min<UINT>(count, UINT(p->entries.size()) - start);
  std::memcpy(p->entries.data() + start, entries, sizeof(PALETTEENTRY) * n);
  // The old slots no longer match the entries, so the palette must be realized again to get new
  // ones.
  ReleasePaletteSlots(*p);
  return n;
}

UINT GetNearestPaletteIndex(HPALETTE hpal, COLORREF color) {
  GdiLock lock(GdiMutex());
  auto p = GetGdi<PaletteObject>(hpal);
  if (!p || p->entries.empty()) return CLR_INVALID;
  return UINT(NearestEntry(*p, PixelFromColorref(color & 0xFFFFFF)));
}

COLORREF GetNearestColor(HDC hdc, COLORREF color) {
  GdiLock lock(GdiMutex());
  auto dc = LookupDc(hdc);
  if (!dc) return CLR_INVALID;
  return ColorrefFromPixel(ResolveColor(*dc, color));
}

UINT GetSystemPaletteEntries(HDC hdc, UINT start, UINT count, PALETTEENTRY* out) {
  GdiLock lock(GdiMutex());
  auto dc = LookupDc(hdc);
  if (!dc || GetDisplaySettings().bitsPixel != 8) return 0;
  if (!out) return 256;
  auto& s = System();
  UINT n = 0;
  for (UINT i = start; i < 256 && n < count; ++i, ++n) {
    // An unused slot reads as black, even if a released palette left a colour in it.
    uint32_t c = s.used[i] ? s.color[i] : 0;
    out[n] = PALETTEENTRY{BYTE(c >> 16), BYTE(c >> 8), BYTE(c), 0};
  }
  return n;
}

BOOL UnrealizeObject(HGDIOBJ object) {
  GdiLock lock(GdiMutex());
  auto o = GdiObjects().Get(object);
  if (!o) return FALSE;
  // Other known objects need nothing and still answer TRUE; RealizePalette gives stock palettes no
  // slots.
  if (auto p = std::dynamic_pointer_cast<PaletteObject>(o); p && !p->stock) ReleasePaletteSlots(*p);
  return TRUE;
}

}  // namespace host
