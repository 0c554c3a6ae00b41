#include "editors/event_list/row_marks.h"

#include <algorithm>

#include "platform/song_pointers.h"
#include "platform/window_native_state.h"
#include "song/edit_lock.h"
#include "song/event_cells.h"

namespace orvandel {
namespace {

// The window's marks and what they were counted for.
struct ListRowMarks {
  SongPtr song = 0;
  Ptr32 list = 0;
  uint32_t stamp = 0;
  int16_t filter = 0;
  bool hideContinuation = true;
  bool totalKnown = false;
  int32_t total = 0;
  // A first cell of the list (0: none) with the rows and the shown events
  // before it.
  Ptr32 mark = 0;
  int64_t rowsBefore = 0;
  int64_t shownBefore = 0;
};

// The marks of a window for its list as it is now, cleared when they were
// counted for anything else; null for a window that keeps none.
ListRowMarks* MarksOf(EditorWindowPtr window, Ptr32 events, RowFilter filter) {
  WindowNativeState* native = window ? NativeStateOf(window) : nullptr;
  if (!native || !events) return nullptr;
  ListRowMarks& m = native->Part<ListRowMarks>();
  const SongPtr song = CurrentSong();
  const uint32_t stamp = SongEditStamp();
  if (m.song != song || m.list != events || m.stamp != stamp || m.filter != filter.filter ||
      m.hideContinuation != filter.hideContinuation) {
    m = ListRowMarks{song, events, stamp, filter.filter, filter.hideContinuation};
  }
  return &m;
}

bool Shown(Ptr32 event, RowFilter f) { return !KindHidden(f.filter, CellStatus(event)); }
// The rows an event gives (as the layout counts them).
int32_t RowsOf(const CellSpan& span, Ptr32 event, RowFilter f) {
  if (!Shown(event, f)) return 0;
  return f.hideContinuation ? 1 : CountEventCellsIn(span, event);
}

// The event before `event`, 0 when it is the first (`first`).
Ptr32 EventBefore(Ptr32 first, Ptr32 event) {
  if (event <= first) return 0;
  Ptr32 c = event - kEventCellSize;
  while (c > first && IsContinuationWord(CellWord(c))) c -= kEventCellSize;
  return c;
}

// A place in the list: a first cell (or the end) and the rows and shown
// events before it.
struct Place {
  Ptr32 cell = 0;
  int64_t rows = 0, shown = 0;
};

// Moves the place one event back, its counts with it; false at the list's
// first event, where the place is the start again.
bool StepBack(Place* p, const CellSpan& span, Ptr32 first, RowFilter filter) {
  const Ptr32 before = EventBefore(first, p->cell);
  if (!before) {
    *p = {first, 0, 0};
    return false;
  }
  p->rows -= RowsOf(span, before, filter);
  p->shown -= Shown(before, filter) ? 1 : 0;
  p->cell = before;
  return true;
}

// The window's mark when it is still a first cell of the list, else the
// list's first event.
Place Start(const ListRowMarks& m, const CellSpan& span, Ptr32 first) {
  if (m.mark && span.Holds(m.mark) && m.mark >= first && !IsListEnd(span, m.mark) &&
      !IsContinuationWord(CellWord(m.mark)))
    return {m.mark, m.rowsBefore, m.shownBefore};
  return {first, 0, 0};
}

void Keep(ListRowMarks& m, const CellSpan& span, const Place& p) {
  if (IsListEnd(span, p.cell)) return;
  m.mark = p.cell;
  m.rowsBefore = p.rows;
  m.shownBefore = p.shown;
}

}  // namespace

int32_t WindowListRows(EditorWindowPtr window, Ptr32 events, RowFilter filter) {
  ListRowMarks* m = MarksOf(window, events, filter);
  if (!m) return CountAllRows(events, filter);
  if (!m->totalKnown) {
    m->total = CountAllRows(events, filter);
    m->totalKnown = true;
  }
  return m->total;
}

RowSkip SkipWindowRows(EditorWindowPtr window, Ptr32 events, int32_t offset, int rowHeight, RowFilter filter) {
  ListRowMarks* m = MarksOf(window, events, filter);
  if (!m) return SkipListRows(events, offset, rowHeight, filter);
  RowSkip r;
  r.offset = offset;
  const CellSpan span = ListSpan(events);
  const Ptr32 first = SkipContinuations(span, events);
  rowHeight = std::max(rowHeight, 1);
  Place p = Start(*m, span, first);
  // Back while the place lies below the offset...
  while (p.rows * rowHeight > offset && StepBack(&p, span, first, filter)) continue;
  // ... then on as SkipListRows passes rows.
  int64_t left = int64_t{offset} - p.rows * rowHeight;
  if (p.cell != first) r.lastEvent = EventBefore(first, p.cell);
  while (!IsListEnd(span, p.cell)) {
    r.lastEvent = p.cell;
    const int32_t rows = RowsOf(span, p.cell, filter);
    if (rows > 0 && left < int64_t{rows} * rowHeight) break;
    left -= int64_t{rows} * rowHeight;
    p.rows += rows;
    p.shown += Shown(p.cell, filter) ? 1 : 0;
    p.cell = NextEvent(span, p.cell);
  }
  r.cursor = p.cell;
  r.offset = static_cast<int32_t>(std::clamp<int64_t>(left, INT32_MIN, INT32_MAX));
  Keep(*m, span, p);
  return r;
}

Ptr32 WindowEventOfRow(EditorWindowPtr window, Ptr32 events, int32_t row, RowFilter filter) {
  ListRowMarks* m = MarksOf(window, events, filter);
  if (!m) return EventOfRow(events, row, filter);
  if (!events || row < 0) return 0;
  const CellSpan span = ListSpan(events);
  const Ptr32 first = SkipContinuations(span, events);
  Place p = Start(*m, span, first);
  // Back to a place at or before the row, then on to its event.
  while (p.shown > row && StepBack(&p, span, first, filter)) continue;
  for (; !IsListEnd(span, p.cell); p.cell = NextEvent(span, p.cell)) {
    if (!Shown(p.cell, filter)) {
      continue;
    }
    if (p.shown == row) return p.cell;
    p.rows += RowsOf(span, p.cell, filter);
    ++p.shown;
  }
  return 0;
}

}  // namespace orvandel
