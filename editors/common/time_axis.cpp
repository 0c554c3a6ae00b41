/*
 * Converts song positions and absolute clocks to window x and back. Position calls add or subtract
 * the window's sequence start where they pass through clocks. Towards x, a window uses either a
 * linear formula or its map; from x, linear windows mostly walk a three-entry pseudo map, so one
 * search serves both kinds. Every conversion to x leaves its unclamped result in shared state
 * until the next one replaces it. The map walks also share a lookup state tied to one map at a
 * time, so walking another map drops the cursor and any override.
 */
#include "editors/common/time_axis.h"

#include <algorithm>
#include <limits>

#include "editors/common/editor_common_hooks.h"
#include "forms/mouse_input.h"
#include "forms/walk_context.h"
#include "host/kernel/arith.h"
#include "platform/alerts.h"
#include "platform/editor_windows.h"
#include "platform/window_types.h"
#include "song/launches.h"

namespace orvandel {

namespace {

constexpr int32_t kPseudoMapSecondClock = 0x7E630000;
// Bar 1 plus 120 ticks: where the left edges of a linear view count from.
constexpr int32_t kLeftEdgeBase = 0x967800;
// XToPosition's last answer below the end of the list, in ticks.
constexpr int64_t kMostTicks = 8284672;
constexpr int64_t kBarOneTicks = 38400;
constexpr uint16_t kScorePageView = 0x0800;

struct AxisStateData {
  int32_t lastX = 0;
  int32_t lastSpanWidth = 0;
  ScoreAxisSource source = nullptr;
  PositionMapLookup lookup;
  uint8_t pseudo[3 * PositionMapEntryRef::kSize] = {};
};
AxisStateData& AxisState() {
  static AxisStateData state;
  return state;
}

int32_t Saturate32(int64_t v) {
  return static_cast<int32_t>(
      std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}
int32_t ClampX(int64_t x) { return static_cast<int32_t>(std::clamp<int64_t>(x, kTimeAxisLeastX, kTimeAxisMostX)); }
int32_t ClampClock(int64_t c) { return static_cast<int32_t>(std::clamp<int64_t>(c, kLeastPosition, kEndOfListPosition)); }

// The linear content x of a span of ticks << 8 counted from its base: an
// arithmetic shift, then a division truncating towards zero.
int64_t LinearUnits(int64_t fromBase, int32_t ticksPerPixel) { return (fromBase >> 8) / ticksPerPixel; }

int64_t ScaleToPixels(int64_t units, const ScoreAxis& axis) {
  return (units * axis.multiplier) >> axis.shift;
}
// Inverse of ScaleToPixels, with both directions rounding. With multiplier 3 and shift 2, 10
// pixels give 13 units, and 13 units give 9 pixels. A zero multiplier counts as 1 to avoid
// dividing by zero.
int64_t PixelsToUnits(int64_t pixels, const ScoreAxis& axis) {
  int32_t m = axis.multiplier != 0 ? axis.multiplier : 1;
  return (pixels * (int64_t{1} << axis.shift)) / m;
}

// The content x of a window x: x + scroll x - left header - left list - 10.
int64_t ContentX(EditorWindowPtr window, int32_t x) { return int64_t{x} - TimeAxisOrigin(window); }

// Whether lookups of this map follow the map state (the cursor and the
// override count in it); a new map drops both.
void Adopt(const PositionMap& map) {
  PositionMapLookup& l = MapLookup();
  // Maps are told apart only by the address of their entries.
  if (l.map != map.entries) {
    l = PositionMapLookup{};
    l.map = map.entries;
  }
}
int FirstEntry(const PositionMap& map) {
  // An override counts only for the map it was set on and while it lies inside it; otherwise the
  // walk starts at entry 0.
  const PositionMapLookup& l = MapLookup();
  return (l.map == map.entries && l.overrideFirst >= 0 && l.overrideFirst < map.count) ? l.overrideFirst : 0;
}

// Whether a window converts linearly: no map, or the score's page view
// while no override is set.
bool UsesMap(EditorWindowPtr window, const ScoreAxis& axis) {
  // The answer is true for the map path. An override forces that path even in the page view.
  if (!axis.map) return false;
  bool overridden = MapLookup().map == axis.map.entries && MapLookup().overrideFirst >= 0;
  return overridden || (EditorWindowRef(window).ViewFlags() & kScorePageView) == 0;
}

int64_t StoreX(int64_t x) {
  // The stored copy is saturated to 32 bits, while the caller gets the full value back.
  AxisState().lastX = Saturate32(x);
  return x;
}

// The unclamped x of a clock.
int64_t ClockToXUnclamped(EditorWindowPtr window, int64_t clock, bool leftEdges) {
  ScoreAxis axis = ScoreAxisOf(window);
  if (!UsesMap(window, axis)) {
    int64_t base = leftEdges ? kLeftEdgeBase : int64_t{WindowSeqStartOf(window)} + kBarOnePosition;
    return StoreX(LinearUnits(clock - base, WindowTicksPerPixel(window)) + TimeAxisOrigin(window));
  }
  // Fractions of a tick are dropped before the lookup, so 0x9600FF is looked up as 0x960000. The
  // linear path gets the same effect from its shift by 8.
  int32_t c = Saturate32(clock) & ~0xFF;
  return StoreX(ScaleToPixels(MapClockToUnits(axis.map, c, leftEdges), axis) + TimeAxisOrigin(window));
}

int64_t PositionToXUnclamped(EditorWindowPtr window, int64_t position, bool leftEdges) {
  ScoreAxis axis = ScoreAxisOf(window);
  // Maps count in absolute clocks, so the sequence start is added first. The linear formula below
  // works inside the sequence and needs no start.
  if (axis.map) return ClockToXUnclamped(window, position + WindowSeqStartOf(window), leftEdges);
  int64_t base = leftEdges ? kLeftEdgeBase : kBarOnePosition;
  // A position 0x10000 past bar 1 is 256 ticks; at 12 ticks per pixel it lands 21 pixels right of
  // the origin.
  return StoreX(LinearUnits(position - base, WindowTicksPerPixel(window)) + TimeAxisOrigin(window));
}

// The map a window's x lookups walk, and its content x in its units.
struct XLookup {
  PositionMap map;
  int64_t units = 0;
};
XLookup LookupFor(EditorWindowPtr window, int32_t x) {
  ScoreAxis axis = ScoreAxisOf(window);
  if (axis.map) return {axis.map, PixelsToUnits(ContentX(window, x), axis)};
  // The pseudo map already has pixels as its x values, so the content x needs no scaling.
  return {LinearPseudoMap(window), ContentX(window, x)};
}

}  // namespace

int32_t TicksPerPixel(int zoomStep) { return kTicksPerPixel[std::clamp(zoomStep, 0, kTimeAxisZoomSteps - 1)]; }

int32_t WindowTicksPerPixel(EditorWindowPtr window) { return TicksPerPixel(EditorWindowRef(window).ZoomH()); }

int64_t TimeAxisOrigin(EditorWindowPtr window) {
  EditorWindowRef w(window);
  // A left header of 50, a list of 100 and a scroll of 30 put bar 1 at x 130.
  return int64_t{w.LeftHeaderWidth()} + w.PaneSize76() - w.ScrollX() + kTimeAxisOriginGap;
}

int32_t WindowSeqStartOf(EditorWindowPtr window) {
  if (!window) return 0;
  EditorWindowRef w(window);
  if ((w.Type() & kWindowTypeOneSequence) == 0 || w.Sequence() < 0) return 0;
  return GetSeqStart(w.Sequence()) & ~0xFF;
}

// ---- Position maps ----

PositionMap PositionMapAt(host::Addr32 map, uint32_t bytes) {
  PositionMap m;
  if (!map || bytes < PositionMapEntryRef::kSize) return m;
  m.entries = host::HostPtr(map);
  // Only whole entries count: a block of 25 bytes holds at most two 10-byte entries.
  int most = static_cast<int>(std::min<uint32_t>(bytes / PositionMapEntryRef::kSize, 0x7FFFFFFF));
  int n = 0;
  while (n < most) {
    ++n;
    // The end entry is included in the count, because n is raised before this test.
    if (m.Entry(n - 1).Clock() >= kEndOfListPosition) break;
  }
  m.count = n;
  return m;
}

PositionMap LinearPseudoMap(EditorWindowPtr window) {
  PositionMap m{AxisState().pseudo, 3};
  int64_t first = int64_t{WindowSeqStartOf(window)} + kBarOnePosition;
  // This x carries the zoom's slope: interpolating between the first two entries reproduces the
  // linear scale. The entries are rewritten in shared storage, so a map obtained for one window
  // must not be kept across a call for another.
  int64_t secondX = LinearUnits(kPseudoMapSecondClock - first, WindowTicksPerPixel(window));
  m.Entry(0).Set(0, Saturate32(first), 0);
  m.Entry(1).Set(0, kPseudoMapSecondClock, Saturate32(secondX));
  m.Entry(2).Set(0, kEndOfListPosition, 0x7FFFFFFF);
  return m;
}

PositionMapLookup& MapLookup() { return AxisState().lookup; }

void SetMapOverride(const PositionMap& map, int first) {
  // Has to come first: for a new map it clears the whole lookup and would wipe an override set
  // before it.
  Adopt(map);
  MapLookup().overrideFirst = first;
  MapLookup().cursor = -1;
}

void ResetMapLookup() { MapLookup() = PositionMapLookup{}; }

// Finds the entry at or after the clock, then interpolates from the one before it. Clocks outside
// the map extrapolate from the nearest pair. Starting at the cursor keeps runs of neighbouring
// clocks cheap.
int64_t MapClockToUnits(const PositionMap& map, int32_t clock, bool leftEdges) {
  if (!map) return 0;
  Adopt(map);
  PositionMapLookup& l = MapLookup();
  const int first = FirstEntry(map);
  const int last = map.count - 1;
  auto clockAt = [&](int i) { return map.Entry(i).Clock(); };
  int e;
  // A cursor outside the allowed range, such as after a new override, leads to a full search from
  // the first entry.
  if (l.cursor >= first && l.cursor <= last) {
    int k = l.cursor;
    if (clock > clockAt(k)) {
      while (k + 1 < last && clockAt(k + 1) < clock) ++k;
      e = std::min(k + 1, last);
    } else {
      while (k > first && clock < clockAt(k)) --k;
      // An exact hit uses the entry itself; otherwise the clock lies after k, and the next entry
      // closes the interval.
      e = (clockAt(k) == clock) ? k : std::min(k + 1, last);
    }
  } else {
    e = first;
    while (e < last && clockAt(e) < clock) ++e;
    // A clock before the first entry extrapolates the first two.
    if (e == first && clockAt(e) != clock) e = std::min(first + 1, last);
  }
  l.cursor = e;
  l.found = e;
  l.before = e > first ? e - 1 : -1;
  auto xAt = [&](int i) { return leftEdges ? map.Entry(i).LeftEdge() : int64_t{map.Entry(i).X()}; };
  // With a single usable entry there is nothing to interpolate from, so its x answers for every
  // clock.
  if (clockAt(e) == clock || l.before < 0) return xAt(e);
  int b = l.before;
  int64_t xb = xAt(b);
  // Between clock 1000 at x 0 and clock 2000 at x 50, clock 1500 gives 500 * 50 / 1000 = 25.
  return host::MulDiv64(int64_t{clock} - clockAt(b), xAt(e) - xb, int64_t{clockAt(e)} - clockAt(b)) + xb;
}

// Searches from the first entry each time and leaves the cursor, found and before fields alone,
// unless a new map resets them.
int64_t MapUnitsToClock(const PositionMap& map, int64_t units) {
  if (!map) return 0;
  Adopt(map);
  const int first = FirstEntry(map);
  const int last = map.count - 1;
  if (first >= last) return map.Entry(first).Clock();
  // Starting one past the first entry guarantees an entry before e, so an x left of the map
  // extrapolates from the first two.
  int e = first + 1;
  while (e < last && map.Entry(e).X() < units) ++e;
  PositionMapEntryRef before = map.Entry(e - 1), entry = map.Entry(e);
  // Equal x values would divide by zero below; the earlier entry's clock answers.
  if (before.X() == entry.X()) return before.Clock();
  return int64_t{before.Clock()} + host::MulDiv64(units - before.X(), int64_t{entry.Clock()} - before.Clock(),
                                            int64_t{entry.X()} - before.X());
}

ScoreAxis ScoreAxisOf(EditorWindowPtr window) {
  // An installed source takes precedence over everything, even the checks for a null or non-score
  // window.
  if (AxisState().source) return AxisState().source(window);
  if (!window || !IsEditorWindow(window) || EditorWindowRef(window).Type() != WT_SCORE) return ScoreAxis{};
  // The page view maps through the line being drawn, the linear view
  // through its column table: one routine each, chosen by the view.
  if (EditorWindowRef(window).ViewFlags() & kScorePageView) return EditorCommonHooksTable().scorePageViewAxis(window);
  return EditorCommonHooksTable().scoreLinearViewAxis(window);
}

void SetScoreAxisSource(ScoreAxisSource source) { AxisState().source = source; }

// ---- Conversions ----

int32_t LastX() { return AxisState().lastX; }
int32_t LastSpanWidth() { return AxisState().lastSpanWidth; }

int32_t PositionToX(EditorWindowPtr window, int32_t position) {
  return ClampX(PositionToXUnclamped(window, position, false));
}
int64_t ClockToXWide(EditorWindowPtr window, int32_t clock) { return ClockToXUnclamped(window, clock, false); }
int32_t ClockToX(EditorWindowPtr window, int32_t clock) { return ClampX(ClockToXUnclamped(window, clock, false)); }
int32_t PositionToXLeft(EditorWindowPtr window, int32_t position) {
  return ClampX(PositionToXUnclamped(window, position, true));
}
int32_t ClockToXLeft(EditorWindowPtr window, int32_t clock) { return ClampX(ClockToXUnclamped(window, clock, true)); }

int32_t XToClock(EditorWindowPtr window, int32_t x) {
  XLookup l = LookupFor(window, x);
  return ClampClock(MapUnitsToClock(l.map, l.units));
}

int32_t leftxtogclock(EditorWindowPtr window, int32_t x) {
  XLookup l = LookupFor(window, x);
  const PositionMap& map = l.map;
  Adopt(map);
  const int first = FirstEntry(map);
  const int last = map.count - 1;
  if (first >= last) return ClampClock(map.Entry(first).Clock() & ~0xFF);
  // p stops at the last entry but one, so p + 1 is always a valid entry.
  int p = first;
  while (p + 1 < last && map.Entry(p + 1).LeftEdge() < l.units) ++p;
  PositionMapEntryRef from = map.Entry(p), to = map.Entry(p + 1);
  if (from.LeftEdge() == to.LeftEdge()) {
    Alert(1, "[1][dx = 0 in leftxtogclock][Oh]");
    return ClampClock(to.Clock() & ~0xFF);
  }
  int64_t clock = int64_t{from.Clock()} + host::MulDiv64(l.units - from.LeftEdge(), int64_t{to.Clock()} - from.Clock(),
                                                   to.LeftEdge() - from.LeftEdge());
  // The mask rounds down to a whole tick before the clamp.
  return ClampClock(clock & ~int64_t{0xFF});
}

int32_t XToPosition(EditorWindowPtr window, int32_t x) {
  if (ScoreAxisOf(window).map)
    return ClampClock(int64_t{XToClock(window, x)} - WindowSeqStartOf(window));
  // Without a map the position follows directly from whole ticks, with no sequence start involved.
  int64_t ticks = ContentX(window, x) * WindowTicksPerPixel(window);
  // 8284672 plus the 38400 ticks of bar 1 is 8323072, which times 256 is exactly 0x7F000000;
  // anything beyond is the end of the list.
  if (ticks > kMostTicks) return kEndOfListPosition;
  return ClampClock((ticks + kBarOneTicks) * 256);
}

int32_t MousePosition(EditorWindowPtr window) {
  if (!window) return kLeastPosition;
  // XToClock answers an absolute clock, with or without a map, so the sequence start comes off
  // here.
  return ClampClock(int64_t{XToClock(window, Input().mouseX)} - WindowSeqStartOf(window));
}

int32_t ClockSpanToX(int32_t clock, int32_t length) {
  EditorWindowPtr window = CurrentEditorWindow();
  if (!window) return 0;
  ScoreAxis axis = ScoreAxisOf(window);
  int64_t start, width;
  if (!UsesMap(window, axis)) {
    int32_t tpp = WindowTicksPerPixel(window);
    start = StoreX(LinearUnits(int64_t{clock} - WindowSeqStartOf(window) - kBarOnePosition, tpp) +
                   TimeAxisOrigin(window));
    // On a linear axis the width depends on the length alone; with a map both ends must be
    // converted, since the scale can differ between entries.
    width = LinearUnits(length, tpp);
  } else {
    int64_t end = std::min<int64_t>(int64_t{clock} + length, kEndOfListPosition);
    start = ClockToXUnclamped(window, clock, false);
    width = ClockToXUnclamped(window, end, false) - start;
    // Converting the end overwrote the last x, so the start is stored again for LastX.
    StoreX(start);
  }
  AxisState().lastSpanWidth = Saturate32(width);
  int32_t startX = ClampX(start), endX = ClampX(start + width);
  // Both ends are clamped to -20000..10000, so the width is at most 30000 and fits the 16-bit
  // field.
  Walk().w = static_cast<int16_t>(std::max(endX - startX, 8));
  return startX;
}

int32_t PositionSpanToX(int32_t position, int32_t length) {
  // The linear path of ClockSpanToX takes this start off again, while the map path needs it.
  return ClockSpanToX(Saturate32(int64_t{position} + WindowSeqStartOf(CurrentEditorWindow())), length);
}

// The pseudo map's bytes need no reset, because LinearPseudoMap rewrites them on each call.
void ResetTimeAxisForTesting() {
  AxisState().lastX = 0;
  AxisState().lastSpanWidth = 0;
  AxisState().source = nullptr;
  ResetMapLookup();
}

}  // namespace orvandel
