// Bitmap skins, textures, knobs and faders: the bitmap descriptor table and
// the tiled and sized bitmap drawers.
//
// ENTRY POINT.  The skins work replaces this with the descriptors, their
// resources and high-colour partners, the skin elements and the masked
// blits.  What is here: the table (three background textures, the bar
// texture and the indexed descriptors; descriptors 2, 4 and 5 name the
// program's knob, slider track and slider thumb pictures); `LoadBitmapDesc`
// loads a descriptor's bitmap resource by its id (no depth partner, no
// cache list); the tiled and sized drawers blit a descriptor that has a
// bitmap with source copy; the skin element, knob and plate drawers draw
// nothing; the fader draws its picture lowered to the box.  Every drawer
// records its call (with the bitmap drawing mode at that moment), so that
// the callers' tiling and sizing can be seen.  User-interface thread only.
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

// Resource ids of the pictures the table's descriptors name.
inline constexpr uint16_t kSkinKnobBitmap = 3202;         // descriptor 2
inline constexpr uint16_t kSkinSliderTrackBitmap = 3204;  // descriptor 4
inline constexpr uint16_t kSkinSliderThumbBitmap = 3205;  // descriptor 5
inline constexpr uint16_t kSkinFaderBitmap = 1085;        // 14 pixels wide
inline constexpr int kSkinFaderWidth = 14;
inline constexpr int kSkinFaderCapRows = 8;  // rows kept at each end when lowered

BitmapDesc& BackgroundTexture(int n);  // n = 0, 1, 2
BitmapDesc& BarTexture();
// Descriptor n of the table, or null outside it.
BitmapDesc* BitmapDescAt(int n);
// The fader's descriptor.
BitmapDesc& SkinFaderDesc();

// The platform's bitmap drawing mode (2 while a texture or bitmap drawer of
// the form engine draws, 0 otherwise).
int& BitmapDrawMode();

// Loads the descriptor's bitmap from its resource id when it has none yet
// (width and height become the bitmap's); false when it has no bitmap.
bool LoadBitmapDesc(BitmapDesc* desc);
// Deletes the bitmaps the table, the textures and the fader loaded; each
// is loaded again at its next use.
void ReleaseSkinBitmaps();
// Frees every bitmap the drawing loads on first use: the nine-part frames,
// the round knobs and the skin descriptors, textures and fader.  Each is
// loaded again at its next use.
void ReleaseAllBitmaps();
// Deletes a descriptor's bitmap and forgets its size.
void ReleaseBitmapDesc(BitmapDesc* desc);
// Tiles the bitmap over the box.  In drawing modes 1 and 2 the offset is
// the bitmap position drawn at the box's top-left (the tile origin is
// x - offset x, y - offset y); in mode 0 tiles line up across boxes, the
// origin at -(offset x mod width), -(offset y mod height).
void DrawBitmapTiled(BitmapDesc* desc, int x, int y, int w, int h, int offsetX, int offsetY);
// Draws the bitmap into the box (kNaturalSize: at its own size).
void DrawBitmapDesc(BitmapDesc* desc, int x, int y, int w, int h);

// Draws skin element n over the box: records only.  The second form names
// the skin kind (the bitmap the element comes from; recorded in `kind`).
void DrawSkinElement(int element, int x, int y, int w, int h);
void DrawSkinElement(int kind, int element, int x, int y, int w, int h);
// A rotary knob of the 64-position strip for a value 0..127 (old value -1:
// always drawn), with or without an arc from the lower left, small (17
// pixels) or large (34): records only.
void DrawSkinKnob(int x, int y, int oldValue, int newValue, bool arc, int arcIndex, int small);
// The fader picture in a 14-pixel-wide box of height h, clipped to
// (x, clip y, 14, clip h): its first h - 8 rows at the top and its last 8
// rows at the bottom.
void DrawSkinFader(int x, int y, int h, int clipY, int clipH, int index);
// A 19-pixel plate w wide, lit or not: records only.
void DrawSkinPlate(int x, int y, int w, bool lit);

struct BitmapDrawCall {
  enum Kind { Tiled, Sized, Skin, Knob, Fader, Plate } kind = Tiled;
  const BitmapDesc* desc = nullptr;
  int x = 0, y = 0, w = 0, h = 0;
  int offsetX = 0, offsetY = 0;
  int mode = 0;
  int element = 0;  // skin elements; the knob's new value; the plate's lit flag
  int extra = 0;    // the knob's old value; the fader's index
  int style = 0;    // the knob's arc index (negative: no arc) ; the fader's clip top
  int size = 0;     // the knob's size flag; the fader's clip height
  int skinKind = 0;  // skin elements: the skin kind asked for (0: none named)
};
const std::vector<BitmapDrawCall>& RecordedBitmapDraws();
void ClearRecordedBitmapDraws();

}  // namespace orvandel
