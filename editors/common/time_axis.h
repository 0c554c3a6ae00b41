// The time axis of the windows with a horizontal time axis (arrange,
// matrix, hyper view, score): song positions to pixel columns and back.
//
// A linear view maps a position to x through the window's horizontal zoom
// step (ticks per pixel, kTicksPerPixel); a score window with a position map
// goes through that map, a piecewise-linear table of 10-byte entries sorted
// by clock (left width i16, clock i32, x i32 in layout units, ending with a
// clock of 0x7F000000 or more), whose x values become pixels through the
// score scale.  The origin (the x of bar 1 at scroll 0) is left header width
// + left list width + 10.
//
// Positions are ticks << 8; bar 1 of a sequence lies at 0x960000.  A
// relative position counts inside the window's sequence, whose absolute
// start is added to get a clock.  Pixel answers are clamped to
// -20000 .. 10000, positions to 0xF0000 .. 0x7F000000; the arithmetic is
// 64-bit before the clamps, and the zoom step is held in the table's range
// (a restored layout may carry any byte there).
//
// User-interface thread only; nothing here allocates.
#pragma once

#include <cstdint>

#include "editors/common/position_map_record.h"
#include "host/mem/address_space.h"
#include "platform/editor_view_state.h"
#include "platform/editor_window_record.h"

namespace orvandel {

// (kTimeAxisZoomSteps is platform/editor_view_state.h.)
inline constexpr int32_t kBarOnePosition = 0x960000;
inline constexpr int32_t kLeastPosition = 0xF0000;
inline constexpr int32_t kEndOfListPosition = 0x7F000000;
inline constexpr int32_t kTimeAxisLeastX = -20000;
inline constexpr int32_t kTimeAxisMostX = 10000;
// The origin's distance right of the left header and the track list.
inline constexpr int32_t kTimeAxisOriginGap = 10;
// Ticks per pixel by horizontal zoom step.
inline constexpr uint16_t kTicksPerPixel[kTimeAxisZoomSteps] = {
    1, 2, 3, 4, 6, 8, 12, 16, 24, 32, 48, 60, 80, 120, 160, 240, 320, 480, 640, 960, 1280, 1920};

// The ticks per pixel of a zoom step; a step outside 0 .. 21 takes the
// nearest end of the table.
int32_t TicksPerPixel(int zoomStep);
// The window's ticks per pixel (its horizontal zoom step held in range).
int32_t WindowTicksPerPixel(EditorWindowPtr window);
// The x of bar 1 at the window's present scroll: left header width + left
// list width - scroll x + 10.
int64_t TimeAxisOrigin(EditorWindowPtr window);
// The absolute start of a window's sequence, low 8 bits cleared; 0 when
// the window shows no one sequence (type bit 0x2000) or its number is
// negative.
int32_t WindowSeqStartOf(EditorWindowPtr window);

// ---- Position maps ----

// A map's entries: `count` entries from `entries`, the last the end entry
// (clock 0x7F000000 or more) or, in a map that lacks one, the last entry
// that fits its block.
struct PositionMap {
  uint8_t* entries = nullptr;
  int count = 0;
  explicit operator bool() const { return entries != nullptr && count > 0; }
  PositionMapEntryRef Entry(int i) const { return PositionMapEntryRef(entries + i * PositionMapEntryRef::kSize); }
};
// The entries of a map held in the 32-bit space, `bytes` long, up to and
// with its end entry.
PositionMap PositionMapAt(host::Addr32 map, uint32_t bytes);

// The three-entry map that lets the map walks serve linear views: bar 1 of
// the window's sequence at x 0, a clock of 0x7E630000 at its linear x, and
// the end.  Recomputed on every call (one static map).
PositionMap LinearPseudoMap(EditorWindowPtr window);

// The lookup state shared by the map walks: an override of the first entry
// (index into the map, -1 none), the cursor (the last entry found, -1
// none) and the entry found last with the one before it (read by the
// score's drawing).
struct PositionMapLookup {
  const uint8_t* map = nullptr;  // the entries the indices count in
  int overrideFirst = -1;
  int cursor = -1;
  int found = -1;
  int before = -1;
};
PositionMapLookup& MapLookup();
// Starts lookups in `map` at entry `first` (-1: at the map's start).
void SetMapOverride(const PositionMap& map, int first);
void ResetMapLookup();

// The map x (layout units) of a clock, interpolated between the entries
// around it; `leftEdges` interpolates the entries' left edges.  Walks from
// the cursor and leaves it at the entry used.
int64_t MapClockToUnits(const PositionMap& map, int32_t clock, bool leftEdges);
// The clock at map x `units`: the first entry after the first whose x is
// not below; its clock when the one before has the same x, else
// interpolated (rounded to nearest).  Not clamped.
int64_t MapUnitsToClock(const PositionMap& map, int64_t units);

// What a score window's map gives the time axis: the map (none when the
// window has none) and the scale from layout units to pixels
// (pixels = units x multiplier >> shift) for the window's zoom.
struct ScoreAxis {
  PositionMap map;
  int32_t multiplier = 1;
  int shift = 0;
};
// The score's position map and scale of a window.  A score window in the
// page view answers the column map of the line its page walk draws (none
// outside that walk); in the linear view, the column table its layout
// built (none before the first layout).  Every other window has no map and
// converts linearly.
ScoreAxis ScoreAxisOf(EditorWindowPtr window);
// Tests: ScoreAxisOf answers through `source` instead, for every window
// (a map of their own); nullptr gives the score's maps back.
using ScoreAxisSource = ScoreAxis (*)(EditorWindowPtr window);
void SetScoreAxisSource(ScoreAxisSource source);

// ---- Conversions ----

// The unclamped x of the last position-to-x conversion.
int32_t LastX();
// The unclamped width of the last span conversion.
int32_t LastSpanWidth();

int32_t PositionToX(EditorWindowPtr window, int32_t position);
// The x of a clock before the clamp (the walks that draw whole strips
// compare and subtract these); stored as the last x too.
int64_t ClockToXWide(EditorWindowPtr window, int32_t clock);
int32_t ClockToX(EditorWindowPtr window, int32_t clock);
// The x of the left edge of what stands at a position or clock; a window
// without map counts from bar 1 + 120 ticks, whatever the sequence start.
int32_t PositionToXLeft(EditorWindowPtr window, int32_t position);
int32_t ClockToXLeft(EditorWindowPtr window, int32_t clock);
// The clock at a window x, at least 0xF0000.
int32_t XToClock(EditorWindowPtr window, int32_t x);
// The clock at a window x for hit tests against left edges: low 8 bits
// cleared, at least 0xF0000.  Two entries that share their left edge show
// "[1][dx = 0 in leftxtogclock][Oh]"; the next entry's clock answers.
int32_t leftxtogclock(EditorWindowPtr window, int32_t x);
// The relative position at a window x: 0xF0000 .. 0x7F000000.
int32_t XToPosition(EditorWindowPtr window, int32_t x);
// The relative position under the mouse (the input state's x in the
// window's client coordinates), at least 0xF0000; 0xF0000 for no window.
int32_t MousePosition(EditorWindowPtr window);
// On the current editor window (the form engine's; none answers 0): the x of a span's start; stores the span's width
// (LastSpanWidth) and sets the current item box's width to it, at least 8.
int32_t ClockSpanToX(int32_t clock, int32_t length);
int32_t PositionSpanToX(int32_t position, int32_t length);

// Tests: the map state, last values and the score's source back to start.
void ResetTimeAxisForTesting();

}  // namespace orvandel
