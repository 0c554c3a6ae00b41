/*
 * Moves the vertical and horizontal position of list windows and steps through their rows. Jumps
 * to an event, a position or the selection compute a content y and store it in the window, while
 * ScrollListTo and the page keys go through the scroll bars, which need the cached list height
 * first. Stepping aligns the position so that a row lies at the focus offset, then selects and
 * plays that row's event. Content row 0 is the start line, so the list's row r lies at (r + 1)
 * times the row height throughout.
 */
#include "editors/event_list/event_list_scroll.h"

#include <algorithm>

#include "editors/common/catch_switch.h"
#include "editors/event_list/event_list_editing.h"
#include "editors/event_list/event_list_layout.h"
#include "editors/event_list/event_list_view.h"
#include "editors/event_list/event_list_window.h"
#include "editors/event_list/row_marks.h"
#include "forms/editor_frame.h"
#include "forms/mouse_input.h"
#include "forms/scrolling.h"
#include "platform/editor_windows.h"
#include "platform/song_pointers.h"
#include "platform/tick_clock.h"
#include "platform/window_types.h"
#include "song/change_queue.h"
#include "song/event_cells.h"
#include "song/event_selection.h"
#include "song/sequences.h"
#include "song/song_header.h"

namespace orvandel {

namespace {

// The container type of a list with a list's rows.
constexpr uint16_t kScrollListContainer = 151;

// The first selected event shown by the filter; 0 when none.
Ptr32 ScrollFirstSelected(Ptr32 events, RowFilter filter, int32_t fromRow) {
  // Hidden kinds are skipped before the row counter moves, so fromRow counts shown rows: with a
  // shown, a hidden and a shown event, the last one is row 1.
  if (!events) return 0;
  const CellSpan span = ListSpan(events);
  int32_t row = 0;
  for (Ptr32 c = SkipContinuations(span, events); !IsListEnd(span, c); c = NextEvent(span, c)) {
    if (KindHidden(filter.filter, CellStatus(c))) continue;
    if (row >= fromRow && IsCellSelected(c)) return c;
    ++row;
  }
  return 0;
}

// The content row (the start line is row 0) of an event.
int32_t ScrollRowOf(Ptr32 events, Ptr32 event, RowFilter filter) {
  return CountListRows(events, PositionOfWord(CellWord(event)), filter, event, false) + 1;
}

int32_t ScrollVisibleHeight(EditorWindowPtr window) {
  EditorFrameRef w(window);
  return w.Height() - w.HeaderHeight() - NonContentHeight(window);
}

bool ScrollToSelectionMode(EditorWindowPtr window, bool redraw, bool nextSelected);

}  // namespace

void ScrollListToEvent(EditorWindowPtr window, Ptr32 event, int32_t pixelOffset, bool) {
  if (!IsEditorWindow(window)) return;
  const Ptr32 events = WindowEvents(window);
  const RowFilter filter = WindowRowFilter(window);
  if (!event) event = ScrollFirstSelected(events, filter, 0);
  // With nothing selected, or an event that belongs to another list, the scroll position stays as
  // it was.
  if (!event || !ListSpan(events).Holds(event)) return;
  // Can be negative, which is how an early row gets down to the offset: content row 1 at height 16
  // with offset 64 gives -48. The product is taken in 64 bits and clamped before it is stored.
  const int64_t y = int64_t{ScrollRowOf(events, event, filter)} * ListRowHeight(window) - pixelOffset;
  EditorWindowRef(window).SetScrollY(static_cast<int32_t>(std::clamp<int64_t>(y, INT32_MIN, INT32_MAX)));
}

void ScrollListToPosition(EditorWindowPtr window, int32_t position, int32_t pixelOffset, bool animate) {
  if (!IsEditorWindow(window)) return;
  // Added in 64 bits and capped, so a position near INT32_MAX doesn't wrap to a negative one.
  const int64_t at = std::min<int64_t>(int64_t{position} + 256, INT32_MAX);
  const int32_t rows = CountListRows(WindowEvents(window), static_cast<int32_t>(at), WindowRowFilter(window), 0, false);
  int64_t y = int64_t{rows + 1} * ListRowHeight(window) - pixelOffset;
  if (!animate) y = std::max<int64_t>(y, 0);
  EditorWindowRef(window).SetScrollY(static_cast<int32_t>(std::clamp<int64_t>(y, INT32_MIN, INT32_MAX)));
}

bool IsSelectionVisible(EditorWindowPtr window, bool nextSelected) {
  if (!IsEditorWindow(window)) return true;
  const Ptr32 events = WindowEvents(window);
  const RowFilter filter = WindowRowFilter(window);
  const int rh = ListRowHeight(window);
  const int32_t scroll = EditorWindowRef(window).ScrollY();
  // One less than scroll / rh, since the start line takes a row that the filter's count leaves
  // out. At scroll 160 and row height 16 the search starts at row 9, whose content y is exactly
  // 160.
  const int32_t fromRow = nextSelected ? std::max<int32_t>(0, scroll / rh - 1) : 0;
  const Ptr32 first = ScrollFirstSelected(events, filter, fromRow);
  // Nothing selected counts as visible, so the callers don't scroll for an empty selection.
  if (!first) return true;
  const int64_t y = int64_t{ScrollRowOf(events, first, filter)} * rh;
  // The whole row must fit: at scroll 160, visible height 200 and row height 16, y may lie from
  // 160 to 344.
  return y >= scroll && y <= int64_t{scroll} + ScrollVisibleHeight(window) - rh;
}

bool ScrollToSelection(EditorWindowPtr window, bool redraw) {
  return ScrollToSelectionMode(window, redraw, false);
}

bool ScrollToNextSelected(EditorWindowPtr window) { return ScrollToSelectionMode(window, false, true); }

namespace {

bool ScrollToSelectionMode(EditorWindowPtr window, bool redraw, bool nextSelected) {
  if (!IsEditorWindow(window)) return false;
  const uint16_t type = EditorWindowRef(window).Type();
  if (type != WT_EVENT_LIST && type != WT_TEMPO_LIST) return false;
  // False tells the caller that the position is unchanged, so EventListUpdatePass's reactions can
  // fall back to drawing just the rows.
  if (IsSelectionVisible(window, nextSelected)) return false;
  ScrollListToEvent(window, 0, ListFocusOffset(window), false);
  if (redraw) RedrawEventListWithFlags(window, kListRedrawAll);
  return true;
}

}  // namespace

void ScrollEventListToSelection(EditorWindowPtr window) {
  if (!IsEditorWindow(window) || EditorWindowRef(window).Type() != WT_EVENT_LIST) return;
  ScrollListToEvent(window, 0, ListFocusOffset(window), false);
}

namespace {

bool ScrollIsListWindow(EditorWindowPtr window) {
  if (!IsEditorWindow(window)) return false;
  const uint16_t type = EditorWindowRef(window).Type();
  return type == kScrollListContainer || type == WT_EVENT_LIST || type == WT_TEMPO_LIST;
}

// The list's height for the bars' range, as the content pass computes it,
// when no pass has computed it since it was cleared.
void ScrollEnsureExtent(EditorWindowPtr window) {
  EventListWindowRef w(window);
  if (w.CachedHeight() != 0) return;
  const int64_t rows = WindowListRows(window, WindowEvents(window), WindowRowFilter(window));
  // Two rows more than the list has, the start line among them: 100 rows at height 16 give 1632. A
  // non-zero cached height is taken as current, so whoever changes the rows has to clear it to 0.
  w.SetCachedHeight(static_cast<uint32_t>(std::min<int64_t>((rows + 2) * ListRowHeight(window), INT32_MAX)));
}

}  // namespace

void ScrollListTo(int32_t x, int32_t y, EditorWindowPtr window) {
  // Decided before the window is filled in, because 0, 0 with a window given is a real scroll to
  // the origin and not a refresh.
  const bool refresh = !window && x == 0 && y == 0;
  if (!window) window = CurrentEditorWindow();
  if (!ScrollIsListWindow(window)) return;
  EventListWindowRef w(window);
  if (refresh) {
    x = w.ScrollX();
    y = w.ScrollY();
  }
  // The height has to be there before the scroll bars set the position, as they hold it within the
  // list's limits.
  ScrollEnsureExtent(window);
  ForgetScrollRangeWindow();  // the limits of the list as it is now
  ScrollHorzTo(0, x, window);
  ScrollVertTo(0, y, window);
  if (refresh) RedrawEventListWithFlags(window, kListRedrawAll);
}

int32_t ScrollToSelectionCurrent() {
  const EditorWindowPtr window = CurrentEditorWindow();
  if (!IsEditorWindow(window)) return -2;
  const uint16_t type = EditorWindowRef(window).Type();
  if (type != WT_EVENT_LIST && type != WT_TEMPO_LIST) return -2;
  SongPtr song = CurrentSong();
  // The catch goes off even if the selection turns out to be in view and 0 is returned.
  if (IsSong(song) && SongHeaderRef(song).Playing() != 0) CatchOff(window);
  return ScrollToSelection(window, true) ? 1 : 0;
}

int32_t EventListPageKey(int32_t code) {
  const EditorWindowPtr window = CurrentEditorWindow();
  if (!ScrollIsListWindow(window) || code < 0 || code > 7) return -2;
  EventListWindowRef w(window);
  ScrollEnsureExtent(window);
  const int visibleH = ScrollVisibleHeight(window);
  const int visibleW = w.Width() - NonContentWidth(window);
  // Kept in 64 bits so that a page added near the 32-bit limits can't overflow; the sums are
  // clamped on the way into ScrollListTo.
  const int64_t x = w.ScrollX(), y = w.ScrollY();
  int64_t toX = x, toY = y;
  switch (code) {
    case 0: toY = y - visibleH; break;
    case 1: toY = y + visibleH; break;
    case 2: toX = x - visibleW; break;
    case 3: toX = x + visibleW; break;
    case 4: toY = INT32_MIN; break;  // the bar holds it at the list's first row
    case 5: toY = INT32_MAX; break;
    case 6: toX = 0; break;
    default: toX = INT32_MAX; break;
  }
  // Horizontal moves leave the catch on, since following the song position changes just the
  // vertical scroll.
  if (code == 0 || code == 1 || code == 4 || code == 5) CatchOff(window);
  ScrollListTo(static_cast<int32_t>(std::clamp<int64_t>(toX, INT32_MIN, INT32_MAX)),
               static_cast<int32_t>(std::clamp<int64_t>(toY, INT32_MIN, INT32_MAX)), window);
  return 0;
}

int HeldStep(int step, int mouseY, int buttonY, int buttonHeight) {
  if (buttonHeight <= 0) return step;
  // Division truncates toward zero, and the 1 makes the nearest band count as one row. For a
  // button at 100 of height 10 and step -1, a mouse at 75 gives -25 / 10 - 1 = -3; below it, with
  // step 1, a mouse at 125 gives 15 / 10 + 1 = 2.
  if (mouseY < buttonY) return std::min(step, (mouseY - buttonY) / buttonHeight - 1);
  if (mouseY >= buttonY + buttonHeight) return std::max(step, (mouseY - buttonY - buttonHeight) / buttonHeight + 1);
  return step;
}

int NextHeldStep(int current, int held) {
  // Slows down row by row in the same direction: current 4 with held 1 goes to 3, 2, 1. Growth and
  // a change of direction take effect at once, so 3 with held -1 becomes -1.
  if (current > held && current > 1 && held >= 0) return current - 1;
  if (current < held && current < -1 && held <= 0) return current + 1;
  return held;
}

void StepListOnce(EditorWindowPtr window, int step) {
  if (!IsEditorWindow(window)) return;
  EventListWindowRef w(window);
  const int rh = ListRowHeight(window);
  const int32_t focus = ListFocusOffset(window);
  const Ptr32 events = WindowEvents(window);
  const RowFilter filter = WindowRowFilter(window);
  const int32_t rows = WindowListRows(window, events, filter);
  // Within the list: the first row at the focus offset down to the last.
  const int64_t least = int64_t{rh} - focus;
  const int64_t most = int64_t{rows} * rh - focus;
  int64_t y = w.ScrollY();
  // The second modulo keeps the remainder non-negative for positions above the start. With row
  // height 16 and focus 64, y = 5 has remainder 5 and becomes 0.
  y -= ((y + focus) % rh + rh) % rh;  // aligned so a row lies at the focus offset
  y += int64_t{step} * rh;
  // An empty list has most below least, and std::clamp needs ordered bounds, hence the max.
  y = std::clamp<int64_t>(y, least, std::max(least, most));
  w.SetScrollY(static_cast<int32_t>(y));
  // Takes the start line off again: y = 96 with focus 64 and row height 16 is 160 / 16 - 1 = row
  // 9.
  const int32_t row = static_cast<int32_t>((y + focus) / rh) - 1;
  const Ptr32 event = WindowEventOfRow(window, events, row, filter);
  if (event) {
    ClickSelect(events, event, 0, true);
    PlaySelectedEvent(event, 0);
  }
  RedrawEventListWithFlags(window, kListRedrawAll);
}

void StepListWhileHeld(EditorWindowPtr window, int step, const StepButtonBox* button) {
  if (!IsEditorWindow(window)) return;
  CatchOff(window);
  UpdateScrollRanges(window);
  // The first step comes before the mouse is looked at, so a short click or a key press still
  // moves the list.
  StepListOnce(window, step);
  if (!button) return;
  int current = step;
  while (IsEditorWindow(window) && MouseButtons() != 0) {
    const uint32_t delay = (current == 1 || current == -1) ? kSingleStepRepeatTicks : kStepRepeatTicks;
    const uint32_t start = TickCount();
    bool waited = false;
    bool held = true;
    while (TickCount() - start < delay) {
      if (MouseButtons() == 0) {
        held = false;
        break;
      }
      waited = true;
      uperiodic();
    }
    // Tested again after waiting, since the window may be gone by then; a release during the delay
    // ends the loop without another step.
    if (!held || !IsEditorWindow(window)) break;
    // The held step is worked out from the original step, not from the current one, so the
    // distance doesn't add up from pass to pass.
    current = NextHeldStep(current, HeldStep(step, Input().mouseY, button->y, button->height));
    if (waited) {
      if (const Ptr32 events = WindowEvents(window)) DeselectAll(events);
    }
    StepListOnce(window, current);
  }
}

void StepListUp(EditorWindowPtr window) { StepListWhileHeld(window, -1); }
void StepListDown(EditorWindowPtr window) { StepListWhileHeld(window, 1); }

int32_t EventListStepKey(int32_t code) {
  const EditorWindowPtr window = CurrentEditorWindow();
  if (!IsEditorWindow(window) || EditorWindowRef(window).Type() != WT_EVENT_LIST) return -2;
  // The tempo list is turned away above, unlike in the page keys. An accepted code answers 0 even
  // when the list already stands at its limit.
  if (code == 0) StepListUp(window);
  else if (code == 1) StepListDown(window);
  else return -2;
  return 0;
}

}  // namespace orvandel
