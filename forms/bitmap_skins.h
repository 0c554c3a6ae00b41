// Bitmap skins: the bitmap descriptor with its load rule and cache, the
// tiled and masked bitmap drawers, and the table of the form engine's
// textures and indexed descriptors.  The skin elements, knobs, plates,
// fader and bevelled boxes drawn from these are in forms/skin_elements.h.
//
// A bitmap id n is the 256-colour picture; n + 4000 is its high-colour
// picture.  A descriptor loads its replacement id when it has one, the
// picture for the screen's depth first and the other one when that is
// missing, and loads again after the screen's depth changed.  Loaded
// descriptors are kept in the cache list until released.
//
// Every drawer records its call (with the bitmap drawing mode at that
// moment), so that callers' tests can see their tiling and sizing.
// User-interface thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "host/types.h"

namespace orvandel {

struct BitmapDesc {
  BitmapDesc() = default;
  explicit BitmapDesc(uint16_t id, uint16_t replacement = 0) : resourceId(id), replacementId(replacement) {}
  // A copy names the same pictures but holds no bitmap of its own.
  BitmapDesc(const BitmapDesc& other) : resourceId(other.resourceId), replacementId(other.replacementId) {}
  BitmapDesc& operator=(const BitmapDesc& other);
  // A descriptor that goes away leaves the cache list and deletes its bitmap.
  ~BitmapDesc();

  uint16_t resourceId = 0;
  uint16_t replacementId = 0;  // when non-zero, the id loaded
  host::HBITMAP bitmap = 0;    // none until loaded
  int32_t originX = 0;
  int32_t originY = 0;
  int32_t width = 0;
  int32_t height = 0;
  int16_t depthAtLoad = 0;   // the screen's bits per pixel when loaded
  int32_t valid[2] = {0, 0};  // 1 when loaded for the current depth
  int32_t allocatedByCache = 0;
  bool inCache = false;     // linked into the cache list
  bool temporary = false;   // a drawer's descriptor for one call: never cached
};

inline constexpr int kBitmapDescCount = 64;
inline constexpr int kNaturalSize = -4711;  // as width and height: the bitmap's own size
inline constexpr int kHighColourIdOffset = 4000;

// Resource ids of the pictures the table's descriptors name.
inline constexpr uint16_t kSkinKnobBitmap = 3202;         // descriptor 2
inline constexpr uint16_t kSkinSliderTrackBitmap = 3204;  // descriptor 4
inline constexpr uint16_t kSkinSliderThumbBitmap = 3205;  // descriptor 5
inline constexpr uint16_t kSkinFaderBitmap = 1085;        // the widgets' fader, 14 pixels wide
inline constexpr int kSkinFaderWidth = 14;
inline constexpr int kSkinFaderCapRows = 8;  // rows kept at each end when lowered
// The background textures (the first 1000 with its replacement 11000) and
// the bar texture.
inline constexpr uint16_t kBackgroundTextureIds[3] = {1000, 1002, 1003};
inline constexpr uint16_t kBackgroundTextureReplacement = 11000;
inline constexpr uint16_t kBarTextureId = 1004;

BitmapDesc& BackgroundTexture(int n);  // n = 0, 1, 2
BitmapDesc& BarTexture();
// Descriptor n of the table, or null outside it.
BitmapDesc* BitmapDescAt(int n);

// The bitmap drawing mode: 0 texture fills (plain boxes with the skins off
// or on screens below 8 bits), 1 draw once and drop the bitmap, 2 skin
// drawing.
int& BitmapDrawMode();
inline constexpr int kDrawModeTexture = 0;
inline constexpr int kDrawModeOnce = 1;
inline constexpr int kDrawModeSkin = 2;
// The raster operation of plain tile copies (source copy by default).
uint32_t& TileRasterOp();
// Whether mask blits are used; cleared for good the first time the system
// reports them not implemented.
bool MaskBlitsAvailable();
// Sets the mask blits available again (tests of the fallback).
void ResetMaskBlits();
// The bitmap drawing mode set for the time of a drawer.
class BitmapDrawModeScope {
 public:
  explicit BitmapDrawModeScope(int mode) : saved_(BitmapDrawMode()) { BitmapDrawMode() = mode; }
  ~BitmapDrawModeScope() { BitmapDrawMode() = saved_; }
  BitmapDrawModeScope(const BitmapDrawModeScope&) = delete;
  BitmapDrawModeScope& operator=(const BitmapDrawModeScope&) = delete;

 private:
  int saved_;
};

// The screen's bits per pixel.
int ScreenBitsPerPixel();
// True unless the preferences' skin-off bit (bit 3 of the display option
// byte) is set or the screen has fewer than 8 bits per pixel.
bool UseBitmapSkins();

// The bitmap resource as a device-dependent bitmap built from its header,
// its colour table and its bits (a one-bit picture becomes a monochrome
// bitmap).  The header's colour count is honoured, and every field is
// checked against the resource's length: none for a missing or malformed
// resource.
host::HBITMAP LoadDIBResource(host::HINSTANCE instance, int id, host::HDC dc);
// Loads the descriptor's bitmap by the load rule (see above); false when it
// has none.
bool LoadBitmapDesc(BitmapDesc* desc);
// The cached descriptor of the id, or a new one the cache allocates and
// loads; null when the id's bitmap cannot be loaded.
BitmapDesc* GetBitmapById(int id);
// Unlinks the descriptor from the cache, deletes its bitmap and frees it
// when the cache allocated it.
void ReleaseBitmap(BitmapDesc* desc);
// Releases every descriptor of the cache list; each is loaded again at its
// next use.  ReleaseAllBitmaps (forms/drawing_objects.h) releases the
// nine-part frames', the round knobs' and the skins' descriptors too.
void ReleaseCachedBitmaps();
// The descriptors in the cache list, most recently loaded first.
std::vector<const BitmapDesc*> CachedBitmaps();
// Deletes a descriptor's bitmap and forgets its size (it leaves the cache).
void ReleaseBitmapDesc(BitmapDesc* desc);
// The textures', the table's and the bar's bitmaps released (with the skin
// elements' by ReleaseSkinBitmaps, forms/drawing_objects.h).
void ReleaseSkinTableBitmaps();

// Tiles the bitmap over the box, through the mask when one is given (copied
// where the mask is black, ORed over the screen where it is white).  In
// drawing modes 1 and 2 the offset is the bitmap position drawn at the
// box's top-left (the tile origin is x - offset x, y - offset y); in mode 0
// tiles line up across boxes, the origin at -(offset x mod width),
// -(offset y mod height), and with the skins off or below 8 bits a plain box
// (style 8) is drawn instead.  A negative w or h is the bitmap's size (less
// the offset in modes 1 and 2).  Answers 1 when the bitmap was drawn.  An
// id (below 0x8000) is drawn through a temporary descriptor.
int DrawBitmapMasked(BitmapDesc* desc, BitmapDesc* mask, int x, int y, int w, int h, int offsetX, int offsetY);
int DrawBitmapTiled(BitmapDesc* desc, int x, int y, int w, int h, int offsetX, int offsetY);
int DrawBitmapTiled(int id, int x, int y, int w, int h, int offsetX, int offsetY);
// Draws the bitmap into the box (kNaturalSize: at its own size).
void DrawBitmapDesc(BitmapDesc* desc, int x, int y, int w, int h);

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
  int skinKind = 0;  // skin elements: the skin kind
};
const std::vector<BitmapDrawCall>& RecordedBitmapDraws();
void ClearRecordedBitmapDraws();
void RecordBitmapDraw(const BitmapDrawCall& call);

}  // namespace orvandel
