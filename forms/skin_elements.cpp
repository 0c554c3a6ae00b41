/*
 * Draws skinned controls from a fixed table of elements, each a bitmap holding one or more equal
 * frames. DrawSkinFrame does the work for elements, knobs, plates and faders: it loads the bitmap,
 * finds the frame by index, fits it to the box in one or two pieces per axis, clips these and
 * copies them. A knob is put together from parts of two body frames and a dot, placed from a point
 * table computed once. The element, knob, plate and fader calls record a BitmapDrawCall before
 * they draw. Bevel boxes are separate: lines around a tiled texture.
 */
#include "forms/skin_elements.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

#include "forms/walk_context.h"
#include "platform/brush_table.h"
#include "platform/drawing_port.h"
#include "platform/drawing_primitives.h"
#include "platform/editor_window_record.h"
#include "platform/port_colours.h"

namespace orvandel {
namespace {

// Replaces a negative clip size: there is then no practical limit to the right or downwards, while
// the clip's left and top edges still cut.
inline constexpr int kSkinNoClipSize = 9999;
inline constexpr uint8_t kSkinAlongY = kSkinIndexAlongY;

SkinElement MakeSkinElement(uint8_t flags, int w, int h, uint16_t id, uint16_t replacement, uint16_t mask = 0) {
  SkinElement e;
  e.flags = flags;
  e.width = w;
  e.height = h;
  e.image = BitmapDesc(id, replacement);
  e.mask = BitmapDesc(mask, 0);
  return e;
}

struct SkinElementTable {
  SkinElementTable() {
    // Kinds 0-4, 15 high.
    const uint16_t kinds0[5][2] = {{1060, 11060}, {1062, 11062}, {1064, 11064}, {1068, 11068}, {1066, 11066}};
    for (int k = 0; k < 5; ++k) kinds[static_cast<size_t>(k)] = MakeSkinElement(kSkinAlongY, -1, 15, kinds0[k][0], kinds0[k][1]);
    kinds[5] = MakeSkinElement(kSkinAlongY, -1, 7, 1028, 11028);
    kinds[6] = MakeSkinElement(kSkinAlongY, -1, 7, 1029, 0);
    const uint16_t kinds7[5][2] = {{1063, 1110}, {1065, 0}, {1069, 1111}, {1075, 0}, {1076, 0}};
    for (int k = 0; k < 5; ++k)
      kinds[static_cast<size_t>(7 + k)] = MakeSkinElement(kSkinAlongY, -1, 15, kinds7[k][0], kinds7[k][1]);
    kinds[12] = MakeSkinElement(kSkinAlongY, -1, 26, 1100, 0);
    kinds[13] = MakeSkinElement(kSkinAlongY, -1, 32, 1101, 0);
    kinds[14] = MakeSkinElement(kSkinAlongY, -1, 32, 1103, 0);
    kinds[15] = MakeSkinElement(kSkinAlongY, -1, 42, 1102, 0);
    kinds[16] = MakeSkinElement(kSkinAlongY, -1, 42, 1104, 0);
    kinds[17] = MakeSkinElement(kSkinAlongY, -1, 13, 1105, 0);
    kinds[18] = MakeSkinElement(kSkinAlongY, -1, 17, 1106, 0);
    kinds[19] = MakeSkinElement(kSkinAlongY, -1, 21, 1107, 0);
    const int keyHeights[8] = {240, 192, 120, 96, 84, 72, 60, 48};
    const uint16_t keyIds[8] = {1128, 1120, 1121, 1122, 1123, 1124, 1125, 1126};
    for (int k = 0; k < 8; ++k)
      kinds[static_cast<size_t>(20 + k)] = MakeSkinElement(kSkinAlongY, -1, keyHeights[k], keyIds[k], 0);
    kinds[28] = MakeSkinElement(kSkinAlongY, 22, 22, 1093, 0);
    kinds[29] = MakeSkinElement(kSkinAlongY, 22, 22, 1094, 0);
    kinds[30] = MakeSkinElement(kSkinAlongY, 39, 15, 1055, 11055);
    kinds[31] = MakeSkinElement(kSkinAlongY, 39, 15, 1127, 0);
    kinds[32] = MakeSkinElement(kSkinAlongY | kSkinNarrowable, 19, 17, 1035, 0);
    kinds[32].splitTop = kinds[32].splitLeft = kinds[32].splitBottom = kinds[32].splitRight = 4;

    knob = MakeSkinElement(kSkinAlongY | kSkinMasked, kSkinKnobSize, kSkinKnobSize, 1001, 11001, 4001);
    smallKnob = MakeSkinElement(kSkinAlongY | kSkinMasked, kSmallSkinKnobSize, kSmallSkinKnobSize, 1012, 11012, 4012);
    dot = MakeSkinElement(kSkinMasked, 5, 5, 1008, 0, 4008);
    smallDot = MakeSkinElement(kSkinMasked, 4, 5, 1014, 0, 4014);
    // Plates 0 and 3 can be narrowed; with the flags set here the last 8 columns are kept and the
    // columns just before them drop out. Plates 1 and 2 are meant for one width each.
    plates[0] = MakeSkinElement(kSkinNarrowable, kSkinPlateWidth, kSkinPlateHeight, 1074, 11072);
    plates[0].splitLeft = 4;
    plates[0].splitRight = 8;
    plates[1] = MakeSkinElement(0, 32, kSkinPlateHeight, 1070, 11070);
    plates[2] = MakeSkinElement(0, 34, kSkinPlateHeight, 1071, 11071);
    plates[3] = MakeSkinElement(kSkinNarrowable | kSkinMasked, kSkinPlateWidth, kSkinPlateHeight, 1072, 11072, 14072);
    plates[3].splitLeft = 4;
    plates[3].splitRight = 8;
    // Its frames stand side by side, unlike the stacked kinds. A fader shorter than 431 loses rows
    // just above its last kSkinFaderCapRows.
    fader = MakeSkinElement(kSkinLowerable | kSkinIndexAlongX, kSkinFaderWidth, 431, kSkinFaderBitmap, 11085);
    fader.splitTop = fader.splitBottom = kSkinFaderCapRows;
  }
  std::array<SkinElement, kSkinKindCount> kinds{};
  SkinElement knob, smallKnob, dot, smallDot, fader;
  std::array<SkinElement, 4> plates{};
};

SkinElementTable& SkinElements() {
  // Never destroyed (its bitmaps are host objects).
  static SkinElementTable* table = new SkinElementTable;
  return *table;
}

// The indicator points the knob's value positions 0, 8, ..., 56 and 63 show
// (values 0, 16, ..., 112 and 126), clockwise from the lower left.
struct SkinKnobAnchor {
  int index, x, y;
};
constexpr SkinKnobAnchor kKnobAnchors[9] = {{0, 11, 26},  {8, 4, 21},  {16, 2, 13},  {24, 6, 5},  {32, 14, 2},
                                        {40, 22, 4}, {48, 27, 12}, {56, 26, 20}, {63, 20, 26}};
constexpr double kKnobCentreX = 14.5, kKnobCentreY = 14.0;

// The 64 points: between two anchors the angle and the distance from the
// knob's centre run evenly, so every point lies on the arc through them.
std::array<host::POINT, kKnobPositions> MakeKnobTable() {
  std::array<host::POINT, kKnobPositions> table{};
  double angles[9], radii[9];
  for (int i = 0; i < 9; ++i) {
    const double dx = kKnobAnchors[i].x - kKnobCentreX, dy = kKnobAnchors[i].y - kKnobCentreY;
    // With y running downwards the angle grows clockwise, but atan2 jumps from 180 to -180
    // degrees. Full turns are added until the angles ascend: the first three anchors give about
    // 106, 146 and -175, and the last of these becomes 185. Otherwise the interpolation would run
    // back round the knob.
    angles[i] = std::atan2(dy, dx);
    while (i > 0 && angles[i] < angles[i - 1]) angles[i] += 2 * M_PI;
    radii[i] = std::sqrt(dx * dx + dy * dy);
  }
  for (int i = 0; i < 8; ++i) {
    const int from = kKnobAnchors[i].index, to = kKnobAnchors[i + 1].index;
    for (int p = from; p <= to; ++p) {
      // Position 4 lies halfway between the first two anchors: an angle of about 126 degrees and a
      // radius of about 12.6 round to (7, 24). An anchor shared by two spans is computed twice
      // with the same result.
      const double f = static_cast<double>(p - from) / (to - from);
      const double a = angles[i] + (angles[i + 1] - angles[i]) * f, r = radii[i] + (radii[i + 1] - radii[i]) * f;
      table[static_cast<size_t>(p)] = {static_cast<int>(std::lround(kKnobCentreX + r * std::cos(a))),
                                       static_cast<int>(std::lround(kKnobCentreY + r * std::sin(a)))};
    }
  }
  return table;
}

const std::array<host::POINT, kKnobPositions>& KnobTable() {
  static const std::array<host::POINT, kKnobPositions> table = MakeKnobTable();
  return table;
}

SkinBox SkinBoxFrom(int left, int top, int right, int bottom) { return SkinBox{left, top, right - left, bottom - top}; }

// The pieces of one axis: (box offset, element offset, length) each.
struct SkinAxisPiece {
  int at, from, length;
};
// An element 32 long in a box of 20 with an end split of 8 gives {0, 0, 12} and {12, 24, 8}:
// positions 12 to 23 drop out and both ends survive. Without two pieces a short box just cuts off
// the far end. The split is clamped to the box, so a box shorter than the split gets one empty
// piece, which the drawing loop skips.
int SkinAxisPieces(int boxLength, int elementLength, bool twoPieces, bool fromStart, int startSplit, int endSplit,
               SkinAxisPiece out[2]) {
  if (!twoPieces || boxLength >= elementLength) {
    out[0] = {0, 0, boxLength};
    return 1;
  }
  const int split = std::clamp(fromStart ? startSplit : endSplit, 0, boxLength);
  if (fromStart) {
    // The first `split` at the start, the element's last (length - split).
    out[0] = {0, 0, split};
    out[1] = {split, elementLength - (boxLength - split), boxLength - split};
  } else {
    // The element's first (length - split) at the start, its last `split`.
    out[0] = {0, 0, boxLength - split};
    out[1] = {boxLength - split, elementLength - split, split};
  }
  return 2;
}

void RecordSkinElementDraw(int x, int y, int w, int h, int kind, int index) {
  BitmapDrawCall call{BitmapDrawCall::Skin, nullptr, x, y, w, h, 0, 0, BitmapDrawMode()};
  call.element = index;
  call.skinKind = kind;
  RecordBitmapDraw(call);
}

// Element `index` of a knob body over the part (clip) of its box.
void DrawKnobPart(int x, int y, SkinElement& body, int index, const SkinBox* clip) {
  DrawSkinFrame(SkinBox{x, y, body.width, body.height}, clip, &body, index);
}

}  // namespace

// Hands out the shared table entry itself, so a change to it affects later draws. A kind out of
// range gives null, whereas SkinPlate clamps its number.
SkinElement* SkinKind(int kind) {
  if (kind < 0 || kind >= kSkinKindCount) return nullptr;
  return &SkinElements().kinds[static_cast<size_t>(kind)];
}
SkinElement& KnobBody(bool small) { return small ? SkinElements().smallKnob : SkinElements().knob; }
SkinElement& KnobDot(bool small) { return small ? SkinElements().smallDot : SkinElements().dot; }
SkinElement& SkinPlate(int n) { return SkinElements().plates[static_cast<size_t>(std::clamp(n, 0, 3))]; }
SkinElement& SkinFader() { return SkinElements().fader; }
BitmapDesc& SkinFaderDesc() { return SkinElements().fader.image; }

void ReleaseSkinElementBitmaps() {
  SkinElementTable& t = SkinElements();
  auto release = [](SkinElement& e) {
    ReleaseBitmapDesc(&e.image);
    ReleaseBitmapDesc(&e.mask);
  };
  for (SkinElement& e : t.kinds) release(e);
  for (SkinElement& e : t.plates) release(e);
  for (SkinElement* e : {&t.knob, &t.smallKnob, &t.dot, &t.smallDot, &t.fader}) release(*e);
}

// Boxes that merely touch do not overlap: 0 to 10 and 10 to 20 answer false with a size of 0.
// `out` may be null or one of the inputs, since the edges are computed before it is written.
bool IntersectBoxes(SkinBox* out, const SkinBox& a, const SkinBox& b) {
  const int left = std::max(a.x, b.x), top = std::max(a.y, b.y);
  const int right = std::min(a.x + a.w, b.x + b.w), bottom = std::min(a.y + a.h, b.y + b.h);
  if (out) *out = right > left && bottom > top ? SkinBoxFrom(left, top, right, bottom) : SkinBox{left, top, 0, 0};
  return right > left && bottom > top;
}

void DrawSkinFrame(const SkinBox& boxIn, const SkinBox* clipIn, SkinElement* element, int index) {
  if (!element || index < 0 || !LoadBitmapDesc(&element->image)) return;
  BitmapDesc& image = element->image;
  // Sizes of -1 come from the bitmap, which is why it has to be loaded before this point.
  const int ew = element->width < 0 ? image.width : element->width;
  const int eh = element->height < 0 ? image.height : element->height;
  SkinBox box = boxIn;
  if (box.w < 0) box.w = ew;
  if (box.h < 0) box.h = eh;
  SkinBox shown = box;
  if (clipIn) {
    SkinBox clip = *clipIn;
    if (clip.w < 0) clip.w = kSkinNoClipSize;
    if (clip.h < 0) clip.h = kSkinNoClipSize;
    if (!IntersectBoxes(&shown, box, clip)) return;
  } else if (box.w <= 0 || box.h <= 0) {
    return;
  }
  // The element inside the bitmap; an index past it draws nothing.
  const int ex = element->flags & kSkinIndexAlongX ? index * ew : 0;
  const int ey = element->flags & kSkinIndexAlongY ? index * eh : 0;
  if (static_cast<int64_t>(ex) + ew > image.width || static_cast<int64_t>(ey) + eh > image.height) return;
  SkinAxisPiece columns[2], rows[2];
  const int nx = SkinAxisPieces(box.w, ew, element->flags & kSkinNarrowable, element->flags & kSkinSplitFromLeft,
                            element->splitLeft, element->splitRight, columns);
  const int ny = SkinAxisPieces(box.h, eh, element->flags & kSkinLowerable, element->flags & kSkinSplitFromTop,
                            element->splitTop, element->splitBottom, rows);
  BitmapDesc* mask = element->flags & kSkinMasked ? &element->mask : nullptr;
  BitmapDrawModeScope mode(kDrawModeSkin);
  const uint32_t savedRop = TileRasterOp();
  // The raster operation is a shared setting, so the caller's value is put back after the loop.
  TileRasterOp() = host::SRCCOPY;
  for (int j = 0; j < ny; ++j) {
    for (int i = 0; i < nx; ++i) {
      const SkinBox piece{box.x + columns[i].at, box.y + rows[j].at, columns[i].length, rows[j].length};
      SkinBox part;
      if (!IntersectBoxes(&part, piece, shown)) continue;
      // What the clip takes off the start of a piece is skipped in the bitmap too: a piece at 12
      // taken from column 24 and clipped to start at 15 reads from column 27.
      DrawBitmapMasked(&image, mask, part.x, part.y, part.w, part.h, ex + columns[i].from + (part.x - piece.x),
                       ey + rows[j].from + (part.y - piece.y));
    }
  }
  TileRasterOp() = savedRop;
}

void DrawSkinElement(int x, int y, int kind, int index) {
  SkinElement* element = SkinKind(kind);
  if (!element) return;
  int w = element->width, h = element->height;
  // Loaded here so that the record carries real sizes; if loading fails, the -1 is recorded.
  if ((w < 0 || h < 0) && LoadBitmapDesc(&element->image)) {
    if (w < 0) w = element->image.width;
    if (h < 0) h = element->image.height;
  }
  RecordSkinElementDraw(x, y, w, h, kind, index);
  DrawSkinFrame(SkinBox{x, y, -1, -1}, nullptr, element, index);
}

host::POINT KnobPoint(int value, bool small) {
  // Two neighbouring values share a position, so 112 and 113 both give (26, 20). The small knob
  // scales that by 8/17 and truncates, to (12, 9).
  const host::POINT p = KnobTable()[static_cast<size_t>(std::clamp(value, 0, 127) / 2)];
  if (!small) return p;
  return host::POINT{p.x * 8 / 17, p.y * 8 / 17};
}

void DrawSkinKnob(int x, int y, int oldValue, int newValue, bool arc, int arcIndex, int small) {
  BitmapDrawCall call{BitmapDrawCall::Knob, nullptr, x, y, small ? kSmallSkinKnobSize : kSkinKnobSize,
                      small ? kSmallSkinKnobSize : kSkinKnobSize, 0, 0, BitmapDrawMode()};
  call.element = newValue;
  call.extra = oldValue;
  // One number carries both the index and the arc flag: index 2 is stored as 2 with the arc and as
  // -3 without it.
  call.style = arc ? arcIndex : -1 - arcIndex;
  call.size = small;
  RecordBitmapDraw(call);
  const bool isSmall = small != 0;
  const int value = std::clamp(newValue, 0, 127);
  // An old value of -1 forces the drawing. Otherwise nothing is drawn when the dot would stay put:
  // 64 and 65 share a position, and on the small knob different positions may shrink to the same
  // point.
  if (oldValue != -1) {
    const int old = std::clamp(oldValue, 0, 127);
    if (old / 2 == value / 2) return;
    const host::POINT a = KnobPoint(old, isSmall), b = KnobPoint(value, isSmall);
    if (isSmall && a.x == b.x && a.y == b.y) return;
  }
  SkinElement& body = KnobBody(isSmall);
  const int W = body.width, H = body.height;
  const host::POINT point = KnobPoint(value, isSmall);
  // The dot's top left corner goes on the table point, so px, py is the middle of the 5 by 5 dot,
  // and the body frames are divided there.
  const int px = x + point.x + 2, py = y + point.y + 2;
  const int cx = x + W / 2;
  const host::POINT zero = KnobPoint(0, isSmall), last = KnobPoint(126, isSmall);
  const int p0x = x + zero.x + 3, p63x = x + last.x + 1;
  const int right = x + W, bottom = y + H;
  // Crossed edges give a part of negative size, which DrawSkinFrame would read as an unlimited
  // clip, so such parts must be stopped here.
  auto over = [&](int element, SkinBox part, int more) {
    if (part.w > more && part.h > more) DrawKnobPart(x, y, body, element, &part);
  };
  if (!arc) {
    // Frame arcIndex shows from the start of the travel to the dot. Up to 64 that lies on the
    // left, so a rectangle of it goes over frame 0. Past 64 the roles are swapped: frame 0 covers
    // the rest of the travel, right of the dot at first and below it from 75 on.
    if (value > 64) {
      DrawKnobPart(x, y, body, arcIndex, nullptr);
      over(0, value >= 75 ? SkinBoxFrom(p63x, py, right, bottom) : SkinBoxFrom(px, y, right, bottom), 2);
    } else {
      DrawKnobPart(x, y, body, 0, nullptr);
      if (value <= 15) over(arcIndex, SkinBoxFrom(px, py, p0x, bottom), 1);
      else if (value >= 60) over(arcIndex, SkinBoxFrom(x, y, px, bottom), 1);
      else over(arcIndex, SkinBoxFrom(x, py, p0x, bottom), 1);
    }
  } else {
    DrawKnobPart(x, y, body, 0, nullptr);
    // Here frame arcIndex spans from the top centre to the dot, on whichever side the dot is. At
    // 80 the large knob's point is (22, 4), so the part runs from cx to x + 24 in the upper half.
    SkinBox part;
    if (value <= 32) part = SkinBoxFrom(x, y, cx, py);
    else if (value <= 64) part = SkinBoxFrom(px, y, cx, y + H / 2);
    else if (value <= 96) part = SkinBoxFrom(cx, y, px, y + H / 2);
    else part = SkinBoxFrom(cx, y, right, py);
    // With the dot near the centre line the width can shrink to nothing or below, and a negative
    // one would lift the clip.
    if (part.w > 1) DrawKnobPart(x, y, body, arcIndex, &part);
  }
  // Drawn last: the body has just been repainted over the old dot and would cover the new one as
  // well.
  SkinElement& dot = KnobDot(isSmall);
  DrawSkinFrame(SkinBox{px - 2, py - 2, -1, -1}, nullptr, &dot, 0);
}

void DrawSkinPlate(int x, int y, int w, bool lit) {
  BitmapDrawCall call{BitmapDrawCall::Plate, nullptr, x, y, w, kSkinPlateHeight, 0, 0, BitmapDrawMode()};
  call.element = lit;
  RecordBitmapDraw(call);
  if (w <= 0) return;
  // Lit plates of exactly 32 or 34 have their own elements; other lit widths share plate 3, which
  // is narrowed where needed.
  SkinElement& plate = !lit ? SkinPlate(0) : w == 32 ? SkinPlate(1) : w == 34 ? SkinPlate(2) : SkinPlate(3);
  DrawSkinFrame(SkinBox{x, y, w, kSkinPlateHeight}, nullptr, &plate, 0);
}

void DrawSkinFader(int x, int y, int h, int clipY, int clipH, int index) {
  BitmapDrawCall call{BitmapDrawCall::Fader, &SkinFaderDesc(), x, y, kSkinFaderWidth, h, 0, 0, BitmapDrawMode()};
  call.extra = index;
  call.style = clipY;
  call.size = clipH;
  RecordBitmapDraw(call);
  if (h <= 0) return;
  const SkinBox clip{x, clipY, kSkinFaderWidth, clipH};
  DrawSkinFrame(SkinBox{x, y, kSkinFaderWidth, h}, &clip, &SkinFader(), index);
}

void FillTextured(const SkinBox& box, const SkinBox* clip) {
  SkinBox shown = box;
  if (clip && !IntersectBoxes(&shown, box, *clip)) return;
  if (shown.w <= 0 || shown.h <= 0) return;
  BitmapDrawModeScope mode(kDrawModeTexture);
  // The offset comes from the whole box and not from the clipped part, so a partial redraw passes
  // the same offset as a full one.
  DrawBitmapTiled(&BackgroundTexture(0), shown.x, shown.y, shown.w, shown.h, -box.x, -box.y);
}

void DrawBevelFrame(const SkinBox& box, int32_t colour) {
  if (box.w <= 0 || box.h <= 0) return;
  const int rows[4] = {kBank2 + 4, kBank2 + 8, kBank2 + 10, kBank2 + 12};
  auto pen = [&](int n) {
    if (colour == kBevelTableColours) SetTextColorRow(rows[n]);
    else SetTextColorRgb(static_cast<host::COLORREF>(colour));
  };
  // Top and left: outer, then inner; bottom and right: inner, then outer.
  pen(0);
  DrawHLine(box.x, box.y, box.w);
  DrawVLine(box.x, box.y, box.h);
  pen(1);
  DrawHLine(box.x + 1, box.y + 1, box.w - 2);
  DrawVLine(box.x + 1, box.y + 1, box.h - 2);
  pen(2);
  DrawHLine(box.x + 1, box.y + box.h - 2, box.w - 2);
  DrawVLine(box.x + box.w - 2, box.y + 1, box.h - 2);
  // Later lines win where they cross, so the outer top right and bottom left corner pixels end up
  // in this last pen.
  pen(3);
  DrawHLine(box.x, box.y + box.h - 1, box.w);
  DrawVLine(box.x + box.w - 1, box.y, box.h);
  // Row 15 is left selected, not the colour that was set before the call.
  SetTextColorRow(15);
}

void DrawBevelBox(int x, int y, int w, int h, int32_t colour) {
  DrawBevelFrame(SkinBox{x, y, w, h}, colour);
  int sx = 0, sy = 0;
  if (EditorWindowPtr window = Walk().currentWindow) {
    EditorWindowRef ew(window);
    sx = ew.ScrollX();
    sy = ew.ScrollY();
  }
  // The frame takes two pixels on each side, so a width or height of 4 or less has no inside to
  // fill.
  if (w <= 4 || h <= 4) return;
  BitmapDrawModeScope mode(kDrawModeTexture);
  DrawBitmapTiled(&BackgroundTexture(0), x + 2, y + 2, w - 4, h - 4, sx, sy);
}

// Differs from DrawBevelBox in the texture offset, which comes from the box instead of the current
// window's scroll position. FillTextured rejects an inside without size.
void DrawBevelBoxAt(int x, int y, int w, int h, int32_t colour) {
  DrawBevelFrame(SkinBox{x, y, w, h}, colour);
  FillTextured(SkinBox{x + 2, y + 2, w - 4, h - 4}, nullptr);
}

}  // namespace orvandel
