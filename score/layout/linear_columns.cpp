/*
 * Merges the display lists of a score window's staves into one table of columns, so that chords
 * and rests at the same position share an x. LayoutLinearColumns keeps a cursor per staff,
 * repeatedly takes the smallest cursor position and makes a column from the staves standing there,
 * while WalkToSlot has a list interpreted further when it runs out. An end column with an
 * extrapolated x closes the table. The laid-out extent kept in the window links the calls:
 * EnsureScoreLayoutExtent lays out again when the view reaches beyond it. In page view the work
 * goes to EnsurePageLayout instead.
 */
#include "score/layout/linear_columns.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "editors/common/time_axis.h"
#include "score/layout/current_staff.h"
#include "score/layout/display_lists.h"
#include "score/layout/display_object.h"
#include "score/layout/interpretation.h"
#include "score/layout/page_layout.h"
#include "score/layout/page_layout_records.h"
#include "score/layout/staff_line_record.h"
#include "score/layout/staff_list_build.h"
#include "score/model/global_format.h"
#include "score/model/score_window_record.h"
#include "score/model/style_caches.h"
#include "song/sequence_header.h"
#include "song/sequences.h"

namespace orvandel {

namespace {

constexpr uint16_t kPageViewFlag = 0x0800;
constexpr int kFirstBudget = 2000;
constexpr int32_t kQuarterNote = 0x3C000;

int Ppi(EditorWindowPtr window) { return LinearLayoutPpi(window); }
// 1024 layout units make one inch: at 72 pixels per inch, 36 pixels give 512 units. The 64-bit
// product keeps large scroll offsets from overflowing.
int64_t PixelsToLayout(EditorWindowPtr window, int64_t pixels) { return pixels * 1024 / Ppi(window); }
int64_t LayoutToPixels(EditorWindowPtr window, int64_t units) { return units * Ppi(window) / 1024; }
int32_t Clamp32(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// Where the window's sequence lies: its start (bar 1 lies 0x960000 on)
// and its length.
struct SequenceSpan {
  int64_t start = 0;
  int64_t length = 0;
};
SequenceSpan ShownSequence(EditorWindowPtr window) {
  SequenceSpan s;
  const int32_t seq = EditorWindowRef(window).Sequence();
  const StaffListPlacement place = PlaceShownSequence(seq);
  s.start = int64_t{place.offset} - kStaffListOrigin;
  const Ptr32 header = GetSeqPtr(seq);
  s.length = header ? std::max<int32_t>(SequenceRef(header).Length(), 0) : 0;
  return s;
}

// Grows by at least kColumnTableGrowth, so that adding columns one by one does not resize the
// block each time. The block may move, so callers fetch HandleData again afterwards.
bool EnsureTableRoom(Handle table, uint32_t bytes) {
  if (GetHandleSize(table) >= bytes) return true;
  return GrowScoreBlock(table, std::max(kColumnTableGrowth, bytes - GetHandleSize(table))) == 0;
}

// The caller must have made room for index + 1 columns and two more bytes, because a zero word
// follows the end column.
void WriteEnd(Handle table, int index, int64_t x) {
  ColumnRef end = ColumnRef::At(HandleData(table), index);
  end.SetWidth(0);
  end.SetPosition(kColumnTableEnd);
  end.SetX(Clamp32(x));
  end.SetZeroWordBehind();
}

// A staff's walk over its list.
struct StaffWalk {
  int line = -1;
  Handle list = 0;
  uint32_t cursor = 0;  // list offset of its next chord or rest
  bool used = true;     // no cursor left
  // Stays kColumnTableEnd once the staff is used up, so the search for the smallest position
  // passes over it.
  int32_t position = kColumnTableEnd;
  // Signature widths met since the last chord or rest; the next column of this staff takes them
  // into its space before.
  int32_t signatureWidth = 0;
  // What is still unfilled of the space behind the staff's last chord or rest.
  int32_t pendingAfter = 0;
};

int32_t SignatureObjectWidth(DisplayObjectRef o, bool barLines) {
  switch (o.Kind()) {
    case kObjectClef:
    case kObjectTime:
      return o.Width();
    case kObjectKey:
      return std::max(o.Width(), o.WidthWithNaturals());
    case kObjectBarLine:
      return barLines ? o.BarTotalWidth() : 0;
    default:
      return 0;
  }
}

// Walks from `from` to the next chord or rest, adding the signature widths
// met; at the newest checkpoint of an unfinished list the staff is
// interpreted on to a quarter note beyond `need` (or beyond the checkpoint
// when that lies further on).
void WalkToSlot(StaffWalk& w, uint32_t from, bool barLines, int32_t need) {
  // The list is read through its handle on every step because interpreting may resize it. The
  // round limit ends the walk even if checkpoints keep coming without a chord or rest.
  for (int guard = 0; guard < 64; ++guard) {
    const uint32_t size = GetHandleSize(w.list);
    uint32_t at = from;
    bool metNewest = false;
    while (at + 8 <= size) {
      DisplayObjectRef o(HandleData(w.list) + at);
      const uint16_t n = o.Size();
      // A size below 8 would stall the walk or misread the object, and one past the list's end
      // would leave the block; either ends this pass.
      if (n < 8 || at + n > size) break;
      if (o.Flags() & kObjectSlot && o.Kind() != kObjectEnd) {
        w.cursor = at;
        w.position = o.Position();
        w.used = false;
        return;
      }
      if (o.Kind() == kObjectEnd) break;
      if (o.Kind() == kObjectCheckpoint && o.CheckpointLink() == 0) {
        metNewest = true;
        from = at;
        break;
      }
      w.signatureWidth += SignatureObjectWidth(o, barLines);
      at += n;
    }
    if (!metNewest) break;
    // Interpret further from the newest checkpoint, then walk on behind
    // it: a run that brought nothing new ends the staff's walk there.
    if (SelectStaff(w.line) != 1 || !CurrentStaff().valid) break;
    // Beyond the checkpoint itself: a run to a position before it would
    // resume at the checkpoint before and stop at this one again.
    need = std::max(need, DisplayObjectRef(HandleData(w.list) + from).Position());
    const int32_t target = static_cast<int32_t>(std::min<int64_t>(int64_t{need} + kQuarterNote, kColumnTableEnd - 1));
    // Staff -1 means the staff selected just above, so no other selection may come between.
    InterpretStaff(-1, target, 0);
    // Go on behind the checkpoint.
    from += kCheckpointObjectSize;
    // Raising need makes the next round ask for at least a quarter note more. Widths before the
    // checkpoint are already added, and resuming behind it counts none twice.
    need = std::max(need, target);
  }
  w.used = true;
  w.position = kColumnTableEnd;
}

}  // namespace

int LinearLayoutPpi(EditorWindowPtr window) {
  static constexpr int kZoom[11] = {16, 24, 36, 48, 72, 90, 144, 180, 240, 300, 360};
  return kZoom[std::min<int>(EditorWindowRef(window).ZoomH(), 10)];
}

// Space for the time between two columns, growing in proportion up to a whole note and constant
// beyond. A quarter note, 0x3C000, gives d = 960 and so 1.875 times the spacing factor, plus four
// times the fixed spacing.
int32_t DurationSpace(int32_t distance) {
  const GlobalFormatRef f = WorkingFormat();
  const int64_t d = std::clamp<int64_t>(distance / 256, 0, 3840);
  return static_cast<int32_t>(f.SpacingFactor() * d / 512 + int64_t{f.FixedSpacing()} * 4);
}

// Lays out a score without chords or rests: one column at the sequence's start and the end column,
// at 512 position units per layout unit, so a quarter note takes 480.
void InitLinearLayout(EditorWindowPtr window) {
  ScoreWindowRef w(window);
  const Handle table = w.LayoutBlock();
  if (!IsValidHandle(table) || !EnsureTableRoom(table, 2 * kColumnSize + 2)) return;
  const SequenceSpan s = ShownSequence(window);
  ColumnRef first = ColumnRef::At(HandleData(table), 0);
  first.SetWidth(0);
  first.SetPosition(Clamp32(s.start + kStaffListOrigin));
  first.SetX(0);
  WriteEnd(table, 1, (int64_t{kColumnTableEnd} - kStaffListOrigin - s.start) / 512);
  EditorWindowRef(window).SetCachedWidth(static_cast<uint32_t>(std::max<int32_t>(
      PositionToX(window, Clamp32(s.start + kStaffListOrigin + s.length)), 0)));
  // No needed extent can exceed this, so EnsureScoreLayoutExtent starts no further layout.
  w.SetLaidOutExtent(INT32_MAX);
}

// Locks or unlocks the lists of the staves that can be selected. It changes the current staff and
// does not restore it.
void LockStaffDisplayLists(EditorWindowPtr window, bool lock) {
  ScoreWindowRef w(window);
  const Handle lines = w.StaffList();
  if (!IsValidHandle(lines)) return;
  const int count = std::min<int>(w.StaffCount(), static_cast<int>(GetHandleSize(lines) / kStaffLineSize));
  for (int i = 0; i < count; ++i) {
    if (StaffLineRef::At(HandleData(lines), i).StaveIndex() < 0) continue;
    if (SelectStaff(i) != 1 || CurrentStaff().list == 0) continue;
    if (lock) {
      HLock(CurrentStaff().list);
    } else {
      HUnlock(CurrentStaff().list);
    }
  }
}

// Rebuilds the table from its first column on every call, up to 50 pixels beyond the window's
// right edge. EnsureScoreLayoutExtent asks without that margin, so a short scroll needs no new
// layout.
void LayoutLinearColumns(EditorWindowPtr window) {
  ScoreWindowRef w(window);
  EditorWindowRef ew(window);
  // Read again at the end: a counter that has dropped to 0 by then marks the refresh as failed.
  SetMemoryWarningCounter(1);
  if (ew.ViewFlags() & kPageViewFlag) {
    EnsurePageLayout(window, Clamp32(PixelsToLayout(window, int64_t{ew.ScrollY()} + ew.Height()) + 100), kLayoutEndPosition,
                     kLayoutAnyPage);
    return;
  }
  const Handle table = w.LayoutBlock();
  const Handle lines = w.StaffList();
  if (!IsValidHandle(table) || !IsValidHandle(lines)) return;
  const int count = std::min<int>(w.StaffCount(), static_cast<int>(GetHandleSize(lines) / kStaffLineSize));
  if (count <= 0) {
    InitLinearLayout(window);
    return;
  }
  const int32_t needed = Clamp32(PixelsToLayout(window, int64_t{ew.ScrollX()} + ew.Width() + 50));
  BeginInterpretationRefresh();

  // Start: each staff's first chord or rest and the signatures before it.
  std::vector<StaffWalk> staves;
  for (int i = 0; i < count; ++i) {
    if (StaffLineRef::At(HandleData(lines), i).StaveIndex() < 0) continue;
    if (SelectStaff(i) != 1 || !CurrentStaff().valid) continue;
    StaffWalk s;
    s.line = i;
    s.list = CurrentStaff().list;
    if (DisplayListEmpty(s.list)) InterpretStaff(-1, CurrentStaff().end, kFirstBudget);
    // Bar lines before the first chord or rest add no width; those met later in the loop do.
    WalkToSlot(s, 0, false, 0);
    staves.push_back(s);
  }
  int32_t f = kColumnTableEnd;
  for (const StaffWalk& s : staves) f = std::min(f, s.position);
  if (f >= kColumnTableEnd) {
    InitLinearLayout(window);
    return;
  }
  int columns = 0;
  int64_t x = 0;
  int32_t previous = 0;
  bool room = true;
  while (f < kColumnTableEnd) {
    if (x >= needed) break;
    int32_t h = 0, l = 0, m = 0;
    for (StaffWalk& s : staves) {
      if (s.used || s.position != f) continue;
      DisplayObjectRef o(HandleData(s.list) + s.cursor);
      const int32_t before = o.SpaceBefore() + s.signatureWidth;
      s.signatureWidth = 0;
      if (o.Flags() & kObjectFirstOfRun) {
        // Spaces of a first-of-run object are maximised apart, so the space behind one staff's
        // chord and the space before another's add up. For other objects the sum is taken within
        // the staff.
        l = std::max(l, s.pendingAfter);
        h = std::max(h, before);
      } else {
        h = std::max(h, before);
        m = std::max(m, before + s.pendingAfter);
      }
      s.pendingAfter = o.SpaceAfter();
    }
    // Example: staff A, first of run, has 30 pending and 10 before; staff B, not first, has 20
    // pending and 25 before. Then h = 25, l = 30, m = 45, and the advance is max(45, 55) = 55.
    const int32_t advance = std::max(m, h + l);
    for (StaffWalk& s : staves) {
      if (s.used) continue;
      if (s.position == f) {
        DisplayObjectRef o(HandleData(s.list) + s.cursor);
        // The object's size is read before the call, as the walk may interpret further and move
        // the list.
        WalkToSlot(s, s.cursor + o.Size(), true, f);
      } else if (s.position > f) {
        // A staff without a chord here uses up its pending space as other staves' columns advance:
        // 50 pending less an advance of 30 leaves 20.
        s.pendingAfter = std::max(0, s.pendingAfter - advance);
      }
    }
    x += advance;
    if (columns > 0) x += DurationSpace(f - previous);
    // Leaves room for this column, the end column and its zero word. On failure the columns
    // written so far stay and the extent ends at the last one.
    if (!EnsureTableRoom(table, kColumnSize * static_cast<uint32_t>(columns + 3) + 2)) {
      room = false;
      break;
    }
    ColumnRef c = ColumnRef::At(HandleData(table), columns);
    c.SetWidth(static_cast<uint16_t>(std::clamp(h, 0, 0xFFFF)));
    c.SetPosition(f);
    c.SetX(Clamp32(x));
    ++columns;
    previous = f;
    f = kColumnTableEnd;
    for (const StaffWalk& s : staves)
      if (!s.used) f = std::min(f, s.position);
  }

  // Finish.
  bool allUsed = true;
  for (const StaffWalk& s : staves) allUsed = allUsed && s.used;
  const SequenceSpan seq = ShownSequence(window);
  const int64_t lastX = columns > 0 ? ColumnRef::At(HandleData(table), columns - 1).X() : 0;
  const int64_t lastPosition = columns > 0 ? ColumnRef::At(HandleData(table), columns - 1).Position() : seq.start + kStaffListOrigin;
  w.SetLaidOutExtent(allUsed && room ? INT32_MAX : Clamp32(lastX));
  int64_t span = lastPosition - seq.start - kStaffListOrigin;
  // At least a whole note, so that the divisions below never meet zero and a few close columns do
  // not stretch the estimate.
  if (lastPosition < seq.start + kStaffListOrigin + 0xF0000 || span <= 0) span = 0xF0000;
  if (EnsureTableRoom(table, kColumnSize * static_cast<uint32_t>(columns + 1) + 2)) {
    // Continues the average density of the finished columns to the end position.
    WriteEnd(table, columns, (int64_t{kColumnTableEnd} - seq.start) * lastX / span);
  }
  // An estimate in pixels: a sequence ten spans long whose laid-out part takes 1500 pixels gives
  // 15100.
  ew.SetCachedWidth(static_cast<uint32_t>(std::clamp<int64_t>(seq.length * LayoutToPixels(window, lastX) / span + 100, 0, INT32_MAX)));
  if (MemoryWarningCounter() == 0) w.SetRefreshFlags(w.RefreshFlags() | kScoreRefreshFailed);
}

// Returns the extent the view needs in layout units, a bottom edge in page view and a right edge
// otherwise, whether or not the layout got that far.
int32_t EnsureScoreLayoutExtent(EditorWindowPtr window) {
  ScoreWindowRef w(window);
  EditorWindowRef ew(window);
  if (ew.ViewFlags() & kPageViewFlag) {
    const int32_t bottom = Clamp32(PixelsToLayout(window, int64_t{ew.ScrollY()} + ew.Height()) + 100);
    if (bottom > w.LaidOutExtent()) EnsurePageLayout(window, Clamp32(int64_t{bottom} + 200), kLayoutEndPosition, kLayoutAnyPage);
    return bottom;
  }
  const int32_t needed = Clamp32(PixelsToLayout(window, int64_t{ew.ScrollX()} + ew.Width()));
  if (needed > w.LaidOutExtent()) LayoutLinearColumns(window);
  return needed;
}

// Counts the columns before the end column; a table without one counts as empty, so unfinished
// entries are not used.
int ColumnCount(EditorWindowPtr window) {
  const Handle table = ScoreWindowRef(window).LayoutBlock();
  if (!IsValidHandle(table)) return 0;
  const int limit = static_cast<int>(GetHandleSize(table) / kColumnSize);
  for (int i = 0; i < limit; ++i)
    if (ColumnRef::At(HandleData(table), i).Position() == kColumnTableEnd) return i;
  return 0;
}

}  // namespace orvandel
