// Framed bitmaps: the nine-part bitmap frame that draws skinned panels
// (four corners, four edges and the middle, tiled from one bitmap), and
// the two built-in frames.  Pieces outside the walk's clip rectangle are
// not drawn at all, so that redrawing a small area of a large panel costs
// only the pieces it touches.  User-interface thread only.
#pragma once

#include <cstdint>

#include "forms/bitmap_skins.h"

namespace orvandel {

// Part bits of DrawFrameBitmap.
inline constexpr uint16_t kFrameTopLeft = 0x01;
inline constexpr uint16_t kFrameBottomLeft = 0x02;
inline constexpr uint16_t kFrameLeft = 0x04;
inline constexpr uint16_t kFrameTopRight = 0x08;
inline constexpr uint16_t kFrameBottomRight = 0x10;
inline constexpr uint16_t kFrameRight = 0x20;
inline constexpr uint16_t kFrameTop = 0x40;
inline constexpr uint16_t kFrameBottom = 0x80;
inline constexpr uint16_t kFrameMiddle = 0x100;
inline constexpr uint16_t kFrameAll = 0x1FF;
inline constexpr uint16_t kFrameGrow = 0x200;  // grow the box by the corner size first

inline constexpr uint16_t kFrameABitmap = 984;
inline constexpr uint16_t kFrameBBitmap = 989;

// A nine-part frame: the bitmap, its corner size and edge tile size, and
// the bitmap's size (0 until it is first loaded).
struct FrameBitmapDesc {
  BitmapDesc bitmap;
  int16_t cornerWidth = 0;   // +46
  int16_t cornerHeight = 0;  // +48
  int16_t tileWidth = 0;     // +50
  int16_t tileHeight = 0;    // +52
  int16_t bitmapWidth = 0;   // +54
  int16_t bitmapHeight = 0;  // +56
};

// Frame A: bitmap 984, corners 7 x 7, tiles 50 x 120; frame B: bitmap 989,
// corners 7 x 7, tiles 50 x 26.
FrameBitmapDesc& FrameA();
FrameBitmapDesc& FrameB();

// Deletes both frames' bitmaps; they are loaded again at their next use.
void ReleaseFrameBitmaps();

// Draws the selected parts (bits above) of the frame around and in the box;
// parts 0 only makes sure the bitmap's size is known.
void DrawFrameBitmap(int x, int y, int w, int h, FrameBitmapDesc* desc, uint16_t parts);
void DrawFrameBitmapA(int x, int y, int w, int h, uint16_t parts);
void DrawFrameBitmapB(int x, int y, int w, int h, uint16_t parts);

}  // namespace orvandel
