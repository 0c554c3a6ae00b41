// ENTRY POINT: see bitmap_skins.h.
#include "forms/bitmap_skins.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "host/gdi.h"
#include "host/resources.h"
#include "platform/drawing_port.h"
#include "platform/frame_bitmaps.h"
#include "platform/knob_drawing.h"

namespace orvandel {
namespace {

struct Table {
  Table() {
    descs[2].resourceId = kSkinKnobBitmap;
    descs[4].resourceId = kSkinSliderTrackBitmap;
    descs[5].resourceId = kSkinSliderThumbBitmap;
    fader.resourceId = kSkinFaderBitmap;
  }
  std::array<BitmapDesc, 3> textures{};
  BitmapDesc bar;
  BitmapDesc fader;
  std::array<BitmapDesc, kBitmapDescCount> descs{};
  int mode = 0;
  std::vector<BitmapDrawCall> calls;
};

Table& T() {
  static Table table;
  return table;
}

int SkinFloorMod(int a, int m) { return m > 0 ? ((a % m) + m) % m : 0; }

// A memory DC holding the descriptor's bitmap for the time of a blit.
class SkinBitmapSource {
 public:
  SkinBitmapSource(host::HDC dc, host::HBITMAP bitmap) : dc_(host::CreateCompatibleDC(dc)) {
    previous_ = host::SelectObject(dc_, bitmap);
  }
  ~SkinBitmapSource() {
    host::SelectObject(dc_, previous_);
    host::DeleteDC(dc_);
  }
  SkinBitmapSource(const SkinBitmapSource&) = delete;
  SkinBitmapSource& operator=(const SkinBitmapSource&) = delete;
  host::HDC dc() const { return dc_; }

