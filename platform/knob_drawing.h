// Knob, fader and switch drawing: the rotary knobs, sliders, vertical
// faders, switches and value boxes of the mixers and the fader-type
// environment objects, the integer angle arithmetic of the knobs (sine and
// cosine from a table of 91 values) and the value texts.  These routines
// only draw; changing a value is the form engine's business.  The round
// knobs are the pictures 3000 + size (body) and 3100 + size (shading) in
// the odd sizes 9 to 37.  User-interface thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "forms/color_records.h"
#include "host/gdi/gdi_types.h"

namespace orvandel {

inline constexpr int kKnobSmallest = 9;
inline constexpr int kKnobLargest = 37;
inline constexpr uint16_t kKnobBodyBitmap = 3000;     // + size
inline constexpr uint16_t kKnobShadingBitmap = 3100;  // + size
inline constexpr uint32_t kRopKnobHighlighted = 0x00EE0086;  // source OR destination
inline constexpr uint32_t kRopKnob = 0x00BB0226;             // destination OR NOT source
inline constexpr uint32_t kRopKnobShading = 0x00990066;      // NOT (source XOR destination)
inline constexpr int kKnobSweep = 270;   // degrees from the lowest to the highest value
inline constexpr int kKnobStart = 13;    // the angle of the lowest value
inline constexpr int kKnobPointerTurn = 150;  // angle - 150: the pointer's direction from upwards
inline constexpr int kSliderMargin = 36;  // the slider's length less this is its travel
inline constexpr int kFaderPlate = 19;    // the fader object's text plate

// cos(0..90 degrees) x 100, rounded.
extern const int8_t kCosineTable[91];

// Sine and cosine of an angle in whole degrees, times 100.
int SinDeg(int degrees);
int CosDeg(int degrees);
// (a x b + c / 2) / c, the rounding half taken with the sign of c; 0 for a
// divisor of 0.
int32_t MulDivRound(int32_t a, int32_t b, int32_t c);

// A value format: digits (0: 3, 1..30: 4, 31 and more: 5), minimum and
// maximum, and the kind (low 7 bits: 1 centred, 5 tenths, 6 offset by 50,
// other plain).
struct ValueFormat {
  uint8_t digits = 0;
  uint8_t minimum = 0;
  uint8_t maximum = 0;
  uint8_t kind = 0;
};
inline constexpr uint8_t kFormatCentred = 1;
inline constexpr uint8_t kFormatTenths = 5;
inline constexpr uint8_t kFormatOffset50 = 6;

// Writes the value text (blank-filled to its digits, at most size - 1
// bytes) and answers the digit count used; without a format plain decimal
// and 3.
int FormatControlValue(char* buffer, size_t size, int32_t value, const ValueFormat* format);

// The geometry a control keeps in its field while drawing: the value range,
// the drawn length the form engine maps the mouse onto, and the knob's
// sweep.
struct ControlField {
  int32_t start = 0;
  int32_t end = 127;
  int32_t drawnLength = 0;
  int32_t sweep = kKnobSweep;
};

// The angle of a value on a knob: 13 to 283 degrees over the range; a range
// ending at or below its start gives the start angle.
int KnobAngle(int32_t value, int32_t start, int32_t end);

struct KnobLine {
  host::POINT from{};
  host::POINT to{};
};
// The pointer of a knob centred at (x, y) for an angle: it runs from a third
// of the knob's radius (size index + 6) out to the radius, turned
// angle - 150 degrees from upwards.
KnobLine KnobPointer(int x, int y, int angle, int sizeIndex);

// Deletes the round knobs' bitmaps; they are loaded again at their next use.
void ReleaseKnobBitmaps();

// The knob size a box holds (0: only the frame is drawn).
int RoundKnobSize(int w, int h);
// A round knob with its pointer centred in the box; framed: frame,
// background and raised frame of the box inset by 2 pixels.  The port's
// pressed flag is the knob's highlight.
void DrawRoundKnob(int x, int y, int w, int h, int angle, bool framed);

// The colour of the object whose controls are drawn (null: the default
// fill); the object drawers set it around their controls.
const ColorRecord*& ControlObjectColor();
// Fills with the object colour, or the default fill (DrawBox code 2).
void FillControlBackground(int x, int y, int w, int h);
// Program-wide: switches are drawn flat (no 3D edge) while set.
bool& FlatControlDrawing();

void DrawValueBox(const ValueFormat* format, int32_t value, int x, int y, int w, int h);
void DrawSwitch(int x, int y, int w, int h, bool on);
// The cap height of DrawVerticalFader (0: too small).
int VerticalFaderCap(int h);
void DrawVerticalFader(int x, int y, int w, int h, int position);
// The bitmap slider (skin descriptors 4 and 5) with the value text.
void DrawSlider(int32_t value, int x, int y, int w, int h, const ValueFormat* format, ControlField* field);
// The bitmap knob (skin descriptor 2), its pointer and the value text.
void DrawSkinKnobWithText(int32_t value, int x, int y, int w, int h, const ValueFormat* format,
                          ControlField* field);
// The cap position of a skin fader (0 for an empty range).
int SkinFaderCapPosition(int32_t value, int h, int32_t start, int32_t end);
// The skin fader: the texture above and below its cap, the fader track,
// and the cap, a plate as wide as the box at the value's place; from 30
// pixels of width the text lies on the plate.
void DrawSkinFaderWithText(int32_t value, int x, int y, int w, int h, const char* text, int32_t start,
                           int32_t end);
void DrawFaderObject(int32_t value, int x, int y, int w, int h, ControlField* field);
// The value scaled to 0..127 for the skin knob (0 for an empty range).
int ScaledKnobValue(int32_t value, int32_t start, int32_t end);
void DrawKnob(int32_t value, int x, int y, int w, int h, int style, const ValueFormat* format,
              ControlField* field);
// The round knob over the box at the value's angle (the range of the
// format, 0..127 without one), with the value text centred on it when the
// box is 34 or more pixels tall and the text does not read "0" (the
// mixer's knob style).
void DrawRoundKnobWithText(int32_t value, int x, int y, int w, int h, const ValueFormat* format);

}  // namespace orvandel
