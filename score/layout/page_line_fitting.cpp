// The page layout's line fitting: the staff lines of the window walked in
// parallel over their display lists, one column per position at which any
// of them has its next slot, each line filled with whole bars up to the
// right edge, broken at a bar start common to all staves.
#include <algorithm>
#include <climits>
#include <new>

#include "score/layout/current_staff.h"
#include "score/layout/display_lists.h"
#include "score/layout/display_object.h"
#include "score/layout/interpretation.h"
#include "score/layout/linear_columns.h"
#include "score/layout/page_layout_builder.h"
#include "score/layout/page_layout_records.h"
#include "score/layout/staff_line_record.h"
#include "score/model/global_format.h"
#include "score/model/global_format_record.h"
#include "score/model/score_window_record.h"

namespace orvandel {

namespace {

constexpr int kFitFirstBudget = 2000;
// Interpretation runs on this far beyond the column that needs it (four
// 4/4 bars).
constexpr int32_t kFitInterpretAhead = 0x3C0000;
// Stands in for the format's upper bar limit when that is 0, so that in effect only the width
// limits the line.
constexpr int kFitMostBars = 1024;

bool& PageScratchFails() {
  static bool fail = false;
  return fail;
}

// The window's count is cut to the whole records its staff list has room for, so that no index
// below the result reads past the block.
int FitStaffLineCount(EditorWindowPtr window) {
  ScoreWindowRef w(window);
  const Handle lines = w.StaffList();
  if (!IsValidHandle(lines)) return 0;
  return std::clamp<int>(w.StaffCount(), 0, static_cast<int>(GetHandleSize(lines) / kStaffLineSize));
}
StaffLineRef FitLineOf(EditorWindowPtr window, int i) {
  return StaffLineRef::At(HandleData(ScoreWindowRef(window).StaffList()), i);
}

int32_t FitScaleUp(int32_t v, int percent) { return static_cast<int32_t>(int64_t{v} * percent / 100); }

// The address is worked out anew from the handle on each use, because interpreting a list further
// may move it; only the offsets in the state stay good.
DisplayObjectRef FitObjectAt(const PageStaffLineState& s, int32_t offset) {
  return DisplayObjectRef(HandleData(s.list) + static_cast<uint32_t>(offset));
}

// Notes an object passed on the way to the next slot.
void FitPickUp(PageStaffLineState& s, DisplayObjectRef o, uint32_t at) {
  const auto off = static_cast<int32_t>(at);
  switch (o.Kind()) {
    case kObjectClef:
      s.clef = off;
      s.change |= kLineChangeClef;
      break;
    case kObjectKey:
      s.key = off;
      s.change |= kLineChangeKey;
      break;
    case kObjectTime:
      s.time = off;
      // A time object without width is still the one in force, but it asks for no room before the
      // next slot.
      if (o.Width() > 0) s.change |= kLineChangeTime;
      break;
    case kObjectBarLine:
      s.bar = off;
      s.change |= kLineChangeBar;
      break;
    default:
      break;
  }
}

// Walks from list offset `from` to the next slot, picking up what stands
// before it; at the newest checkpoint of an unfinished list the staff is
// interpreted on to four bars beyond `need` (or beyond the checkpoint).
void FitWalkToSlot(PageStaffLineState& s, uint32_t from, int32_t need) {
  // Each round walks what the list holds and, at its newest checkpoint, has more interpreted and
  // goes on behind it. The rounds are limited so that a list that keeps yielding checkpoints but
  // no slot cannot hold the loop; the state then counts as used up.
  for (int guard = 0; guard < 64; ++guard) {
    if (!IsValidHandle(s.list)) break;
    const uint32_t size = GetHandleSize(s.list);
    uint32_t at = from;
    bool metNewest = false;
    while (at + 8 <= size) {
      DisplayObjectRef o(HandleData(s.list) + at);
      const uint16_t n = o.Size();
      // A size below 8 or past the list's end stops the walk; a size of 0 would otherwise keep it
      // on the same object for good.
      if (n < 8 || at + n > size) break;
      if ((o.Flags() & kObjectSlot) && o.Kind() != kObjectEnd) {
        s.object = static_cast<int32_t>(at);
        s.position = o.Position();
        s.used = false;
        return;
      }
      if (o.Kind() == kObjectEnd) break;
      if (o.Kind() == kObjectCheckpoint && o.CheckpointLink() == 0) {
        metNewest = true;
        // The next round starts from here and not from the list's beginning, so what was already
        // picked up is not gone through again.
        from = at;
        break;
      }
      FitPickUp(s, o, at);
      at += n;
    }
    if (!metNewest) break;
    // InterpretStaff is not told which staff to work on, so this state's line has to be made the
    // current one before the call.
    if (SelectStaff(s.line) != 1 || !CurrentStaff().valid) break;
    need = std::max(need, DisplayObjectRef(HandleData(s.list) + from).Position());
    // The sum is taken in 64 bits and held just below the end position. From a need of 0 the first
    // target is 0x3C0000; the need then rises to it, so a second round asks for 0x780000 even when
    // the first brought no slot.
    const int32_t target = static_cast<int32_t>(std::min<int64_t>(int64_t{need} + kFitInterpretAhead, kLayoutEndPosition - 1));
    InterpretStaff(-1, target, 0);
    from += kCheckpointObjectSize;
    need = std::max(need, target);
  }
  s.used = true;
  s.object = -1;
  s.position = kLayoutEndPosition;
}

// The width the state's changes need before its next slot; at a line
// start a key is shown without cancelling naturals.
int32_t FitChangeWidth(const PageStaffLineState& s, bool lineStart) {
  int32_t w = 0;
  if ((s.change & kLineChangeClef) && s.clef >= 0) w += std::max<int32_t>(FitObjectAt(s, s.clef).Width(), 0);
  if ((s.change & kLineChangeKey) && s.key >= 0) {
    DisplayObjectRef k = FitObjectAt(s, s.key);
    w += std::max<int32_t>(lineStart ? k.Width() : std::max(k.Width(), k.WidthWithNaturals()), 0);
  }
  if ((s.change & kLineChangeTime) && s.time >= 0) w += std::max<int32_t>(FitObjectAt(s, s.time).Width(), 0);
  if ((s.change & kLineChangeBar) && s.bar >= 0) w += std::max<int32_t>(FitObjectAt(s, s.bar).BarTotalWidth(), 0);
  return w;
}

PageStaveEntry* FitStaveOf(std::vector<PageStaveEntry>& staves, int number) {
  for (PageStaveEntry& e : staves)
    if (e.staffNumber == number) return &e;
  return nullptr;
}

// Adds the stave of a state when the line has none of its number yet
// (kept in staff-number order; up to 80).
void FitEnsureStave(std::vector<PageStaveEntry>& staves, const PageStaffLineState& s, bool present, int32_t at) {
  // A second staff line on the same stave changes nothing here, so the entry keeps the position at
  // which the stave first joined.
  if (FitStaveOf(staves, s.staffNumber)) return;
  if (static_cast<int>(staves.size()) >= kPageLayoutMaxStaves) return;
  PageStaveEntry e;
  e.staffNumber = s.staffNumber;
  e.present = present;
  e.firstLine = s.line;
  e.joinedAt = at;
  auto where = std::find_if(staves.begin(), staves.end(), [&](const PageStaveEntry& x) { return x.staffNumber > e.staffNumber; });
  staves.insert(where, e);
}

// Position of the next column: the earliest next slot, after the staff
// lines that start by then have joined.
int32_t FitNextColumnPosition() {
  PageBuilderState& b = PageBuilder();
  for (;;) {
    int32_t f = kLayoutEndPosition;
    for (const PageStaffLineState& s : b.states)
      if (!s.used) f = std::min(f, s.position);
    if (b.nextJoin >= b.joinOrder.size()) return f;
    const auto start = static_cast<int32_t>(FitLineOf(b.window, b.joinOrder[b.nextJoin]).Start());
    if (start > f) return f;
    const size_t before = b.nextJoin;
    AddStaffLinesAt(b.window, start);
    if (b.nextJoin == before) ++b.nextJoin;  // never stall on a line that could not join
  }
}

}  // namespace

// The states and staves get their full limits at once, so that a shortage of memory shows here,
// where it can be reported, and not in the middle of a line.
bool AllocPageScratch() {
  PageBuilderState& b = PageBuilder();
  if (PageScratchFails()) {
    FreePageScratch();
    return false;
  }
  try {
    b.states.clear();
    b.states.reserve(kPageLayoutMaxStaffLines);
    b.staves.clear();
    b.staves.reserve(kPageLayoutMaxStaves);
    b.saved.states.reserve(kPageLayoutMaxStaffLines);
    b.saved.staves.reserve(kPageLayoutMaxStaves);
    b.columns.clear();
    b.columns.reserve(kPageColumnsFirst);
    b.joinOrder.clear();
  } catch (const std::bad_alloc&) {
    FreePageScratch();
    return false;
  }
  return true;
}

// Swapping with an empty vector gives the memory back; clear() would keep the capacity.
void FreePageScratch() {
  PageBuilderState& b = PageBuilder();
  std::vector<PageStaffLineState>().swap(b.states);
  std::vector<PageStaveEntry>().swap(b.staves);
  std::vector<PageStaffLineState>().swap(b.saved.states);
  std::vector<PageStaveEntry>().swap(b.saved.staves);
  std::vector<PageColumn>().swap(b.columns);
  std::vector<int>().swap(b.joinOrder);
}

void FailPageScratchForTesting(bool fail) { PageScratchFails() = fail; }

bool InitStaffLineState(PageStaffLineState& state) {
  if (SelectStaff(state.line) != 1 || !CurrentStaff().valid) return false;
  state.list = CurrentStaff().list;
  if (!IsValidHandle(state.list)) return false;
  if (DisplayListEmpty(state.list)) InterpretStaff(-1, CurrentStaff().end, kFitFirstBudget);
  state.clef = state.key = state.time = state.bar = -1;
  state.change = 0;
  state.pendingAfter = 0;
  // The walk starts at offset 0 so that the clef, key and time before the first slot are noted. A
  // list without a slot still gives true; the caller has to look at `used`.
  FitWalkToSlot(state, 0, static_cast<int32_t>(FitLineOf(PageBuilder().window, state.line).Start()));
  return true;
}

// Relies on joinOrder being sorted by start, since it stops at the first line that starts later.
void AddStaffLinesAt(EditorWindowPtr window, int32_t position) {
  PageBuilderState& b = PageBuilder();
  while (b.nextJoin < b.joinOrder.size()) {
    const int line = b.joinOrder[b.nextJoin];
    StaffLineRef l = FitLineOf(window, line);
    if (static_cast<int32_t>(l.Start()) > position) break;
    // Counted as joined before the checks below, so a line that is turned away is passed over for
    // good and not tried again at the next column.
    ++b.nextJoin;
    if (static_cast<int>(b.states.size()) >= kPageLayoutMaxStaffLines) continue;
    PageStaffLineState s;
    s.line = line;
    s.staffNumber = l.Row();
    s.end = static_cast<int32_t>(l.End());
    if (!InitStaffLineState(s)) continue;
    if (s.used) continue;  // nothing to show
    // Without a stave entry the line would have no place or height, so its state is not added
    // either.
    if (!FitStaveOf(b.staves, s.staffNumber) && static_cast<int>(b.staves.size()) >= kPageLayoutMaxStaves) continue;
    b.states.push_back(s);
    FitEnsureStave(b.staves, s, false, position);
    StaveHeights(b.staves, b.states);
  }
}

// Only the states go. The stave entries stay, so the line being fitted keeps the room for a stave
// whose music ends within it.
void DropEndedStaffLines(EditorWindowPtr, int32_t) {
  PageBuilderState& b = PageBuilder();
  std::erase_if(b.states, [](const PageStaffLineState& s) { return s.used; });
}

int32_t FirstLayoutPosition(EditorWindowPtr window) {
  PageBuilderState& b = PageBuilder();
  b.states.clear();
  b.staves.clear();
  b.joinOrder.clear();
  b.nextJoin = 0;
  b.pieceEnd = 0;
  const int count = FitStaffLineCount(window);
  for (int i = 0; i < count; ++i) {
    StaffLineRef l = FitLineOf(window, i);
    if (l.StaveIndex() < 0) continue;
    b.joinOrder.push_back(i);
    b.pieceEnd = std::max(b.pieceEnd, static_cast<int32_t>(l.End()));
  }
  // A stable sort, so that lines with the same start join in the order of the staff list.
  std::stable_sort(b.joinOrder.begin(), b.joinOrder.end(),
                   [&](int x, int y) { return FitLineOf(window, x).Start() < FitLineOf(window, y).Start(); });
  // The first lines to start with something to show.
  while (b.states.empty() && b.nextJoin < b.joinOrder.size())
    AddStaffLinesAt(window, static_cast<int32_t>(FitLineOf(window, b.joinOrder[b.nextJoin]).Start()));
  if (b.states.empty()) return kLayoutEndPosition;
  for (PageStaveEntry& e : b.staves) e.present = true;
  return static_cast<int32_t>(FitLineOf(window, b.states.front().line).Start());
}

// Staff lines sharing a stave each ask for their own space, and the largest wins. At 50 percent,
// spaces above of 40 and 60 become 20 and 30, and the stave gets 30.
void StaveHeights(std::vector<PageStaveEntry>& staves, const std::vector<PageStaffLineState>& states) {
  PageBuilderState& b = PageBuilder();
  for (const PageStaffLineState& s : states) {
    PageStaveEntry* e = FitStaveOf(staves, s.staffNumber);
    if (!e) continue;
    StaffLineRef l = FitLineOf(b.window, s.line);
    e->above = std::max(e->above, FitScaleUp(l.SpaceAbove(), b.sizePercent));
    e->below = std::max(e->below, FitScaleUp(l.SpaceBelow(), b.sizePercent));
  }
}

int32_t LineHeight(const std::vector<PageStaveEntry>& staves) {
  int64_t h = WorkingFormat().ExtraLineDistance();
  for (const PageStaveEntry& e : staves) h += int64_t{e.above} + e.below;
  return static_cast<int32_t>(std::clamp<int64_t>(h, 0, INT32_MAX / 4));
}

void StavesFromStates() {
  PageBuilderState& b = PageBuilder();
  b.staves.clear();
  for (const PageStaffLineState& s : b.states) FitEnsureStave(b.staves, s, true, 0);
  for (PageStaveEntry& e : b.staves) {
    e.present = true;
    // Starts at the highest value so that the loop below finds the lowest list index among the
    // stave's states, which stand in order of joining and not of index. Every entry was made from
    // a state, so none keeps this value.
    e.firstLine = INT_MAX;
  }
  for (const PageStaffLineState& s : b.states) {
    PageStaveEntry* e = FitStaveOf(b.staves, s.staffNumber);
    if (e) e->firstLine = std::min(e->firstLine, s.line);
  }
  StaveHeights(b.staves, b.states);
}

// Adds columns until the line is full, remembering the state at each possible break, then goes
// back to the last one. g is the number of bars taken whatever their width, m the most allowed.
// `bars` counts bar starts, the line's first included, so with g and m both 4 the line breaks at
// the fifth start, after four whole bars.
int FitLine(int64_t x, int64_t right, int maxColumns, int lineStartSet) {
  PageBuilderState& b = PageBuilder();
  const GlobalFormatRef f = WorkingFormat();
  int g = f.LineFit(0);
  int m = f.LineFit(1);
  if (m == 0) m = kFitMostBars;
  if (m < g) m = g;
  // Despite its name, maxColumns sets both bar limits, so the line takes that many bars even past
  // the right edge, unless the piece ends first.
  if (maxColumns > 0) g = m = maxColumns;

  b.columns.clear();
  b.headerWidth = 0;
  b.breakColumn = -1;
  for (PageStaffLineState& s : b.states) {
    // Each stave shows these again at the line's start, on top of changes still waiting before its
    // first slot. The bar flag is masked out, as a bar line is shown only where one was met.
    s.change |= static_cast<uint8_t>(lineStartSet & (kLineChangeClef | kLineChangeKey | kLineChangeTime));
    s.pendingAfter = 0;
  }
  int bars = 0;             // J
  bool candidate = false;   // a break candidate after the line's first column
  int candidateColumn = -1;
  int64_t at = x;
  int32_t previous = 0;
  bool ended = false;
  int32_t endPending = 0;
  for (;;) {
    // Has to come before the loops over the states, because it may add some.
    const int32_t column = FitNextColumnPosition();
    if (column >= kLayoutEndPosition) {
      ended = true;
      break;
    }
    const bool first = b.columns.empty();
    int32_t h = 0, l = 0, most = 0;
    bool boundary = true;
    for (PageStaffLineState& s : b.states) {
      if (s.used) continue;
      if (s.position != column) {
        boundary = false;
        continue;
      }
      DisplayObjectRef o = FitObjectAt(s, s.object);
      // One stave without a bar start here, or with its next slot elsewhere, is enough to rule out
      // a break at this column.
      if (!(o.Flags() & kObjectRunStart)) boundary = false;
      const int32_t change = FitChangeWidth(s, first);
      if (first) b.headerWidth = std::max(b.headerWidth, change);
      const int32_t before = o.SpaceBefore() + change;
      // At the first slot of a run, the space after one stave's last slot and the space before
      // another's next are not allowed to overlap. Pending 25 with before 5 on one stave and
      // pending 10 with before 30 on another give 55. At other slots each stave needs only its own
      // sum, here 30 and 40, so 40 is enough.
      if (o.Flags() & kObjectFirstOfRun) {
        l = std::max(l, s.pendingAfter);
        h = std::max(h, before);
      } else {
        h = std::max(h, before);
        most = std::max(most, before + s.pendingAfter);
      }
    }
    const int32_t advance = std::max(most, h + l);
    int64_t next = at + advance;
    if (!first) next += DurationSpace(column - previous);
    if (boundary) {
      // The space before this slot would move to the next line with it, so the bar is measured
      // without it. With the right edge at 1000 and 50 before the slot, a column at 1030 is
      // accepted (980) and one at 1100 refused (1050), leaving the earlier candidate.
      if (!(next - h >= right && candidate && bars > g)) {
        // The line may break here: what the next line starts from.
        candidateColumn = static_cast<int>(b.columns.size());
        // The first column never counts as a break, so each line that breaks takes at least one
        // bar, however wide, and the layout moves on.
        if (!first) candidate = true;
        // Saved before the states move past this column, so that the next line begins with this
        // slot and the changes before it.
        b.saved.states = b.states;
        b.saved.staves.clear();
        // A stave that joined at this very column belongs to the next line, so it is left out of
        // this line's staves although its state is saved.
        for (const PageStaveEntry& e : b.staves)
          if (e.present || e.joinedAt != column) b.saved.staves.push_back(e);
        b.saved.nextJoin = b.nextJoin;
      }
      ++bars;
    }
    if (b.columns.size() == b.columns.capacity()) {
      try {
        b.columns.reserve(b.columns.size() + kPageColumnsGrowth);
      } catch (const std::bad_alloc&) {
        return 2;
      }
    }
    b.columns.push_back(PageColumn{h, column, next});
    // Past the slot: every state at the column moves to its next one.
    for (PageStaffLineState& s : b.states) {
      if (s.used) continue;
      if (s.position == column) {
        DisplayObjectRef o = FitObjectAt(s, s.object);
        // The space after is read and the changes cleared before the walk, which may move the list
        // and which notes the changes for the following slot.
        s.pendingAfter = o.SpaceAfter();
        s.change = 0;
        FitWalkToSlot(s, static_cast<uint32_t>(s.object) + o.Size(), column);
      } else {
        // What the column took up is deducted from the space still owed: 40 pending and an advance
        // of 25 leave 15.
        s.pendingAfter = std::max(0, s.pendingAfter - advance);
      }
    }
    // What the staves ending here still need after their last slot (the
    // piece's end stands behind it).
    endPending = 0;
    for (const PageStaffLineState& s : b.states)
      if (s.used) endPending = std::max(endPending, s.pendingAfter);
    // Comes after the loop above, which needs the used-up states to find what they still ask for.
    DropEndedStaffLines(b.window, column);
    at = next;
    previous = column;
    // Goes on while no break has been found; after that, while the bars are within g or the right
    // edge is not reached, and never beyond m.
    if (!((((bars <= g) || at < right) && bars <= m) || !candidate)) break;
  }
  if (ended) {
    // The piece's end is a bar boundary too.
    int32_t pending = endPending;
    for (const PageStaffLineState& s : b.states) pending = std::max(pending, s.pendingAfter);
    const int64_t end = at + pending;
    // The same test as for a bar start: if the last bar does not fit and an earlier break exists,
    // the line ends there and the rest goes to another line.
    if (candidateColumn < 0 || !(end >= right && candidate && bars > g)) {
      b.breakColumn = -1;
      // The end is kept at or after the last column, so that positions never run backwards.
      b.endColumn = PageColumn{0, std::max(b.pieceEnd, previous), end};
      b.lineEnd = b.endColumn.position;
      StaveHeights(b.staves, b.states);
      b.lineHeight = LineHeight(b.staves);
      b.states.clear();
      return 1;
    }
  }
  // Break at the last candidate: the columns after it are laid again.
  b.breakColumn = candidateColumn;
  // Lines that joined after the break are undone together with nextJoin, so they join again when
  // the next line reaches their start.
  b.states = b.saved.states;
  b.staves = b.saved.staves;
  b.nextJoin = b.saved.nextJoin;
  b.lineEnd = b.columns[static_cast<size_t>(candidateColumn)].position;
  b.lineHeight = LineHeight(b.staves);
  return 0;
}

// Fits in unscaled units and scales the result. At 50 percent, edges of 1000 and 7000 are fitted
// as 2000 and 14000, and a column found at 5000 is returned at 2500. The line height is left
// alone, because StaveHeights has already applied the percentage.
int FitLineScaled(int64_t x, int64_t right, int maxColumns, int lineStartSet) {
  PageBuilderState& b = PageBuilder();
  const int percent = std::max(1, b.sizePercent);
  const int result = FitLine(x * 100 / percent, right * 100 / percent, maxColumns, lineStartSet);
  if (percent != 100) {
    for (PageColumn& c : b.columns) {
      c.width = FitScaleUp(c.width, percent);
      c.x = c.x * percent / 100;
    }
    b.endColumn.x = b.endColumn.x * percent / 100;
    b.headerWidth = FitScaleUp(b.headerWidth, percent);
  }
  return result;
}

}  // namespace orvandel