 private:
  host::HDC dc_;
  host::HGDIOBJ previous_ = 0;
};

// Tiles the bitmap over the box with the tile origin at (ox, oy).
void TileSkinBitmap(const BitmapDesc& desc, int x, int y, int w, int h, int ox, int oy) {
  host::HDC dc = Port().dc;
  const int bw = desc.width, bh = desc.height;
  if (!dc || bw <= 0 || bh <= 0 || w <= 0 || h <= 0) return;
  SkinBitmapSource source(dc, desc.bitmap);
  const int startY = y - SkinFloorMod(y - oy, bh);
  const int startX = x - SkinFloorMod(x - ox, bw);
  for (int ty = startY; ty < y + h; ty += bh) {
    const int top = std::max(ty, y), bottom = std::min(ty + bh, y + h);
    for (int tx = startX; tx < x + w; tx += bw) {
      const int left = std::max(tx, x), right = std::min(tx + bw, x + w);
      host::BitBlt(dc, left, top, right - left, bottom - top, source.dc(), left - tx, top - ty, host::SRCCOPY);
    }
  }
}

}  // namespace

BitmapDesc& BackgroundTexture(int n) { return T().textures[static_cast<size_t>(n < 0 ? 0 : n > 2 ? 2 : n)]; }
BitmapDesc& BarTexture() { return T().bar; }
BitmapDesc& SkinFaderDesc() { return T().fader; }

BitmapDesc* BitmapDescAt(int n) {
  if (n < 0 || n >= kBitmapDescCount) return nullptr;
  return &T().descs[static_cast<std::size_t>(n)];
}

int& BitmapDrawMode() { return T().mode; }

bool LoadBitmapDesc(BitmapDesc* desc) {
  if (!desc) return false;
  if (desc->bitmap) return true;
  if (desc->resourceId == 0) return false;
  const char* name = host::MAKEINTRESOURCE(desc->resourceId);
  if (!host::FindResource(0, name, host::RT_BITMAP)) return false;
  desc->bitmap = host::LoadBitmap(0, name);
  if (!desc->bitmap) return false;
  host::BITMAP info{};
  host::GetObject(desc->bitmap, sizeof(info), &info);
  desc->width = static_cast<int16_t>(info.bmWidth);
  desc->height = static_cast<int16_t>(info.bmHeight);
  return true;
}

void ReleaseBitmapDesc(BitmapDesc* desc) {
  if (!desc || !desc->bitmap) return;
  host::DeleteObject(desc->bitmap);
  desc->bitmap = 0;
  desc->width = 0;
  desc->height = 0;
}

void ReleaseSkinBitmaps() {
  Table& t = T();
  for (BitmapDesc& d : t.textures) ReleaseBitmapDesc(&d);
  for (BitmapDesc& d : t.descs) ReleaseBitmapDesc(&d);
  ReleaseBitmapDesc(&t.bar);
  ReleaseBitmapDesc(&t.fader);
}

void ReleaseAllBitmaps() {
  ReleaseFrameBitmaps();
  ReleaseKnobBitmaps();
  ReleaseSkinBitmaps();
}

void DrawBitmapTiled(BitmapDesc* desc, int x, int y, int w, int h, int offsetX, int offsetY) {
  T().calls.push_back(BitmapDrawCall{BitmapDrawCall::Tiled, desc, x, y, w, h, offsetX, offsetY, T().mode});
  if (!Port().dc || !LoadBitmapDesc(desc)) return;
  if (T().mode == 0) {
    TileSkinBitmap(*desc, x, y, w, h, -SkinFloorMod(offsetX, desc->width), -SkinFloorMod(offsetY, desc->height));
  } else {
    TileSkinBitmap(*desc, x, y, w, h, x - offsetX, y - offsetY);
  }
}

void DrawBitmapDesc(BitmapDesc* desc, int x, int y, int w, int h) {
  T().calls.push_back(BitmapDrawCall{BitmapDrawCall::Sized, desc, x, y, w, h, 0, 0, T().mode});
  host::HDC dc = Port().dc;
  if (!dc || !LoadBitmapDesc(desc)) return;
  if (w == kNaturalSize) w = desc->width;
  if (h == kNaturalSize) h = desc->height;
  if (w <= 0 || h <= 0) return;
  SkinBitmapSource source(dc, desc->bitmap);
  host::StretchBlt(dc, x, y, w, h, source.dc(), 0, 0, desc->width, desc->height, host::SRCCOPY);
}

void DrawSkinElement(int element, int x, int y, int w, int h) {
  BitmapDrawCall call{BitmapDrawCall::Skin, nullptr, x, y, w, h, 0, 0, T().mode};
  call.element = element;
  T().calls.push_back(call);
}

void DrawSkinElement(int kind, int element, int x, int y, int w, int h) {
  BitmapDrawCall call{BitmapDrawCall::Skin, nullptr, x, y, w, h, 0, 0, T().mode};
  call.element = element;
  call.skinKind = kind;
  T().calls.push_back(call);
}

void DrawSkinKnob(int x, int y, int oldValue, int newValue, bool arc, int arcIndex, int small) {
  BitmapDrawCall call{BitmapDrawCall::Knob, nullptr, x, y, small ? 17 : 34, small ? 17 : 34, 0, 0, T().mode};
  call.element = newValue;
  call.extra = oldValue;
  call.style = arc ? arcIndex : -1 - arcIndex;
  call.size = small;
  T().calls.push_back(call);
}

void DrawSkinFader(int x, int y, int h, int clipY, int clipH, int index) {
  BitmapDrawCall call{BitmapDrawCall::Fader, &T().fader, x, y, kSkinFaderWidth, h, 0, 0, T().mode};
  call.extra = index;
  call.style = clipY;
  call.size = clipH;
  T().calls.push_back(call);
  BitmapDesc& fader = T().fader;
  if (h <= 0 || !Port().dc || !LoadBitmapDesc(&fader)) return;
  // The picture lowered to h: its top rows, then its last rows.
  const int top = std::clamp(clipY, y, y + h), bottom = std::clamp(clipY + clipH, y, y + h);
  const int caps = std::min(kSkinFaderCapRows, h);
  auto piece = [&](int boxY, int rows, int sourceY) {
    const int from = std::max(boxY, top), to = std::min(boxY + rows, bottom);
    if (from < to) TileSkinBitmap(fader, x, from, kSkinFaderWidth, to - from, x - kSkinFaderWidth * index, boxY - sourceY);
  };
  piece(y, std::min(h - caps, fader.height - caps), 0);
  piece(y + h - caps, caps, fader.height - caps);
}

void DrawSkinPlate(int x, int y, int w, bool lit) {
  BitmapDrawCall call{BitmapDrawCall::Plate, nullptr, x, y, w, 19, 0, 0, T().mode};
  call.element = lit;
  T().calls.push_back(call);
}

const std::vector<BitmapDrawCall>& RecordedBitmapDraws() { return T().calls; }
void ClearRecordedBitmapDraws() { T().calls.clear(); }

}  // namespace orvandel
