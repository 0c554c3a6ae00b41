// Skin elements: the descriptors of the 33 numbered skin kinds, the knob
// bodies and dots, the plates and the fader, drawn from their bitmaps with
// the two-piece narrowing and lowering of `DrawSkinFrame`; the rotary knob
// of 64 positions; the textured fills and bevelled boxes.  Skin elements are
// drawn whatever the texture option says; texture fills become plain boxes
// with the skins off or on screens below 8 bits (forms/bitmap_skins.h).
// User-interface thread only.
#pragma once

#include <cstdint>

#include "forms/bitmap_skins.h"
#include "host/gdi/gdi_types.h"

namespace orvandel {

// Flags of a skin element.
inline constexpr uint8_t kSkinSplitFromLeft = 0x01;  // else counted from the right
inline constexpr uint8_t kSkinSplitFromTop = 0x02;   // else counted from the bottom
inline constexpr uint8_t kSkinMasked = 0x04;
inline constexpr uint8_t kSkinNarrowable = 0x08;
inline constexpr uint8_t kSkinLowerable = 0x10;
inline constexpr uint8_t kSkinIndexAlongX = 0x20;
inline constexpr uint8_t kSkinIndexAlongY = 0x40;

struct SkinElement {
  uint8_t flags = 0;
  int32_t width = -1;  // -1: the whole bitmap
  int32_t height = -1;
  int32_t splitTop = 0;
  int32_t splitLeft = 0;
  int32_t splitBottom = 0;
  int32_t splitRight = 0;
  BitmapDesc image;
  BitmapDesc mask;
};

inline constexpr int kSkinKindCount = 33;
inline constexpr int kSkinKnobSize = 34;
inline constexpr int kSmallSkinKnobSize = 17;
inline constexpr int kKnobPositions = 64;
inline constexpr int kSkinPlateHeight = 19;
inline constexpr int kSkinPlateWidth = 68;

// The descriptor of a skin kind (null above 32), of the knob bodies and
// dots (small: the 17-pixel knob), the four plates (0 plain, 1 lit 32,
// 2 lit 34, 3 lit 68) and the fader.
SkinElement* SkinKind(int kind);
SkinElement& KnobBody(bool small);
SkinElement& KnobDot(bool small);
SkinElement& SkinPlate(int n);
SkinElement& SkinFader();
// Deletes the bitmaps of every skin element's image and mask.
void ReleaseSkinElementBitmaps();
// The image descriptor of the fader (its bitmap 1085 with replacement 11085).
BitmapDesc& SkinFaderDesc();

struct SkinBox {
  int x = 0, y = 0, w = 0, h = 0;
};
// The intersection of a and b; false when nothing is left.
bool IntersectBoxes(SkinBox* out, const SkinBox& a, const SkinBox& b);

// Draws element `index` of the descriptor over the box (negative sizes: the
// element's), limited to the clip box when one is given (negative clip
// sizes: 9999).  A box narrower (lower) than the element is drawn in two
// pieces when the element allows it: with a split counted from the right
// (bottom) S the element's first w - S columns at the left and its last S at
// the right; from the left (top) its first S and its last w - S.  An index
// past the bitmap draws nothing.
void DrawSkinFrame(const SkinBox& box, const SkinBox* clip, SkinElement* element, int index);
// Element `index` of skin kind `kind` at its natural size; kinds outside
// 0..32 draw nothing.
void DrawSkinElement(int x, int y, int kind, int index);

// The knob's indicator point of a value 0..127 (value / 2 of 64 points),
// from the knob's corner; for the small knob scaled by 8 / 17.
host::POINT KnobPoint(int value, bool small);
// A rotary knob for a value 0..127 (held to that range; old value -1:
// always drawn, else nothing when old and new share a position), with or
// without an arc from the lower left, small (17 pixels) or large (34).
void DrawSkinKnob(int x, int y, int oldValue, int newValue, bool arc, int arcIndex, int small);
// A 19-pixel plate w wide, lit or not.
void DrawSkinPlate(int x, int y, int w, bool lit);
// The fader in a 14-pixel-wide box of height h, clipped to (x, clip y, 14,
// clip h): element `index` lowered to h.
void DrawSkinFader(int x, int y, int h, int clipY, int clipH, int index);

// Tiles the first background texture over the box (limited to the clip
// box), its origin at the box's top-left corner; a plain box with the skins
// off or below 8 bits.
void FillTextured(const SkinBox& box, const SkinBox* clip);
// Four nested edge lines: top and left, then bottom and right, outer and
// inner; in the colour given (kBevelTableColours: the colour-table colours
// 4, 8, 10 and 12 of the second bank), the text colour back to colour 15.
inline constexpr int32_t kBevelTableColours = -1;
void DrawBevelFrame(const SkinBox& box, int32_t colour);
// The bevel frame and the texture inside, aligned to the current window's
// scroll position (DrawBevelBox) or to the box (DrawBevelBoxAt).
void DrawBevelBox(int x, int y, int w, int h, int32_t colour);
void DrawBevelBoxAt(int x, int y, int w, int h, int32_t colour);

}  // namespace orvandel
