/*
 * Draws knobs, sliders, faders, switches and value boxes into the current drawing port with
 * integer arithmetic only. For most controls the value is clamped into its range and scaled to an
 * angle or pixel offset, the picture is drawn, and the text from FormatControlValue goes on top.
 * Functions given a ControlField take the range from it and leave the drawn length in it; a null
 * field is replaced by a local default. The round knob's bitmaps are loaded on first use and kept
 * in one shared state until ReleaseKnobBitmaps.
 */
#include "platform/knob_drawing.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <cstdlib>

#include "forms/bitmap_skins.h"
#include "forms/bitmap_textures.h"
#include "forms/skin_elements.h"
#include "forms/walk_context.h"
#include "host/gdi.h"
#include "platform/boxed_text.h"
#include "platform/drawing_port.h"
#include "platform/drawing_primitives.h"
#include "platform/editor_window_record.h"

namespace orvandel {

// The cosine of 0 to 90 whole degrees in hundredths: entry 60 is 50. SinDeg mirrors this quarter
// into the full circle, so users of either function have to divide by 100.
const int8_t kCosineTable[91] = {
    100, 100, 100, 100, 100, 100, 99, 99, 99, 99, 98, 98, 98, 97, 97, 97, 96, 96, 95, 95, 94, 93, 93,
    92,  91,  91,  90,  89,  88,  87, 87, 86, 85, 84, 83, 82, 81, 80, 79, 78, 77, 75, 74, 73, 72, 71,
    69,  68,  67,  66,  64,  63,  62, 60, 59, 57, 56, 54, 53, 52, 50, 48, 47, 45, 44, 42, 41, 39, 37,
    36,  34,  33,  31,  29,  28,  26, 24, 22, 21, 19, 17, 16, 14, 12, 10, 9,  7,  5,  3,  2,  0};

namespace {

inline constexpr uint16_t kControlFill = 2;
// Round knobs come in odd sizes only, so the range from smallest to largest is counted in steps of
// two, both ends included.
inline constexpr int kKnobSizes = (kKnobLargest - kKnobSmallest) / 2 + 1;
inline constexpr int kSkinKnobDesc = 2;
inline constexpr int kSliderTrackDesc = 4;
inline constexpr int kSliderThumbDesc = 5;
inline constexpr int kKnobTextBuffer = 16;

// One body and one shading bitmap for each odd knob size, plus the drawing options shared by the
// controls. A null objectColor means the standard fill.
struct KnobState {
  const ColorRecord* objectColor = nullptr;
  bool flat = false;
  std::array<BitmapDesc, kKnobSizes> bodies{};
  std::array<BitmapDesc, kKnobSizes> shadings{};
};

KnobState& Knobs() {
  // Never destroyed (its bitmaps are host objects).
  static KnobState* state = new KnobState;
  return *state;
}

// Blits a knob picture of the size with a raster operation.
void BlitKnobPicture(BitmapDesc& desc, uint16_t id, int x, int y, uint32_t rop) {
  host::HDC dc = Port().dc;
  if (!dc) return;
  // The resource id is set on first use; later calls reuse the descriptor, so a slot must always
  // be asked for with the same id.
  if (!desc.resourceId) desc.resourceId = id;
  if (!LoadBitmapDesc(&desc)) return;
  host::HDC source = host::CreateCompatibleDC(dc);
  host::HGDIOBJ previous = host::SelectObject(source, desc.bitmap);
  host::BitBlt(dc, x, y, desc.width, desc.height, source, 0, 0, rop);
  // The old bitmap is selected back before the DC is deleted, so that the cached bitmap is not
  // left selected and can be used or released later.
  host::SelectObject(source, previous);
  host::DeleteDC(source);
}

// The value text without its leading blanks.
const char* SkipValueBlanks(const char* text) {
  while (*text == ' ') ++text;
  return text;
}

// A line in the port's pen with a mix mode, the copy mode put back.
void KnobLineInMode(const KnobLine& line, int mode) {
  host::HDC dc = Port().dc;
  if (!dc) return;
  int old = host::SetROP2(dc, mode);
  DrawLineTo(line.from.x, line.from.y, line.to.x, line.to.y);
  host::SetROP2(dc, old);
}

// Transparent text in the current colours, text mode 3 afterwards.
void TransparentValueText(int x, int y, const char* text) {
  DrawingPort& p = Port();
  p.textMode = kTextModeTransparentAlt;
  DrawTextAt(x, y, text);
  p.textMode = kTextModeOpaque;
}

}  // namespace

// Brings the angle into 0 to 359 first, as % keeps the sign of a negative angle. Then 30 reads
// entry 60 and gives 50, and 210 reads the same entry and gives -50.
int SinDeg(int a) {
  a %= 360;
  if (a < 0) a += 360;
  if (a < 180) return a < 90 ? kCosineTable[90 - a] : kCosineTable[a - 90];
  return a < 270 ? -kCosineTable[270 - a] : -kCosineTable[a - 270];
}

// The reduction before adding 90 keeps a very large angle from overflowing.
int CosDeg(int a) { return SinDeg(a % 360 + 90); }

// Multiplies in 64 bits so the product cannot overflow, and adds half the divisor to round: 50 * 7
// / 100 becomes 400 / 100 = 4. A zero divisor gives 0, and a result out of range is held at the
// int32 limits.
int32_t MulDivRound(int32_t a, int32_t b, int32_t c) {
  if (c == 0) return 0;
  int64_t r = (static_cast<int64_t>(a) * b + c / 2) / c;
  return static_cast<int32_t>(std::clamp<int64_t>(r, INT32_MIN, INT32_MAX));
}

// Writes the value as text and returns a field width, not the number of characters written. The
// number is padded on the left, which is why callers that centre it skip the blanks.
int FormatControlValue(char* buffer, size_t size, int32_t value, const ValueFormat* format) {
  if (!buffer || size == 0) return 0;
  if (!format) {
    std::snprintf(buffer, size, "%d", static_cast<int>(value));
    return 3;
  }
  const int kind = format->kind & 0x7F;
  int64_t v = value;
  if (kind == kFormatCentred) {
    // Makes the middle of the range zero: for 0 to 127, 64 shows as 0 and 0 as -64.
    v = v - format->minimum - (format->maximum - format->minimum + 1) / 2;
  } else if (kind == kFormatTenths) {
    // 48 units make one whole, so 60 gives 12 tenths, "1.2". The sign is written separately
    // because the whole part loses it below one: -24 gives -5 tenths, "-0.5".
    int64_t tenths = v * 10 / 48;
    std::snprintf(buffer, size, "%s%lld.%lld", tenths < 0 ? "-" : "", static_cast<long long>(std::llabs(tenths) / 10),
                  static_cast<long long>(std::llabs(tenths) % 10));
    return 7;
  } else if (kind == kFormatOffset50) {
    v += 50;
  }
  const int digits = format->digits == 0 ? 3 : format->digits <= 30 ? 4 : 5;
  std::snprintf(buffer, size, "%*lld", digits, static_cast<long long>(v));
  return digits;
}

// Values outside the range stop at the ends of the sweep. An empty or reversed range gives the
// start angle and avoids a division by zero.
int KnobAngle(int32_t value, int32_t start, int32_t end) {
  if (end <= start) return kKnobStart;
  int64_t offset = std::clamp<int64_t>(static_cast<int64_t>(value) - start, 0, static_cast<int64_t>(end) - start);
  return static_cast<int>(offset * kKnobSweep / (static_cast<int64_t>(end) - start)) + kKnobStart;
}

// The line runs from a third of the radius to the full radius: dividing by 100 undoes the table's
// scale, and 300 also takes the third. The cosine is subtracted because y grows downwards.
KnobLine KnobPointer(int x, int y, int angle, int sizeIndex) {
  const int radius = std::max(sizeIndex, 0) + 6;
  const int s = SinDeg(angle - kKnobPointerTurn), c = CosDeg(angle - kKnobPointerTurn);
  KnobLine line;
  line.from = {x + MulDivRound(s, radius, 300), y - MulDivRound(c, radius, 300)};
  line.to = {x + MulDivRound(s, radius, 100), y - MulDivRound(c, radius, 100)};
  return line;
}

void ReleaseKnobBitmaps() {
  for (BitmapDesc& d : Knobs().bodies) ReleaseBitmapDesc(&d);
  for (BitmapDesc& d : Knobs().shadings) ReleaseBitmapDesc(&d);
}

// Leaves room for the frame and makes the size odd, so the knob has a centre pixel: a 30 by 30 box
// gives 24, then 25, if the limits allow it. 0 means too small for a knob.
int RoundKnobSize(int w, int h) {
  const int m = std::min(std::min(w - 4, h - 4) - 2, kKnobLargest);
  return m < kKnobSmallest ? 0 : (m | 1);
}

void DrawRoundKnob(int x, int y, int w, int h, int angle, bool framed) {
  if (framed) {
    FrameBox(x + 2, y + 2, w - 4, h - 4);
    FillControlBackground(x + 2, y + 2, w - 4, h - 4);
    DrawRaisedFrame(x + 2, y + 2, w - 4, h - 4);
  }
  const int size = RoundKnobSize(w, h);
  if (size == 0) return;
  const int kx = x + (w - size) / 2, ky = y + (h - size) / 2;
  // Sizes are odd and two apart, so half the distance from the smallest is the array index. The
  // zero size has to be turned away before this.
  const size_t slot = static_cast<size_t>((size - kKnobSmallest) / 2);
  const bool highlighted = Port().pressed != 0;
  BlitKnobPicture(Knobs().bodies[slot], static_cast<uint16_t>(kKnobBodyBitmap + size), kx, ky,
                  highlighted ? kRopKnobHighlighted : kRopKnob);
  // The shading is combined with the body already on screen, so it has to come second.
  BlitKnobPicture(Knobs().shadings[slot], static_cast<uint16_t>(kKnobShadingBitmap + size), kx, ky, kRopKnobShading);
  // The pointer: from the centre, the knob's face radius (2/5 of its size)
  // scaled by 100 / 80, so that it ends at the knob's rim.
  const int cx = kx + size / 2, cy = ky + size / 2, radius = size * 2 / 5;
  const int turn = angle - kKnobPointerTurn;
  if (highlighted) SetPenColor(kPaletteWhite);
  DrawLineTo(cx, cy, cx + MulDivRound(SinDeg(turn), radius, 80), cy - MulDivRound(CosDeg(turn), radius, 80));
  PenFollowsText();
}

const ColorRecord*& ControlObjectColor() { return Knobs().objectColor; }
bool& FlatControlDrawing() { return Knobs().flat; }

void FillControlBackground(int x, int y, int w, int h) {
  if (w <= 0 || h <= 0) return;
  // An object colour is used as the back colour for this one erase, and the push and pop keep the
  // port's own. Empty areas are ignored, so callers may pass sizes reduced by margins.
  if (const ColorRecord* colour = Knobs().objectColor) {
    PushBackRgb();
    SetBackColorEntry(colour);
    EraseBox(x, y, w, h);
    PopBackRgb();
    return;
  }
  DrawBox(x, y, w, h, kControlFill);
}

void DrawValueBox(const ValueFormat* format, int32_t value, int x, int y, int w, int h) {
  char text[kKnobTextBuffer];
  FormatControlValue(text, sizeof(text), value, format);
  DrawingPort& p = Port();
  const int16_t size = p.fontSizeIndex;
  // Low boxes use font size 0. The old index is put back at the end, but only if it was not
  // negative.
  if (h < 26) SetFontSize(0);
  const uint16_t reverse = p.reverse;
  if (p.pressed) p.reverse = 1;
  const FieldTextState saved = FieldText();
  // The field text state is shared, so it is copied before the flags change and written back after
  // the text, as is the reverse flag set for a pressed control.
  SetFieldTextFlags(h - 2, kFieldFill | kFieldCell | kFieldCentre);
  DrawFieldText(0, x + 1, y + 1, w - 2, text);
  FieldText() = saved;
  p.reverse = reverse;
  FrameBox(x + 1, y + 1, w - 2, h - 2);
  if (size >= 0) SetFontSize(size);
}

void DrawSwitch(int x, int y, int w, int h, bool on) {
  FrameBox(x + 1, y + 1, w - 2, h - 2);
  DrawRaisedFrame(x + 2, y + 2, w - 4, h - 4);
  FillControlBackground(x + 2, y + 2, w - 4, h - 4);
  const int ix = x + 6, iy = y + 6, iw = w - 12, ih = h - 12;
  // Up to 12 pixels of width or height nothing is left for the inner box, and only the outer part
  // is drawn.
  if (iw <= 0 || ih <= 0) return;
  FrameBox(ix, iy, iw, ih);
  if (on) {
    FillBox(ix, iy, iw, ih);
    return;
  }
  FillControlBackground(ix, iy, iw, ih);
  if (!Knobs().flat && iw > 2 && ih > 2) {
    DrawRaisedFrame(ix + 2, iy + 2, iw - 4, ih - 4);
    DrawRaisedFrame(ix + 1, iy + 1, iw - 2, ih - 2);
  }
}

// The cap is an eighth of the track plus one: a height of 84 has a track of 80 and a cap of 11.
// Heights below 9 give 0, and the fader is not drawn.
int VerticalFaderCap(int h) { return h - 4 >= 5 ? (h - 4) / 8 + 1 : 0; }

void DrawVerticalFader(int x, int y, int w, int h, int position) {
  const int cap = VerticalFaderCap(h);
  if (cap == 0) return;
  const int t = h - 4, tx = x + 2, ty = y + 2, tw = w - 4;
  // The position counts pixels up from the bottom. With a track of 80 and a cap of 11 it is held
  // to 0 to 69, where 69 puts the cap at the very top; this also keeps the erased heights from
  // going negative.
  position = std::clamp(position, 0, t - cap);
  const int capTop = ty + t - position - cap;
  EraseBox(tx, ty, tw, capTop - ty);
  EraseBox(tx, capTop + cap, tw, position);
  // The line runs the full track, so the cap has to be drawn after it to cover its middle part.
  DrawVLine(tx + tw / 2, ty, t);
  FillControlBackground(tx, capTop, tw, cap);
  DrawRaisedFrame(tx + 1, capTop + 1, tw - 2, cap - 2);
  const int apart = h < 80 ? 4 : 2;
  const int middle = capTop + cap / 2;
  {
    PushTextRgb();
    SetTextColorRgb(kPaletteWhite);
    DrawHLine(tx + 2, middle - apart / 2, tw - 4);
    DrawHLine(tx + 2, middle + apart / 2, tw - 4);
    PopTextRgb();
  }
}

void DrawSlider(int32_t value, int x, int y, int w, int h, const ValueFormat* format, ControlField* field) {
  ControlField fallback;
  ControlField& f = field ? *field : fallback;
  const int16_t size = Port().fontSizeIndex;
  SetFontSize(0);
  const int travel = std::max(w - kSliderMargin, 0);
  f.drawnLength = travel;
  int mapped = 0;
  // An empty range leaves the thumb at the left end. With 100 pixels of travel and a range of 0 to
  // 127, the value 64 moves it 6400 / 127 = 50 pixels.
  if (f.end > f.start) {
    mapped = static_cast<int>(std::clamp<int64_t>(
        (static_cast<int64_t>(value) - f.start) * travel / (static_cast<int64_t>(f.end) - f.start), 0, travel));
  }
  DrawBitmapByIndexSized(kSliderTrackDesc, x, y, w, h);
  DrawBitmapByIndex(kSliderThumbDesc, x + 6 + mapped, y);
  char text[kKnobTextBuffer];
  FormatControlValue(text, sizeof(text), value, format);
  const char* shown = SkipValueBlanks(text);
  TransparentValueText(x + (w - TextWidth(shown)) / 2, y + (h - Port().lineHeight) / 2, shown);
  if (size >= 0) SetFontSize(size);
}

void DrawSkinKnobWithText(int32_t value, int x, int y, int w, int h, const ValueFormat* format,
                          ControlField* field) {
  ControlField fallback;
  ControlField& f = field ? *field : fallback;
  const int kx = x + (w - kSkinKnobSize) / 2;
  DrawBitmapByIndex(kSkinKnobDesc, kx, y);
  char text[kKnobTextBuffer];
  FormatControlValue(text, sizeof(text), value, format);
  const char* shown = SkipValueBlanks(text);
  // The text goes below the knob when the height has room for another line, else across its
  // middle.
  const int ty = h >= kSkinKnobSize + Port().lineHeight ? y + kSkinKnobSize : y + (kSkinKnobSize - Port().lineHeight) / 2;
  TransparentValueText(x + (w - TextWidth(shown)) / 2, ty, shown);
  f.drawnLength = h;
  const KnobLine line = KnobPointer(kx + kSkinKnobSize / 2, y + kSkinKnobSize / 2, KnobAngle(value, f.start, f.end),
                                    (h - 14) / 2);
  // R2_MERGEPEN ORs the pen with the screen, so the pointer can only lighten the picture beneath
  // it.
  KnobLineInMode(line, host::R2_MERGEPEN);
}

int SkinFaderCapPosition(int32_t value, int h, int32_t start, int32_t end) {
  // The range counts both ends, and the position is measured from the top. For 0 to 127 with 128
  // pixels of travel, 127 gives 0 and 0 gives 127.
  const int64_t span = static_cast<int64_t>(end) - start + 1;
  const int travel = std::max(h - kFaderPlate, 0);
  if (span <= 0) return 0;
  return static_cast<int>(std::clamp<int64_t>((static_cast<int64_t>(end) - value) * travel / span, 0, travel));
}

void DrawSkinFaderWithText(int32_t value, int x, int y, int w, int h, const char* text, int32_t start,
                           int32_t end) {
  if (w <= 0 || h <= 0) return;
  const int cap = SkinFaderCapPosition(value, h, start, end);
  // The background is redrawn only above and below the cap, which covers its own part. The track
  // comes next and the plate last, so that it lies over the track.
  DrawBackgroundTexture(x, y, w, cap, x, y);
  DrawBackgroundTexture(x, y + cap + kFaderPlate, w, h - cap - kFaderPlate, x, y + cap + kFaderPlate);
  const int trackX = x + (w - kSkinFaderWidth) / 2;
  DrawSkinFader(trackX, y, h, y, h, 0);
  // The plate is the cap at every width; a narrow strip has no room for
  // the text on it.
  DrawSkinPlate(x, y + cap, w, false);
  if (w < 30 || !text) return;
  PushTextRgb();
  PushForeColor();
  SetForeColor(Walk().text);
  TransparentValueText(x + (w - TextWidth(text)) / 2, y + cap + (kFaderPlate - Port().lineHeight) / 2, text);
  PopForeColor();
  PopTextRgb();
}

void DrawFaderObject(int32_t value, int x, int y, int w, int h, ControlField* field) {
  ControlField fallback;
  ControlField& f = field ? *field : fallback;
  char text[kKnobTextBuffer];
  FormatControlValue(text, sizeof(text), value, nullptr);
  if (EditorWindowPtr window = Walk().currentWindow) {
    EditorWindowRef ew(window);
    // The coordinates are those of the window's content, so the scroll position is taken off
    // before drawing.
    x -= ew.ScrollX();
    y -= ew.ScrollY();
  }
  f.drawnLength = h - kFaderPlate;
  DrawSkinFaderWithText(value, x, y, w, h, SkipValueBlanks(text), f.start, f.end);
}

// Scales any range to 0 to 127: in -64 to 63 the value 0 gives 64. An empty range gives 0.
int ScaledKnobValue(int32_t value, int32_t start, int32_t end) {
  if (end <= start) return 0;
  return static_cast<int>(
      std::clamp<int64_t>((static_cast<int64_t>(value) - start) * 127 / (static_cast<int64_t>(end) - start), 0, 127));
}

void DrawKnob(int32_t value, int x, int y, int w, int h, int style, const ValueFormat* format,
              ControlField* field) {
  ControlField fallback;
  ControlField& f = field ? *field : fallback;
  const int size = h < kSkinKnobSize ? kSmallSkinKnobSize : kSkinKnobSize;
  // Clearing the lowest bit puts the knob on an even x.
  const int kx = (x + (w - size) / 2) & ~1;
  const bool centred = format && format->kind == kFormatCentred;
  f.drawnLength = h;
  DrawSkinKnob(kx, y, -1, ScaledKnobValue(value, f.start, f.end), !centred, style, size == kSmallSkinKnobSize);
  if (h < kSkinKnobSize) return;
  char text[kKnobTextBuffer];
  FormatControlValue(text, sizeof(text), value, format);
  const char* shown = SkipValueBlanks(text);
  // A value that reads as zero gets no text, which for a centred format is the middle of the range
  // and not its minimum.
  if (std::strcmp(shown, "0") == 0) return;
  TransparentValueText(kx + (size - TextWidth(shown)) / 2, y + (size - Port().lineHeight) / 2, shown);
}

void DrawRoundKnobWithText(int32_t value, int x, int y, int w, int h, const ValueFormat* format) {
  // Without a format the range is taken as 0 to 127, and FormatControlValue prints the plain
  // number.
  const int32_t start = format ? format->minimum : 0, end = format ? format->maximum : 127;
  DrawRoundKnob(x, y, w, h, KnobAngle(value, start, end), false);
  if (h < kSkinKnobSize) return;
  char text[kKnobTextBuffer];
  FormatControlValue(text, sizeof(text), value, format);
  const char* shown = SkipValueBlanks(text);
  if (std::strcmp(shown, "0") == 0) return;
  TransparentValueText(x + (w - TextWidth(shown)) / 2, y + (h - Port().lineHeight) / 2, shown);
}

}  // namespace orvandel
