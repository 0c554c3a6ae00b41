#include "host/gdi/blit.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>

#include "host/gdi/bitmap.h"
#include "host/gdi/clip.h"
#include "host/gdi/palette.h"
#include "host/gdi/pixel_rows.h"
#include "host/gdi/raster.h"
#include "host/gdi/rop.h"
#include "host/kernel/errors.h"

namespace host {
namespace {

constexpr DWORD kErrorCallNotImplemented = 120;
std::atomic<bool> maskBltSupported{true};

// The source pixels of a transfer: the part of the requested rectangle that
// lies on the source surface, `width` x `height` pixels whose corner is at
// `offset` in the requested rectangle.  They are copied out before drawing
// where source and destination share a surface, or where a clip limits
// them; otherwise they are read from the source surface in place.
// Coordinates are relative to the requested rectangle's corner.
struct SourceImage {
  Surface copy;                       // the pixels copied out (corner at 0,0)
  const Surface* inPlace = nullptr;   // else the source surface, corner at `base`
  POINT base{};
  int width = 0, height = 0;
  POINT offset{};                     // where the part's corner lies in the requested rectangle
  std::vector<uint8_t> valid;         // per pixel of the part; empty when every one is
  bool mono = false;         // a monochrome bitmap: black and white stand for text and background
  uint32_t backPixel = 0;    // the source DC's background colour, for colour -> monochrome
  bool Valid(int x, int y) const {
    x -= offset.x;
    y -= offset.y;
    if (x < 0 || y < 0 || x >= width || y >= height) return false;
    return valid.empty() || valid[size_t(y) * size_t(width) + size_t(x)] != 0;
  }
  uint32_t At(int x, int y) const { return Row(y - offset.y)[x - offset.x]; }
  // The first pixel of row y of the part.
  const uint32_t* Row(int y) const { return inPlace ? inPlace->Row(y + base.y) + base.x : copy.Row(y); }
  // The validity of the pixels of row y of the part; null when all are valid.
  const uint8_t* ValidRow(int y) const { return valid.empty() ? nullptr : &valid[size_t(y) * size_t(width)]; }
};

SourceImage CopySource(const Surface& s, RECT r, const Region* clip) {
  SourceImage img;
  RECT on = IntersectRects(r, RECT{0, 0, s.width, s.height});
  int w = on.right - on.left, h = on.bottom - on.top;
  if (w <= 0 || h <= 0) return img;
  img.offset = POINT{on.left - r.left, on.top - r.top};
  img.width = w;
  img.height = h;
  img.copy = Surface(w, h, 0);
  img.valid.assign(size_t(w) * size_t(h), 0);
  Region area(on);
  if (clip) area.Intersect(*clip);
  if (RowFastPaths()) {
    for (const RECT& part : area.Rects()) {
      int n = part.right - part.left;
      for (int sy = part.top; sy < part.bottom; ++sy) {
        int y = sy - on.top, x = part.left - on.left;
        std::memcpy(img.copy.Row(y) + x, s.Row(sy) + part.left, size_t(n) * sizeof(uint32_t));
        std::memset(&img.valid[size_t(y) * size_t(w) + size_t(x)], 1, size_t(n));
      }
    }
    return img;
  }
  for (const RECT& part : area.Rects())
    for (int sy = part.top; sy < part.bottom; ++sy) {
      int y = sy - on.top;
      for (int sx = part.left; sx < part.right; ++sx) {
        int x = sx - on.left;
        img.copy.At(x, y) = s.At(sx, sy);
        img.valid[size_t(y) * size_t(w) + size_t(x)] = 1;
      }
    }
  return img;
}

// The source rectangle of a surface for a transfer into `destination`:
// read in place when nothing clips it and the transfer cannot draw over it,
// copied out otherwise.
SourceImage SourceOf(const Surface& s, RECT r, const Region* clip, const Surface* destination) {
  if (clip || &s == destination) return CopySource(s, r, clip);
  SourceImage img;
  RECT on = IntersectRects(r, RECT{0, 0, s.width, s.height});
  int w = on.right - on.left, h = on.bottom - on.top;
  if (w <= 0 || h <= 0) return img;
  img.inPlace = &s;
  img.base = POINT{on.left, on.top};
  img.offset = POINT{on.left - r.left, on.top - r.top};
  img.width = w;
  img.height = h;
  return img;
}

// The row form of Transfer for the common cases: no pattern or a solid one
// (or a hollow brush, which counts as black), and either no source or one of
// the same size, not mirrored.  Each destination pixel gets exactly what the
// pixel loop below gives it; answers false (drawing nothing) for the other
// cases.
template <class Convert>
bool TransferRows(RasterScope& dst, const RECT& box, const SourceImage* src, uint8_t table, bool useP, bool useS,
                  bool useD, const BrushSampler& brush, bool mirrored, bool sameSize, Convert&& convert) {
  uint32_t p = 0;
  if (useP && !brush.Hollow() && !brush.Solid(&p)) return false;
  if (useS && (mirrored || !sameSize)) return false;
  const ColorFormat& f = dst.format();
  uint32_t mask = f.Mask();
  Surface& surface = dst.surface();
  if (!useS) {
    if (!useD) {
      dst.FillRect(box, ApplyRop3(table, p, 0, 0) & mask);
      return true;
    }
    dst.MapRect(box, [&](uint32_t d) { return f.Decode(ApplyRop3(table, p, 0, f.Encode(d)) & mask); });
    return true;
  }
  bool copy = table == 0xCC;
  // A straight copy between direct formats keeps the colour as it is.
  bool plain = copy && f.bits >= 24 && !src->mono;
  PixelMemo fromSource([&](uint32_t s) { return f.Decode(convert(s)); });
  // Operations of source and destination remember the last pair.
  bool knownPair = false;
  uint32_t lastS = 0, lastD = 0, lastOut = 0;
  for (const RECT& c : dst.clip().Rects()) {
    RECT part = IntersectRects(c, box);
    for (int py = part.top; py < part.bottom; ++py) {
      int iy = py - box.top - src->offset.y;
      if (iy < 0 || iy >= src->height) continue;
      // Image columns of the part, cut to the image.
      int ix0 = part.left - box.left - src->offset.x, ix1 = part.right - box.left - src->offset.x;
      int shift = part.left - ix0;  // destination x = image x + shift
      ix0 = std::max(ix0, 0);
      ix1 = std::min(ix1, src->width);
      if (ix1 <= ix0) continue;
      const uint32_t* in = src->Row(iy);
      const uint8_t* valid = src->ValidRow(iy);
      uint32_t* out = surface.Row(py) + shift;
      auto run = [&](int a, int b) {
        if (plain) {
          CopyColourPixels(out + a, in + a, size_t(b - a));
        } else if (copy) {
          for (int i = a; i < b; ++i) out[i] = fromSource(in[i]);
        } else {
          for (int i = a; i < b; ++i) {
            uint32_t sv = in[i], dv = useD ? out[i] : 0;
            if (!knownPair || sv != lastS || dv != lastD) {
              lastS = sv;
              lastD = dv;
              lastOut = f.Decode(ApplyRop3(table, p, convert(sv), useD ? f.Encode(dv) : 0) & mask);
              knownPair = true;
            }
            out[i] = lastOut;
          }
        }
      };
      if (valid) ForEachSetRun(valid + ix0, ix1 - ix0, [&](int a, int b) { run(a + ix0, b + ix0); });
      else run(ix0, ix1);
    }
  }
  return true;
}

// Negative extents mirror: the pixels run from x down to x + w + 1, as in
// StretchBlt; PatBlt passes rectangles already normalised.
void Transfer(RasterScope& dst, int x, int y, int w, int h, const SourceImage* src, int sw, int sh, DWORD rop) {
  uint8_t table = Rop3Table(rop);
  bool useP = Rop3UsesPattern(table), useS = src && Rop3UsesSource(table), useD = Rop3UsesDest(table);
  const DeviceContext& dc = dst.dc();
  BrushObject storage;
  BrushSampler brush(dst, CurrentBrush(dc, &storage));
  int aw = std::abs(w), ah = std::abs(h), asw = std::abs(sw), ash = std::abs(sh);
  if (!aw || !ah) return;
  RECT box{w < 0 ? x + w + 1 : x, h < 0 ? y + h + 1 : y, 0, 0};
  box.right = box.left + aw;
  box.bottom = box.top + ah;
  bool mirrorX = (w < 0) != (sw < 0), mirrorY = (h < 0) != (sh < 0);
  uint32_t mask = dst.format().Mask();
  uint32_t text = dst.Native(dc.state.textColor), back = dst.Native(dc.state.bkColor);
  int mode = dc.state.stretchMode;
  bool dstMono = dst.format().bits == 1;
  bool direct32 = dst.format().bits >= 24;
  auto convert = [&](uint32_t rgb) -> uint32_t {
    if (src->mono && !dstMono) return rgb ? back : text;
    if (direct32 && !src->mono) return rgb;
    if (!src->mono && dstMono && src->backPixel != 0xFFFFFFFFu) return rgb == src->backPixel ? 1u : 0u;
    return dst.format().Encode(rgb);
  };
  if (RowFastPaths() && TransferRows(dst, box, src, table, useP, useS, useD, brush, mirrorX || mirrorY,
                                     aw == asw && ah == ash, convert))
    return;
  if (useS && aw == asw && ah == ash) {
    // One source pixel per destination pixel.
    bool copy = table == 0xCC;
    dst.Rect(box, [&](int px, int py) {
      int i = px - box.left, j = py - box.top;
      int rx = mirrorX ? asw - 1 - i : i, ry = mirrorY ? ash - 1 - j : j;
      if (!src->Valid(rx, ry)) return;
      uint32_t s = convert(src->At(rx, ry));
      if (copy) {
        dst.Write(px, py, s);
        return;
      }
      uint32_t p = 0;
      if (useP && !brush.Sample(px, py, &p)) {
        if (!brush.Hollow()) return;
        p = 0;
      }
      uint32_t d = useD ? dst.Read(px, py) : 0;
      dst.Write(px, py, ApplyRop3(table, p, s, d) & mask);
    });
    return;
  }
  dst.Rect(box, [&](int px, int py) {
    int i = px - box.left, j = py - box.top;
    uint32_t s = 0;
    if (useS) {
      int s0x, s1x, s0y, s1y;
      auto span = [](int d, int ad, int as, int* s0, int* s1, bool center) {
        if (ad == as) {
          *s0 = d;
          *s1 = d + 1;
          return;
        }
        if (center) {
          *s0 = int((2L * d + 1) * as / (2L * ad));
          *s1 = *s0 + 1;
          return;
        }
        *s0 = int(long(d) * as / ad);
        *s1 = int(long(d + 1) * as / ad);
        if (*s1 <= *s0) *s1 = *s0 + 1;
      };
      bool combine = mode == BLACKONWHITE || mode == WHITEONBLACK;
      span(i, aw, asw, &s0x, &s1x, !combine);
      span(j, ah, ash, &s0y, &s1y, !combine);
      bool any = false;
      uint32_t acc = mode == BLACKONWHITE ? 0xFFFFFF : 0;
      // Very large reductions look at up to 64 samples per axis.
      int stepX = std::max(1, (s1x - s0x) / 64), stepY = std::max(1, (s1y - s0y) / 64);
      for (int sy = s0y; sy < s1y && sy < ash; sy += stepY)
        for (int sx = s0x; sx < s1x && sx < asw; sx += stepX) {
          int rx = mirrorX ? asw - 1 - sx : sx, ry = mirrorY ? ash - 1 - sy : sy;
          if (!src->Valid(rx, ry)) continue;
          uint32_t v = src->At(rx, ry);
          if (!any) acc = v;
          else acc = mode == BLACKONWHITE ? (acc & v) : mode == WHITEONBLACK ? (acc | v) : acc;
          any = true;
        }
      if (!any) return;  // nothing of the source there
      s = convert(acc);
    }
    uint32_t p = 0;
    // A hollow brush counts as black; the gaps of a transparent hatch leave
    // the destination alone.
    if (useP && !brush.Sample(px, py, &p)) {
      if (!brush.Hollow()) return;
      p = 0;
    }
    uint32_t d = useD ? dst.Read(px, py) : 0;
    dst.Write(px, py, ApplyRop3(table, p, s, d) & mask);
  });
}

struct Prepared {
  SourceImage image;
  int sw = 0, sh = 0;
};

// The source rectangle of a DC (logical coordinates) for a transfer into
// the surface `destination`.
bool PrepareSource(DeviceContext& src, int xs, int ys, int sw, int sh, const Surface* destination, Prepared* out) {
  if (!src.surface) return false;
  if (src.kind == DcKind::Memory && src.state.bitmap.object && src.state.bitmap.object->dibSection)
    src.state.bitmap.object->PullDib();
  POINT a = src.ToDevice(xs, ys);
  a.x += src.origin.x;
  a.y += src.origin.y;
  RECT r{sw < 0 ? a.x + sw + 1 : a.x, sh < 0 ? a.y + sh + 1 : a.y, 0, 0};
  r.right = r.left + std::abs(sw);
  r.bottom = r.top + std::abs(sh);
  Region clip;
  const Region* clipPtr = nullptr;
  if (src.kind == DcKind::Window || src.kind == DcKind::Display) {
    clip = src.visible;
    clipPtr = &clip;
  }
  out->image = SourceOf(*src.surface, r, clipPtr, destination);
  out->image.mono = src.BitsPixel() == 1;
  out->image.backPixel = ResolveColor(src, src.state.bkColor);
  if (src.Format().bits == 1) out->image.backPixel = src.Format().Quantize(out->image.backPixel);
  out->sw = sw;
  out->sh = sh;
  return true;
}

BOOL DoStretch(HDC hdst, int x, int y, int w, int h, HDC hsrc, int xs, int ys, int sw, int sh, DWORD rop) {
  GdiLock lock(GdiMutex());
  auto dst = LookupDc(hdst);
  if (!dst) return FALSE;
  uint8_t table = Rop3Table(rop);
  Prepared prepared;
  bool useS = Rop3UsesSource(table);
  if (useS) {
    auto src = LookupDc(hsrc);
    if (!src) return FALSE;
    if (!PrepareSource(*src, xs, ys, sw, sh, dst->surface.get(), &prepared)) return TRUE;
  }
  RasterScope raster(*dst);
  if (!raster.Ok()) return TRUE;
  POINT p = raster.FromLogical(x, y);
  Transfer(raster, p.x, p.y, w, h, useS ? &prepared.image : nullptr, useS ? sw : w, useS ? sh : h, rop);
  return TRUE;
}

}  // namespace

BOOL BitBlt(HDC dst, int x, int y, int w, int h, HDC src, int xs, int ys, DWORD rop) {
  return DoStretch(dst, x, y, w, h, src, xs, ys, w, h, rop);
}

BOOL StretchBlt(HDC dst, int x, int y, int w, int h, HDC src, int xs, int ys, int sw, int sh, DWORD rop) {
  if (sw == 0 || sh == 0) return FALSE;
  return DoStretch(dst, x, y, w, h, src, xs, ys, sw, sh, rop);
}

BOOL PatBlt(HDC hdc, int x, int y, int w, int h, DWORD rop) {
  if (Rop3UsesSource(Rop3Table(rop))) return FALSE;
  // A rectangle: a negative extent runs from x + w up to x.
  if (w < 0) {
    x += w;
    w = -w;
  }
  if (h < 0) {
    y += h;
    h = -h;
  }
  return DoStretch(hdc, x, y, w, h, 0, 0, 0, w, h, rop);
}

void SetMaskBltSupported(bool supported) { maskBltSupported.store(supported); }

BOOL MaskBlt(HDC hdst, int x, int y, int w, int h, HDC hsrc, int xs, int ys, HBITMAP hmask, int xm, int ym,
             DWORD rop4) {
  if (!maskBltSupported.load()) {
    SetLastError(kErrorCallNotImplemented);
    return FALSE;
  }
  DWORD fore = rop4 & 0x00FFFFFF, back = (rop4 >> 8) & 0x00FF0000;
  if (!hmask) return BitBlt(hdst, x, y, w, h, hsrc, xs, ys, fore);
  GdiLock lock(GdiMutex());
  auto mask = GetGdi<BitmapObject>(hmask);
  auto dst = LookupDc(hdst);
  if (!mask || mask->bitsPixel != 1 || !dst || w <= 0 || h <= 0) return FALSE;
  Surface maskPixels;
  GetBitmapPixels(hmask, &maskPixels);
  Prepared prepared;
  bool useS = Rop3UsesSource(Rop3Table(fore)) || Rop3UsesSource(Rop3Table(back));
  if (useS) {
    auto src = LookupDc(hsrc);
    if (!src) return FALSE;
    if (!PrepareSource(*src, xs, ys, w, h, dst->surface.get(), &prepared)) return TRUE;
  }
  RasterScope raster(*dst);
  if (!raster.Ok()) return TRUE;
  POINT p = raster.FromLogical(x, y);
  // Two passes, each limited to its part of the mask: the runs of set
  // (then clear) mask pixels of each row, one rectangle per run.
  Region saved = raster.clip();
  auto maskSet = [&](int i, int j) {
    const int mx = xm + i, my = ym + j;
    return maskPixels.Contains(mx, my) && maskPixels.At(mx, my) != 0;
  };
  for (int pass = 0; pass < 2; ++pass) {
    std::vector<RECT> rows;
    for (int j = 0; j < h; ++j) {
      for (int i = 0; i < w;) {
        if (maskSet(i, j) != (pass == 0)) {
          ++i;
          continue;
        }
        const int start = i;
        while (i < w && maskSet(i, j) == (pass == 0)) ++i;
        rows.push_back(RECT{p.x + start, p.y + j, p.x + i, p.y + j + 1});
      }
    }
    Region part = Region::FromBands(std::move(rows));
    part.Intersect(saved);
    raster.SetClip(part);
    Transfer(raster, p.x, p.y, w, h, useS ? &prepared.image : nullptr, w, h, pass == 0 ? fore : back);
  }
  raster.SetClip(saved);
  return TRUE;
}

int StretchDIBits(HDC hdc, int xd, int yd, int dw, int dh, int xs, int ys, int sw, int sh, const void* bits,
                  const BITMAPINFO* info, UINT usage, DWORD rop) {
  if (!info) return 0;
  Surface decoded;
  uint8_t table = Rop3Table(rop);
  bool useS = Rop3UsesSource(table);
  if (useS && !DecodeDib(hdc, info, usage, bits, SIZE_MAX, &decoded)) return 0;
  GdiLock lock(GdiMutex());
  auto dc = LookupDc(hdc);
  if (!dc) return 0;
  int height = info->bmiHeader.biHeight < 0 ? -info->bmiHeader.biHeight : info->bmiHeader.biHeight;
  Prepared prepared;
  if (useS) {
    if (sw == 0 || sh == 0) return 0;
    // For a bottom-up DIB the source origin counts from the bottom row.
    bool bottomUp = info->bmiHeader.biHeight > 0;
    int top = bottomUp ? height - ys - (sh < 0 ? -sh : sh) : ys;
    RECT r{sw < 0 ? xs + sw + 1 : xs, top, 0, 0};
    r.right = r.left + std::abs(sw);
    r.bottom = r.top + std::abs(sh);
    prepared.image = SourceOf(decoded, r, nullptr, nullptr);
    prepared.image.mono = false;  // a DIB's colours come from its own table
    prepared.image.backPixel = 0xFFFFFFFFu;
  }
  RasterScope raster(*dc);
  if (raster.Ok()) {
    POINT p = raster.FromLogical(xd, yd);
    Transfer(raster, p.x, p.y, dw, dh, useS ? &prepared.image : nullptr, useS ? sw : dw, useS ? sh : dh, rop);
  }
  return height;
}

int SetDIBitsToDevice(HDC hdc, int xd, int yd, DWORD w, DWORD h, int xs, int ys, UINT startScan, UINT lines,
                      const void* bits, const BITMAPINFO* info, UINT usage) {
  if (!info || !bits) return 0;
  // The bits hold `lines` rows from scan line `startScan`; draw them as a
  // DIB of that many rows.
  BITMAPINFOHEADER header = info->bmiHeader;
  int height = header.biHeight < 0 ? -header.biHeight : header.biHeight;
  if (startScan >= UINT(height)) return 0;
  lines = std::min<UINT>(lines, UINT(height) - startScan);
  Surface decoded;
  std::vector<uint8_t> infoCopy(reinterpret_cast<const uint8_t*>(info),
                                reinterpret_cast<const uint8_t*>(info) + sizeof(BITMAPINFOHEADER) + 1024);
  auto* part = reinterpret_cast<BITMAPINFO*>(infoCopy.data());
  part->bmiHeader.biHeight = header.biHeight < 0 ? -LONG(lines) : LONG(lines);
  if (!DecodeDib(hdc, part, usage, bits, SIZE_MAX, &decoded)) return 0;
  GdiLock lock(GdiMutex());
  auto dc = LookupDc(hdc);
  if (!dc) return 0;
  RasterScope raster(*dc);
  if (!raster.Ok()) return int(lines);
  // Rows of the whole DIB: the band covers scans startScan .. startScan + lines.
  bool bottomUp = header.biHeight > 0;
  POINT p = raster.FromLogical(xd, yd);
  for (int j = 0; j < int(h); ++j) {
    int dibRowFromTop = bottomUp ? height - 1 - (ys + int(h) - 1 - j) : ys + j;
    int scan = bottomUp ? height - 1 - dibRowFromTop : dibRowFromTop;
    if (scan < int(startScan) || scan >= int(startScan + lines)) continue;
    int bandRow = bottomUp ? int(lines) - 1 - (scan - int(startScan)) : scan - int(startScan);
    for (int i = 0; i < int(w); ++i) {
      int sx = xs + i;
      if (sx < 0 || sx >= decoded.width || bandRow < 0 || bandRow >= decoded.height) continue;
      int px = p.x + i, py = p.y + j;
      if (!raster.clip().Contains(px, py)) continue;
      raster.Write(px, py, raster.format().Encode(decoded.At(sx, bandRow)));
    }
  }
  return int(lines);
}

BOOL ScrollDC(HDC hdc, int dx, int dy, const RECT* scroll, const RECT* clipRect, HRGN update, RECT* updateRect) {
  GdiLock lock(GdiMutex());
  auto dc = LookupDc(hdc);
  if (!dc) return FALSE;
  RasterScope raster(*dc);
  // Work in surface coordinates; convert the answer back to logical ones.
  auto toSurface = [&](const RECT& r) {
    POINT a = raster.FromLogical(r.left, r.top), b = raster.FromLogical(r.right, r.bottom);
    return RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
  };
  Region visible = dc->surface ? raster.clip() : Region();
  RECT dev = dc->DeviceRect();
  Region device(RECT{dev.left + dc->origin.x, dev.top + dc->origin.y, dev.right + dc->origin.x,
                     dev.bottom + dc->origin.y});
  Region limit = clipRect ? Region(toSurface(*clipRect)) : device;
  Region area = scroll ? Region(toSurface(*scroll)) : device;
  area.Intersect(limit);
  // The pixels that move, where they land, and all that the scroll touches.
  Region source = area;
  source.Intersect(visible);
  Region valid = source;
  valid.Offset(dx, dy);
  valid.Intersect(limit);
  valid.Intersect(visible);
  Region target = area;
  Region moved = area;
  moved.Offset(dx, dy);
  target.Union(moved);
  target.Intersect(limit);
  target.Intersect(visible);
  if (raster.Ok() && !valid.IsEmpty()) {
    RECT vb = valid.Box();
    RECT sb{vb.left - dx, vb.top - dy, vb.right - dx, vb.bottom - dy};
    SourceImage img = CopySource(raster.surface(), sb, nullptr);
    if (RowFastPaths()) {
      // With no clip every pixel of the copied image is valid: each row of a
      // rectangle is one run of the image, cut to it.
      for (const RECT& r : valid.Rects())
        for (int y = r.top; y < r.bottom; ++y) {
          int iy = y - dy - sb.top - img.offset.y;
          if (iy < 0 || iy >= img.height) continue;
          int x0 = std::max<int>(r.left, img.offset.x + sb.left + dx);
          int x1 = std::min<int>(r.right, img.offset.x + sb.left + dx + img.width);
          if (x1 <= x0) continue;
          std::memcpy(raster.surface().Row(y) + x0, img.Row(iy) + (x0 - dx - sb.left - img.offset.x),
                      size_t(x1 - x0) * sizeof(uint32_t));
        }
    } else {
    for (const RECT& r : valid.Rects())
      for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
          int sx = x - dx - sb.left, sy = y - dy - sb.top;
          if (img.Valid(sx, sy)) raster.surface().At(x, y) = img.At(sx, sy);
        }
    }
  }
  Region uncovered = target;
  uncovered.Subtract(valid);
  // Back to logical coordinates.
  POINT zero = raster.FromLogical(0, 0);
  uncovered.Offset(-zero.x, -zero.y);
  if (update) SetRegionOf(update, uncovered);
  if (updateRect) *updateRect = uncovered.Box();
  return TRUE;
}

}  // namespace host
