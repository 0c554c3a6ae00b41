/*
 * Turns window pixels into musical places: staff line, time, snapped time, pitch and offsets from
 * the staff. A point's height picks the staff, either from the page layout's records or from the
 * staff list, and its x gives the time, which is then snapped to notes or the grid. During a drag,
 * a cache holds the staff, a height band around it and perhaps a fixed time, so that the point
 * does not jump to a neighbour. Much of the work goes through the current staff, so the order of
 * selections matters: whatever reads the clef, the display list or the time offset needs the right
 * staff selected first.
 */
#include "score/edit/score_points.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "editors/common/position_map_record.h"
#include "editors/common/time_axis.h"
#include "score/draw/glyph_drawing.h"
#include "score/layout/current_staff.h"
#include "score/layout/display_lists.h"
#include "score/layout/display_object.h"
#include "score/layout/interpretation.h"
#include "score/layout/page_layout_records.h"
#include "score/layout/page_lookups.h"
#include "score/layout/score_window_data.h"
#include "score/layout/staff_line_record.h"
#include "score/layout/staff_list.h"
#include "score/model/clef_table.h"
#include "score/model/display_quantize.h"
#include "score/model/key_naming.h"
#include "score/model/score_style_record.h"
#include "score/model/score_window_record.h"
#include "score/model/style_pass.h"
#include "song/event_cells.h"
#include "song/signature_state.h"

