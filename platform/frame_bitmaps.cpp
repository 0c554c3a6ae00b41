/*
 * Draws a bitmap frame from up to nine kinds of piece, each cut from its own region of one bitmap,
 * and holds the two built-in frames as statics made at first use. DrawFrameBitmap first learns the
 * bitmap's size, then draws the corners and fills edges and middle with repeated tiles from the
 * bitmap's centre. The shared bitmap draw mode is switched while it draws. Releasing a frame
 * zeroes its stored size, which makes the next draw ask for it again.
 */
#include "platform/frame_bitmaps.h"

#include <algorithm>

#include "forms/bitmap_textures.h"
#include "forms/walk_context.h"

namespace orvandel {
namespace {

FrameBitmapDesc MakeFrameDesc(uint16_t id, int16_t tileWidth, int16_t tileHeight) {
  FrameBitmapDesc d;
  d.bitmap.resourceId = id;
  d.cornerWidth = 7;
  d.cornerHeight = 7;
  d.tileWidth = tileWidth;
  d.tileHeight = tileHeight;
  return d;
}

// The frame pieces are drawn in the skin drawing mode: a tile offset is the
// bitmap position shown at the piece's top-left.
class FrameSkinModeScope {
 public:
  // BitmapDrawMode gives a reference to shared state, so the destructor has to put the caller's
  // mode back.
  FrameSkinModeScope() : saved_(BitmapDrawMode()) { BitmapDrawMode() = 2; }
  ~FrameSkinModeScope() { BitmapDrawMode() = saved_; }
  FrameSkinModeScope(const FrameSkinModeScope&) = delete;
  FrameSkinModeScope& operator=(const FrameSkinModeScope&) = delete;

 private:
  int saved_;
};

bool FramePieceMeetsClip(int x, int y, int w, int h) {
  const WalkContext& c = Walk();
  // Edges are half open: a piece that ends exactly at clipLeft or starts at clipRight is skipped,
  // as is one without width or height.
  return w > 0 && h > 0 && x < c.clipRight && x + w > c.clipLeft && y < c.clipBottom && y + h > c.clipTop;
}

}  // namespace

FrameBitmapDesc& FrameA() {
  // Never destroyed (its bitmap is a host object).
  static FrameBitmapDesc* frame = new FrameBitmapDesc(MakeFrameDesc(kFrameABitmap, 50, 120));
  return *frame;
}

FrameBitmapDesc& FrameB() {
  static FrameBitmapDesc* frame = new FrameBitmapDesc(MakeFrameDesc(kFrameBBitmap, 50, 26));
  return *frame;
}

void ReleaseFrameBitmaps() {
  for (FrameBitmapDesc* d : {&FrameA(), &FrameB()}) {
    ReleaseBitmapDesc(&d->bitmap);
    d->bitmapWidth = 0;
    d->bitmapHeight = 0;
  }
}

void DrawFrameBitmap(int x, int y, int w, int h, FrameBitmapDesc* d, uint16_t parts) {
  if (!d) return;
  if (d->bitmapWidth == 0) {
    int bw = 0, bh = 0;
    if (GetBitmapSize(&d->bitmap, &bw, &bh)) {
      d->bitmapWidth = static_cast<int16_t>(bw);
      d->bitmapHeight = static_cast<int16_t>(bh);
    }
  }
  if (parts == 0) return;
  // Corners shrink to half the box so that opposite ones do not overlap: a box 10 wide gets
  // corners of 5, not 7. The cap is taken before kFrameGrow, which then makes that box 20 wide
  // with corners still 5.
  int cw = std::min<int>(d->cornerWidth, w / 2), ch = std::min<int>(d->cornerHeight, h / 2);
  if (parts & kFrameGrow) {
    x -= cw;
    y -= ch;
    w += 2 * cw;
    h += 2 * ch;
  }
  const int bw = d->bitmapWidth, bh = d->bitmapHeight;
  const int tw = std::max<int>(d->tileWidth, 1), th = std::max<int>(d->tileHeight, 1);
  FrameSkinModeScope mode;
  auto piece = [&](int px, int py, int pw, int ph, int sx, int sy) {
    if (FramePieceMeetsClip(px, py, pw, ph)) DrawBitmapTiled(&d->bitmap, px, py, pw, ph, sx, sy);
  };
  if (parts & kFrameTopLeft) piece(x, y, cw, ch, 0, 0);
  if (parts & kFrameTopRight) piece(x + w - cw, y, cw, ch, bw - cw, 0);
  if (parts & kFrameBottomLeft) piece(x, y + h - ch, cw, ch, 0, bh - ch);
  if (parts & kFrameBottomRight) piece(x + w - cw, y + h - ch, cw, ch, bw - cw, bh - ch);
  const int ix = x + cw, iw = w - 2 * cw, iy = y + ch, ih = h - 2 * ch;
  // With a bitmap 64 wide and tiles of 50, middleX is 7, just past a corner of 7.
  const int middleX = (bw - tw) / 2, middleY = (bh - th) / 2;
  const WalkContext& clip = Walk();
  if (parts & (kFrameLeft | kFrameRight | kFrameMiddle)) {
    // The last band is cut to what is left: an inner height of 300 with tiles of 120 gives bands
    // of 120, 120 and 60.
    for (int band = iy; band < iy + ih; band += th) {
      const int rows = std::min(th, iy + ih - band);
      if (band >= clip.clipBottom) break;
      if (band + rows <= clip.clipTop) continue;
      if (parts & kFrameLeft) piece(x, band, cw, rows, 0, middleY);
      if (parts & kFrameRight) piece(x + w - cw, band, cw, rows, bw - cw, middleY);
      if (parts & kFrameMiddle) {
        for (int col = ix; col < ix + iw && col < clip.clipRight; col += tw) {
          piece(col, band, std::min(tw, ix + iw - col), rows, middleX, middleY);
        }
      }
    }
  }
  if (parts & (kFrameTop | kFrameBottom)) {
    for (int col = ix; col < ix + iw && col < clip.clipRight; col += tw) {
      const int cols = std::min(tw, ix + iw - col);
      if (parts & kFrameTop) piece(col, y, cols, ch, middleX, 0);
      if (parts & kFrameBottom) piece(col, y + h - ch, cols, ch, middleX, bh - ch);
    }
  }
}

void DrawFrameBitmapA(int x, int y, int w, int h, uint16_t parts) { DrawFrameBitmap(x, y, w, h, &FrameA(), parts); }
void DrawFrameBitmapB(int x, int y, int w, int h, uint16_t parts) { DrawFrameBitmap(x, y, w, h, &FrameB(), parts); }

}  // namespace orvandel
