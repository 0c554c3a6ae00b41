// Bitmap skins, textures, knobs and faders: the bitmap descriptor table and
// the tiled and sized bitmap drawers.
//
// ENTRY POINT.  The skins work replaces this with the descriptors, their
// resources and high-colour partners and the blits.  What is here: the
// table (three background textures, the bar texture and the indexed
// descriptors) holds descriptors without bitmaps; `LoadBitmapDesc` answers
// "no bitmap"; the drawers draw nothing and record each call (with the
// bitmap drawing mode at that moment), so that the callers' tiling and
// sizing can be seen.  User-interface thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "host/types.h"

namespace orvandel {

struct BitmapDesc {
  uint16_t resourceId = 0;
  host::HBITMAP bitmap = 0;
  int16_t width = 0;
  int16_t height = 0;
};

inline constexpr int kBitmapDescCount = 64;
inline constexpr int kNaturalSize = -4711;  // as width and height: the bitmap's own size

BitmapDesc& BackgroundTexture(int n);  // n = 0, 1, 2
BitmapDesc& BarTexture();
// Descriptor n of the table, or null outside it.
BitmapDesc* BitmapDescAt(int n);

// The platform's bitmap drawing mode (2 while a texture or bitmap drawer of
// the form engine draws, 0 otherwise).
int& BitmapDrawMode();

// Loads the descriptor's bitmap; false when it has none.
bool LoadBitmapDesc(BitmapDesc* desc);
// Tiles the bitmap over the box, starting at the texture offset.
void DrawBitmapTiled(BitmapDesc* desc, int x, int y, int w, int h, int offsetX, int offsetY);
// Draws the bitmap into the box (kNaturalSize: at its own size).
void DrawBitmapDesc(BitmapDesc* desc, int x, int y, int w, int h);

// Draws skin element n over the box.
void DrawSkinElement(int element, int x, int y, int w, int h);

struct BitmapDrawCall {
  enum Kind { Tiled, Sized, Skin } kind = Tiled;
  const BitmapDesc* desc = nullptr;
  int x = 0, y = 0, w = 0, h = 0;
  int offsetX = 0, offsetY = 0;
  int mode = 0;
  int element = 0;  // skin elements
};
const std::vector<BitmapDrawCall>& RecordedBitmapDraws();
void ClearRecordedBitmapDraws();

}  // namespace orvandel