namespace orvandel {

namespace {

constexpr uint16_t kPointsPageView = 0x0800;
constexpr uint16_t kPointsJoinedVoices = 0x0400;
constexpr int32_t kPointBandMargin = 100;  // layout units around a cached staff
constexpr int64_t kPointFarDistance = 3000000;
constexpr int kPointStepSemitones[7] = {0, 2, 4, 5, 7, 9, 11};

struct PointsState {
  PointCache cache;
  int dragMode = 0;
};
PointsState& PointsGlobal() {
  static PointsState state;
  return state;
}

// Rounds down for negative values as well, where plain division rounds towards zero: -7 / 2 gives
// -4 here, and the matching remainder is 1. Heights above a staff and times before a bar therefore
// divide as evenly as those after it.
int64_t PointFloorDiv(int64_t a, int64_t b) {
  int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}
int64_t PointFloorMod(int64_t a, int64_t b) { return a - PointFloorDiv(a, b) * b; }

int PointPpi() { return std::max(1, ScoreScale().ppi); }
// 1024 layout units make `ppi` pixels. Both conversions round down, so a round trip can lose a
// pixel: at 72 ppi, 10 pixels become 142 units, which become 9 pixels.
int64_t PointToPixels(int64_t units) { return PointFloorDiv(units * PointPpi(), 1024); }
int64_t PointToUnits(int64_t pixels) { return PointFloorDiv(pixels * 1024, PointPpi()); }

bool PointPageView(EditorWindowPtr window) { return (EditorWindowRef(window).ViewFlags() & kPointsPageView) != 0; }

// The document y of a window y (pixels): scrolled, below the toolbar and
// the header, as the staves' tops are placed.
int64_t PointDocumentY(EditorWindowPtr window, int y) {
  EditorWindowRef w(window);
  return int64_t{y} + w.ScrollY() - w.ToolbarHeight() - w.BoxY();
}

// The count is also held to the records the handle has room for, so an index below it can be read.
// PointLineAt makes no check of its own and relies on this.
int PointLineCount(EditorWindowPtr window) {
  ScoreWindowRef w(window);
  const Handle lines = w.StaffList();
  if (!IsValidHandle(lines)) return 0;
  return std::clamp<int>(w.StaffCount(), 0, static_cast<int>(GetHandleSize(lines) / kStaffLineSize));
}
StaffLineRef PointLineAt(EditorWindowPtr window, int i) {
  return StaffLineRef::At(HandleData(ScoreWindowRef(window).StaffList()), i);
}

// The entries of a page line's column table as a position map (up to the
// terminator).
PositionMap PointColumnMap(LineRecordRef line) {
  const host::Addr32 table = line.ColumnTable();
  // `count` includes the terminator, so three columns and a terminator give 4 and a map of 3
  // entries. A table with nothing but a terminator still yields one entry, and the limit stops a
  // table that has no end.
  uint32_t count = 0;
  for (host::Addr32 at = table; count < 100000; at += PositionMapEntryRef::kSize) {
    ++count;
    const int32_t clock = PositionMapEntryRef(host::HostPtr(at)).Clock();
    if (clock == kColumnTerminatorPosition || clock >= kEndOfListPosition) break;
  }
  // The terminator's clock lies below the map's end mark: leave it out.
  return PositionMapAt(table, PositionMapEntryRef::kSize * std::max<uint32_t>(1, count - 1));
}

int64_t PointPageUnits(EditorWindowPtr window, int x) { return PointToUnits(int64_t{x} - TimeAxisOrigin(window)); }

int32_t PointClampPosition(int64_t p) { return static_cast<int32_t>(std::clamp<int64_t>(p, kLeastPosition, kEndOfListPosition)); }

// The chords and rests around a window position in the current staff's
// list: the last before it and the first at or after it.
void PointSlotsAround(int32_t position, int32_t* before, int32_t* after) {
  *before = CurrentStaff().start;
  *after = kEndOfListPosition;
  bool found = false;
  // Relies on the list being in time order: each slot before the position replaces `before`, and
  // the first one at or after it ends the walk. Without such slots the defaults stand, the staff's
  // start and the end of list.
  ForEachDisplayObject(CurrentStaff().list, [&](DisplayObjectRef o) {
    if (!(o.Flags() & kObjectSlot) || o.Kind() == kObjectEnd) return true;
    if (o.Position() < position) {
      *before = o.Position();
      found = true;
      return true;
    }
    *after = o.Position();
    return false;
  });
  (void)found;
}

// The stave's pitch at a height in it (pixels below its top line) and the
// pixel staff space.
int PointPitchAt(int64_t yp, int s, bool spelled) {
  // Reads the clef, the key and the stave transposition as they are now, so the staff must be
  // selected and its state set for the wanted time before the call. `s` divides and must not be 0.
  const CurrentClef& clef = CurrentClefState();
  int64_t pitch;
  if (spelled) {
    // Counts half staff spaces down from the top line, rounded to the nearest. The 10 spaces added
    // here come off again as 20 steps below. With s = 8, yp = 0 gives 20 and the top step itself,
    // while yp = 4 gives 21, one step lower.
    const int64_t q = PointFloorDiv(s / 2 + 2 * (yp + 10 * int64_t{s}), s);
    const int64_t k = clef.topStep - q + 20;
    const int64_t step = PointFloorMod(k, 7);
    // Seven steps make an octave, and the key's accidental is stored with 2 meaning unaltered.
    // Step 37 is octave 5, step 2, so 60 + 4 = 64 without an accidental.
    pitch = 12 * PointFloorDiv(k, 7) + kPointStepSemitones[step] + KeyNaming().keyAccidental[step] - 2;
  } else {
    // Chromatic reading: an octave spans three and a half spaces, thus 24/7 semitones per space.
    // At yp = 0 the quotient is 73/7, rounded down to 10, which gives the top pitch; one space
    // lower it is 13, three semitones less.
    pitch = clef.topPitch + 10 - PointFloorDiv(73 * int64_t{s} + 24 * yp, 7 * int64_t{s});
  }
  pitch -= CurrentStaff().staveTransposition;
  return static_cast<int>(std::clamp<int64_t>(pitch, 0, 127));
}

}  // namespace

const PointCache& ScorePointCache() { return PointsGlobal().cache; }
int PointDragMode() { return PointsGlobal().dragMode; }
void SetPointDragMode(int mode) { PointsGlobal().dragMode = mode; }
void ResetScorePointsForTesting() { PointsGlobal() = PointsState{}; }

// Falls back on the window's time axis when there is no valid page line. With `leftEdges` the time
// is interpolated between the left edges of columns and its low byte cleared; otherwise the column
// map does the conversion.
int32_t PageLineXToPosition(EditorWindowPtr window, host::Addr32 line, int x, bool leftEdges) {
  const LineRecordRef l(line);
  if (!l.Valid()) return XToClock(window, x);
  const PositionMap map = PointColumnMap(l);
  const int64_t units = PointPageUnits(window, x);
  if (!leftEdges) return PointClampPosition(MapUnitsToClock(map, units));
  // Against the left edges: between the two columns whose edges hold x.
  if (map.count < 2) return PointClampPosition(map.Entry(0).Clock() & ~0xFF);
  // Stops at the last pair at the latest, so `p + 1` is a valid entry. An x outside the columns is
  // extrapolated from the first or last pair.
  int p = 0;
  while (p + 2 < map.count && map.Entry(p + 1).LeftEdge() < units) ++p;
  const PositionMapEntryRef from = map.Entry(p), to = map.Entry(p + 1);
  if (to.LeftEdge() == from.LeftEdge()) return PointClampPosition(to.Clock() & ~0xFF);
  // With edges 100 and 200 at clocks 38400 and 76800, 133 units give 51072, which becomes 50944
  // once the low byte is cleared. Equal edges were answered above, as they would divide by zero.
  const int64_t clock = from.Clock() + (units - from.LeftEdge()) * (int64_t{to.Clock()} - from.Clock()) / (to.LeftEdge() - from.LeftEdge());
  return PointClampPosition(clock & ~int64_t{0xFF});
}

int32_t PageLinePositionToX(EditorWindowPtr window, host::Addr32 line, int32_t position) {
  const LineRecordRef l(line);
  if (!l.Valid()) return ClockToX(window, position);
  const PositionMap map = PointColumnMap(l);
  const int64_t units = MapClockToUnits(map, position, false);
  return static_cast<int32_t>(std::clamp<int64_t>(TimeAxisOrigin(window) + PointToPixels(units), INT32_MIN, INT32_MAX));
}

int32_t SnapToNotesOrGrid(int32_t position, int32_t grid, int flags) {
  const CurrentStaffState& st = CurrentStaff();
  if (flags & kPointSnapToNotes) {
    int32_t before = 0, after = 0;
    PointSlotsAround(position, &before, &after);
    // Notes win only where they stand less than two grid steps apart; in a wider gap the grid
    // decides. Halfway between two notes the earlier one is taken. The difference is formed in 64
    // bits because `after` may be the end of list.
    if (int64_t{after} - before < 2 * int64_t{grid}) {
      return int64_t{position} - before <= int64_t{after} - position ? before : after;
    }
  }
  SignatureState sig;
  // The signature is looked up in event time, while `position` is in window time; `barStart` is
  // brought back to window time below.
  GetSignatureState(position - st.eventToWindow, st.sequence, sig);
  const int64_t bar = sig.barLength;
  int64_t g = std::min<int64_t>(grid, bar);
  if (g <= 0 || bar <= 0) return position;  // a grid or bar of 0: nothing to snap to
  const int64_t barStart = int64_t{sig.start} + st.eventToWindow;
  const int64_t e = PointFloorMod(int64_t{position} - barStart, bar);
  // The grid is counted from the bar's start and rounded to the nearest step, but never past the
  // next bar. In a bar of 1000 with a grid of 600, offset 950 rounds to 1200 and is held at 1000.
  const int64_t r = position + g / 2 - PointFloorMod(e + g / 2, g);
  const int64_t nextBar = position - e + bar;
  return PointClampPosition(std::min(r, nextBar));
}

// Voices drawn on the same row are separate staff lines of one sequence, so each later one is
// selected in turn and asked for its own snap. The closest result wins, the current line's on a
// tie, and the current line is selected again at the end.
int32_t SnapAcrossVoices(int32_t position, int32_t grid, int flags) {
  const int current = CurrentStaff().index;
  const EditorWindowPtr window = CurrentScoreWindow();
  if (!window || current < 0 || current >= PointLineCount(window)) return SnapToNotesOrGrid(position, grid, flags);
  const StaffLineRef first = PointLineAt(window, current);
  const int32_t sequence = first.Sequence();
  const int16_t row = first.Row();
  int32_t best = SnapToNotesOrGrid(position, grid, flags);
  for (int i = current + 1; i < PointLineCount(window); ++i) {
    const StaffLineRef l = PointLineAt(window, i);
    if (l.Sequence() != sequence || l.Row() != row) continue;
    if (SelectStaff(i) != 1 || !CurrentStaff().valid) continue;
    const int32_t snapped = SnapToNotesOrGrid(position, grid, flags);
    if (std::llabs(int64_t{snapped} - position) < std::llabs(int64_t{best} - position)) best = snapped;
  }
  SelectStaff(current);
  return best;
}

void CachePointStaff(int staffLine, int32_t, int32_t documentY) {
  PointsState& s = PointsGlobal();
  // Cleared first, so that any early return leaves no staff cached.
  s.cache = PointCache{};
  const EditorWindowPtr window = CurrentScoreWindow();
  if (staffLine < 0 || !window || staffLine >= PointLineCount(window)) return;
  const StaffLineRef l = PointLineAt(window, staffLine);
  int64_t top = l.Y();
  if (PointPageView(window)) {
    // The staff record of its staff number in the current line.
    const LineRecordRef line = CurrentLine();
    const PageRecordRef page = CurrentPage();
    if (!line.Valid() || !page.Valid()) return;
    StaffRecordRef found(0);
    for (StaffRecordRef r(line.FirstStaffRecord()); r.Address() < line.ColumnTable() && r.Valid(); r = r.Next()) {
      if (r.StaffNumber() == l.Row()) {
        found = r;
        break;
      }
    }
    if (!found.Valid()) return;
    // The records are kept as offsets into the layout block, not as addresses, and are turned back
    // into addresses when the cache is used.
    const host::Addr32 begin = HandleData(ScoreWindowRef(window).LayoutBlock());
    s.cache.layout = ScoreWindowRef(window).LayoutBlock();
    s.cache.page = page.Address() - begin;
    s.cache.line = line.Address() - begin;
    s.cache.staff = found.Address() - begin;
    top = int64_t{found.Y()} + page.Top();
  }
  s.cache.staffLine = staffLine;
  // The band covers the staff with its space above and below, stretched to include the given
  // height, plus the margin. With a top at 1000, 200 units above it and a point at 700, it begins
  // at 600.
  s.cache.bandTop = static_cast<int32_t>(PointToPixels(std::min<int64_t>(PointToUnits(documentY), top - l.SpaceAbove()) - kPointBandMargin));
  s.cache.bandBottom = static_cast<int32_t>(PointToPixels(std::max<int64_t>(PointToUnits(documentY), top + l.SpaceBelow()) + kPointBandMargin));
}

// In window time; 0 stands for no fixed position.
void SetFixedPosition(int32_t position) { PointsGlobal().cache.fixedPosition = position; }

void ClearPointCache() {
  PointsGlobal().cache = PointCache{};
}

int SelectStaffLineAt(int staffNumber, int32_t position, int hint) {
  const EditorWindowPtr window = CurrentScoreWindow();
  if (!window) return -1;
  int chosen = -1;
  bool found = false;
  const int count = PointLineCount(window);
  for (int i = 0; i < count; ++i) {
    const StaffLineRef l = PointLineAt(window, i);
    if (l.Row() != staffNumber || l.StaveIndex() < 0) continue;
    const auto start = static_cast<int32_t>(l.Start()), end = static_cast<int32_t>(l.End());
    if (position < start || position > end) continue;
    if (found && position == end) break;  // merely ends here: the one found before stands
    chosen = i;
    if (position < end) found = true;
    if (i == hint || hint < 0) break;
  }
  if (chosen >= 0 && SelectStaff(chosen) != 1) return -1;
  return chosen;
}

// Despite its name it only looks up the index; the current staff stays as it is.
int SelectStaffLineBy(int mode, int32_t key) {
  const EditorWindowPtr window = CurrentScoreWindow();
  if (!window) return -1;
  for (int i = 0; i < PointLineCount(window); ++i) {
    const StaffLineRef l = PointLineAt(window, i);
    if ((mode == 1 && l.Sequence() == key) || (mode == 2 && l.Row() == key)) return i;
  }
  return -1;
}

int StaffNumberOf(EditorWindowPtr window, int index) {
  if (!window || index < 0 || index >= PointLineCount(window)) return -1;
  return PointLineAt(window, index).Row();
}

int EventKindBits(host::Addr32 event) {
  if (!event || (CellStatus(event) & 0xF0) != 0x70) return 1;
  const int type = (CellData(event) >> 8) & 0x7F;  // bit 15 is the selection bit
  return type == 59 || type == 60 || type == 63 || type == 74 ? 7 : 1;
}

// Keeps the channel when the stave accepts it, else takes the lowest one accepted: with mask
// 0x000C, channel 3 stays and channel 0 becomes 2. An empty mask accepts whatever is given.
int ChannelForStave(int channel) {
  const CurrentStaffState& st = CurrentStaff();
  uint32_t mask = st.channelMask;
  const EditorWindowPtr window = CurrentScoreWindow();
  const bool joined = window && (EditorWindowRef(window).ViewFlags() & kPointsJoinedVoices) != 0;
  if (!joined && st.styleCopy && st.sequence >= 0) {
    const StyleCopyView copy = GetStyleCopy(st.sequence);
    // The stave count is used only if the sequence's style copy is still the one the current staff
    // refers to; otherwise no further staves are read.
    const int staves = copy.copy == st.styleCopy ? StyleCopyStaveCount(copy.copy, copy.length) : 0;
    for (int i = st.staveIndex + 1; i < staves; ++i) {
      const StaveEntryRef e = ScoreStyleRef::CopyStave(st.styleCopy, i);
      // The following entries are further voices of this stave until one begins a new stave.
      if (e.NewStave()) break;
      if (e.ChannelMask() != 0) {
        mask |= e.ChannelMask();
      } else if (e.Channel() < 16) {
        mask |= 1u << e.Channel();
      }
    }
  }
  mask &= 0xFFFF;
  if (mask == 0) return channel;
  if (channel >= 0 && channel < 16 && (mask & (1u << channel))) return channel;
  for (int c = 0; c < 16; ++c)
    if (mask & (1u << c)) return c;
  return channel;
}

int32_t ScoreXToPosition(EditorWindowPtr window, int x, int y) {
  if (!PointPageView(window)) return XToClock(window, x);
  const LineRecordRef line = FindLineAtHeight(ScoreWindowRef(window).LayoutBlock(), static_cast<int32_t>(PointToUnits(PointDocumentY(window, y))));
  if (!line.Valid()) return XToClock(window, x);
  return std::clamp(PageLineXToPosition(window, line.Address(), x, false), line.Start(), line.End());
}

// Answers 1 with `out` filled, or 0 with `out` untouched; in both cases the current staff may have
// changed. Positions are worked out in window time and converted to event time only when stored.
int ScorePointFromWindow(EditorWindowPtr window, int x, int y, ScorePoint* out, int staffHint, int32_t grid, int flags) {
  if (!window || !out) return 0;
  const int64_t docY = PointDocumentY(window, y);
  if (docY < 0 || docY > 10 * int64_t{EditorWindowRef(window).CachedHeight()}) return 0;
  PointsState& s = PointsGlobal();
  const PointCache& cache = s.cache;
  const bool fixed = cache.fixedPosition != 0;
  const bool inBand = cache.staffLine >= 0 && docY >= cache.bandTop && docY <= cache.bandBottom;
  const bool keepStaff = (s.dragMode & 3) == 2;
  int line = -1;
  int32_t position = 0;
  int64_t yPixels = 0;  // below the staff's top line as it is drawn
  if (PointPageView(window)) {
    const Handle layout = ScoreWindowRef(window).LayoutBlock();
    PageRecordRef page(0);
    LineRecordRef pageLine(0);
    StaffRecordRef record(0);
    // Cached records are reused only while the window still has the same layout handle, and each
    // is checked again after its address is rebuilt.
    if (cache.staffLine >= 0 && (fixed || inBand) && cache.layout == layout && IsValidHandle(layout)) {
      const host::Addr32 begin = HandleData(layout);
      page = PageRecordRef(begin + static_cast<uint32_t>(cache.page));
      pageLine = LineRecordRef(begin + static_cast<uint32_t>(cache.line));
      record = StaffRecordRef(begin + static_cast<uint32_t>(cache.staff));
      if (!page.Valid() || !pageLine.Valid() || !record.Valid()) return 0;
      SetCurrentPageRecords(layout, page.Address(), pageLine.Address(), record.Address());
    } else {
      // The hint comes as a staff line index, but the layout search wants a staff number. A
      // negative hint is passed on as it is.
      const int hint = staffHint >= 0 ? StaffNumberOf(window, staffHint) : staffHint;
      record = FindStaffRecordAtHeight(layout, static_cast<int32_t>(PointToUnits(docY)), hint);
      if (!record.Valid()) return 0;
      page = CurrentPage();
      pageLine = CurrentLine();
    }
    if (!fixed) {
      // The left edges decide which staff line the point belongs to; the position itself is then
      // read from the column map and held to the page line.
      const int32_t at = PageLineXToPosition(window, pageLine.Address(), x, true);
      if (!keepStaff || cache.staffLine < 0) {
        line = SelectStaffLineAt(record.StaffNumber(), std::clamp(at, pageLine.Start(), pageLine.End()), staffHint);
        if (line < 0) return 0;
      } else {
        line = cache.staffLine;
        if (SelectStaff(line) != 1) return 0;
      }
      position = std::clamp(PageLineXToPosition(window, pageLine.Address(), x, false), pageLine.Start(), pageLine.End());
    } else {
      position = cache.fixedPosition;
      if (position < pageLine.Start() || position > pageLine.End()) return 0;
      line = cache.staffLine >= 0 ? cache.staffLine : SelectStaffLineAt(record.StaffNumber(), position, staffHint);
      if (line < 0 || SelectStaff(line) != 1) return 0;
    }
    // Through pixels, as the staff is drawn.
    yPixels = docY - PointToPixels(int64_t{record.Y()} + page.Top());
  } else {
    position = fixed ? cache.fixedPosition : XToClock(window, x);
    if (cache.staffLine >= 0 && (fixed || inBand) && cache.staffLine < PointLineCount(window)) {
      const StaffLineRef l = PointLineAt(window, cache.staffLine);
      // While a drag keeps its staff, the cached line holds even outside its time range; otherwise
      // the position must still lie within it.
      if (keepStaff || (position >= static_cast<int32_t>(l.Start()) && position <= static_cast<int32_t>(l.End())))
        line = cache.staffLine;
    }
    const int64_t yUnits = PointToUnits(docY);
    if (line < 0) {
      int64_t nearest = kPointFarDistance;
      for (int i = 0; i < PointLineCount(window); ++i) {
        const StaffLineRef l = PointLineAt(window, i);
        if (l.StaveIndex() < 0) continue;
        if (position < static_cast<int32_t>(l.Start()) || position > static_cast<int32_t>(l.End())) continue;
        const int64_t top = int64_t{l.Y()} - l.SpaceAbove(), bottom = int64_t{l.Y()} + l.SpaceBelow();
        // Zero inside the staff's own space, else the distance to its nearer edge. On equal
        // distances the earlier line stays.
        const int64_t distance = yUnits < top ? top - yUnits : yUnits > bottom ? yUnits - bottom : 0;
        if (distance < nearest) {
          nearest = distance;
          line = i;
        }
      }
    }
    if (line < 0 || SelectStaff(line) != 1) return 0;
    if (!fixed) position = std::max(position, CurrentStaff().start);
    yPixels = docY - PointToPixels(PointLineAt(window, line).Y());
  }
  if (!CurrentStaff().valid) return 0;
  const CurrentStaffState& st = CurrentStaff();
  const int64_t yInStaff = PointToUnits(yPixels);
  // A grid of 0 asks for the main display grid of the staff now selected, so this has to follow
  // the selection.
  if (grid == 0) grid = DisplayGridsOf(DisplayQuantizeOf(st.sequence), SongQuantizeIndex()).main;
  int32_t snapped, coarse;
  if (fixed) {
    snapped = coarse = position;
  } else {
    snapped = SnapAcrossVoices(position, grid, flags);
    coarse = SnapAcrossVoices(position, kCoarseGrid, kPointSnapToNotes);
  }
  // Sets the staff's state for the snapped time, which the staff space and the pitch below depend
  // on.
  StaffStateAt(snapped);
  const int d = std::max(1, st.staffSpace);
  const int32_t snappedX = PointPageView(window) ? PageLinePositionToX(window, CurrentLine().Address(), snapped) : ClockToX(window, snapped);
  const int64_t dx = PointToUnits(int64_t{x} - snappedX);
  out->staffLine = static_cast<int16_t>(line);
  out->position = position - st.eventToWindow;
  out->snapped = snapped - st.eventToWindow;
  out->coarse = coarse - st.eventToWindow;
  // In sixteenths of a staff space, rounded to the nearest: with a space of 100 units, 30 units to
  // the right give 5. The height uses the same scale with up as positive, so 50 units below the
  // top line give -8.
  out->xOffset = static_cast<int16_t>(std::clamp<int64_t>(PointFloorDiv(dx * 16 + d / 2, d), INT16_MIN, INT16_MAX));
  out->xOffset2 = out->xOffset;
  out->yOffset = static_cast<int16_t>(std::clamp<int64_t>(-PointFloorDiv(16 * yInStaff + d / 2, d), INT16_MIN, INT16_MAX));
  // The staff space as drawn, in pixels after scaling: 256 units at 100 percent and 72 ppi make
  // 18. It is at least 1 because the pitch calculation divides by it.
  const int pixelSpace = std::max(1, static_cast<int>(((int64_t{ScoreScale().sizePercent} * d / 100) * PointPpi()) >> 10));
  out->pitch = static_cast<int16_t>(PointPitchAt(yPixels, pixelSpace, (flags & kPointSpelledPitch) != 0));
  return 1;
}

}  // namespace orvandel
