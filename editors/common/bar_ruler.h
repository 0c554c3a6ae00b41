// The bar ruler above the content of the windows with a time axis: bar
// lines with bar numbers, beat ticks, time signatures at their changes and,
// on a score staff's ruler, the quantize grid.
//
// One walk lays the ruler out and hands each mark to a sink: the drawing
// sink paints it, a test's sink records it.  The walk goes from the left
// drawing limit (clip left - 24) to the right one (clip right + 10) and
// stops after 3000 bars.  On the ordinary ruler a bar W pixels wide gets
// its number and a full-height line when W > 32, or its number is a
// multiple of 4 and W > 8, of 8 and W > 4, or of 16; other bars a 7-pixel
// line; beats get 3-pixel ticks when W > 16.  All lines rise from the
// ruler's bottom edge.  User-interface thread only.
#pragma once

#include <cstdint>

#include "host/gdi/gdi_types.h"
#include "platform/editor_window_record.h"

namespace orvandel {

inline constexpr int kRulerMostBars = 3000;
inline constexpr int kRulerLeftMargin = 24;
inline constexpr int kRulerRightMargin = 10;
inline constexpr int kRulerShortBarLine = 7;
inline constexpr int kRulerBeatTick = 3;
// The grid ticks of display modes 1 and 2 (palette red).
inline constexpr host::COLORREF kRulerMarkerColour = 0x020000FFu;

// What a score staff's ruler shows (the staff's settings).
struct StaffRuler {
  int displayMode = 0;      // 0, 1 or 2
  uint8_t staffFlags = 0;   // 0x02: the ruler background, and no grid in modes 1 and 2
  bool gridTicks = false;   // the staff's quantize grid is shown
  int quantize = 0;         // the staff's quantize value (song/quantize.h)
};
inline constexpr uint8_t kStaffRulerBackground = 0x02;

enum class RulerMarkKind : uint8_t {
  BarLine,      // x, from the bottom up `length` pixels
  BeatTick,
  GridTick,     // marker: drawn in the marker colour
  BarNumber,    // number at x, y (top of the text)
  Numerator,    // the signature's numerator at x, y
  Denominator,  // and its denominator below it
};
struct RulerMark {
  RulerMarkKind kind = RulerMarkKind::BarLine;
  int x = 0;
  int y = 0;       // lines: the bottom edge; texts: their top
  int length = 0;  // lines
  int number = 0;  // texts
  bool marker = false;
};

class RulerSink {
 public:
  virtual void Mark(const RulerMark& mark) = 0;

 protected:
  ~RulerSink() = default;
};

// The box and the limits a ruler is walked in.
struct RulerBox {
  int x = 0, y = 0, w = 0, h = 0;
  int clipLeft = 0, clipRight = 0;
};

// The tick lengths of a ruler of height h.
struct RulerTicks {
  int numberedBar = 0;
  int bar = 0;
  int beat = 0;  // 0: none
  int grid = 0;  // 0: none
  int numberFont = 2;
};
RulerTicks RulerTickLengths(EditorWindowPtr window, int h, const StaffRuler* staff);

// Walks the ruler of a window (its map or its linear axis) over the box.
void WalkBarRuler(EditorWindowPtr window, const RulerBox& box, const StaffRuler* staff, RulerSink& sink);
// Erases and draws the ruler into the current item box (the walk context's
// box; its height is the ruler height, its clip the limits), x and y its
// top left.
void DrawBarRuler(EditorWindowPtr window, int x, int y, const StaffRuler* staff);
// The staff's grid ticks inside one bar from x (bar width w, tick height
// h, the bar's clock): walks the positions and hands the ticks to the sink.
void WalkQuantizeTicks(EditorWindowPtr window, int x, int y, int w, int h, const StaffRuler& staff,
                       int32_t barClock, int clipRight, RulerSink& sink);
void DrawQuantizeTicks(int x, int y, int w, int h, const StaffRuler& staff, int32_t barClock);

}  // namespace orvandel
