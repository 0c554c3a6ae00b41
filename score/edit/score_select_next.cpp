/*
 * Moves a score window's selection by one event or by one stave. SelectNextObject first scans the
 * staff lines for the first and last selected events; stepping back starts from the first, every
 * other move from the last. It then looks for a target through the helpers and, if there is one,
 * plays it, selects it and records its position in the window state. The event helpers work on the
 * current staff, so SelectStaff must have made the right staff line current before they are
 * called.
 */
#include "score/edit/score_select_next.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "editors/event_list/event_list_editing.h"
#include "platform/editor_window_record.h"
#include "platform/handle_memory.h"
#include "score/edit/score_edit_commands.h"
#include "score/edit/score_selection.h"
#include "score/layout/current_staff.h"
#include "score/layout/score_window_data.h"
#include "score/layout/staff_line_record.h"
#include "score/model/score_window_record.h"
#include "score/window/score_window_core.h"
#include "song/event_cells.h"
#include "song/sequence_header.h"
#include "song/sequences.h"

namespace orvandel {

namespace {

constexpr uint8_t kStepSustainController = 64;

// A staff line index with one of its events; event 0 means nothing was found, and the staff index
// is then not used as a target.
struct StepFound {
  int staff = -1;
  Ptr32 event = 0;
};

// Filter for the forward step within a staff line: a 0x90 event counts only with a second data
// byte above 0, and a controller only if it is number 64.
bool IsStepScoreEvent(Ptr32 c) {
  const uint8_t kind = CellStatus(c) & 0xF0;
  const uint16_t data = CellData(c);
  if (kind == 0x70) return true;
  if (kind == 0x90) return Data2OfWord(data) > 0;
  return kind == 0xB0 && Data1OfWord(data) == kStepSustainController;
}

int32_t StepLineSequence(EditorWindowPtr window, int line) {
  ScoreWindowRef w(window);
  const Handle lines = w.StaffList();
  if (!lines || line < 0 || line >= w.StaffCount()) return -1;
  return StaffLineRef::At(HandleData(lines), line).Sequence();
}

// The index of the staff line linked after or before this one; callers take a negative result as
// the end of the chain.
int16_t StepLineLink(EditorWindowPtr window, int line, bool next) {
  ScoreWindowRef w(window);
  const Handle lines = w.StaffList();
  if (!lines || line < 0 || line >= w.StaffCount()) return -1;
  const StaffLineRef l = StaffLineRef::At(HandleData(lines), line);
  return next ? l.Next() : l.Previous();
}

// The first event of the current staff (0 when it has none).
Ptr32 FirstStepEvent() {
  const CurrentStaffState& s = CurrentStaff();
  if (!s.valid) return 0;
  const Ptr32 c = SkipContinuations(s.span, s.firstEvent);
  return IsListEnd(s.span, c) ? 0 : c;
}

// Walks forward through the whole staff, keeping the latest event seen, so an empty staff yields
// 0.
Ptr32 LastStepEvent() {
  const CurrentStaffState& s = CurrentStaff();
  Ptr32 last = 0;
  if (!s.valid) return 0;
  for (Ptr32 c = SkipContinuations(s.span, s.firstEvent); !IsListEnd(s.span, c); c = NextEvent(s.span, c)) last = c;
  return last;
}

// The window position of an event of the current staff; the staff's end
// for none.
int32_t StepWindowPosition(Ptr32 event) {
  const CurrentStaffState& s = CurrentStaff();
  if (!event) return s.end;
  // The sum is formed in 64 bits and then clamped: 2147483000 + 1000 would overflow 32 bits and
  // becomes 2147483647.
  return static_cast<int32_t>(std::clamp<int64_t>(int64_t{PositionOfWord(CellWord(event))} + s.eventToWindow,
                                                  INT32_MIN, INT32_MAX));
}

// The event in front of `event` in the current staff (continuation cells
// skipped), 0 at its first event.
Ptr32 StepEventBefore(Ptr32 event) {
  const CurrentStaffState& s = CurrentStaff();
  const Ptr32 first = FirstStepEvent();
  // Cells are compared by address, so an event at or before the first one has no predecessor.
  if (!first || !s.span.Holds(event) || event <= first) return 0;
  Ptr32 c = event;
  while (c > first) {
    // Goes back cell by cell, because an event may be followed by continuation cells that must not
    // be returned as events.
    c -= kEventCellSize;
    if (!IsContinuationWord(CellWord(c))) return c;
  }
  return IsContinuationWord(CellWord(c)) ? 0 : c;
}

// The event of the current staff nearest to a window position: the later
// neighbour only when it is strictly nearer.
Ptr32 NearestStepEvent(int32_t position) {
  const CurrentStaffState& s = CurrentStaff();
  Ptr32 before = 0, after = 0;
  for (Ptr32 c = SkipContinuations(s.span, s.firstEvent); !IsListEnd(s.span, c); c = NextEvent(s.span, c)) {
    // An event exactly at the position counts as before it. The break relies on the list being in
    // ascending position order.
    if (StepWindowPosition(c) <= position) {
      before = c;
    } else {
      after = c;
      break;
    }
  }
  if (!before) return after;
  if (!after) return before;
  const int64_t behind = int64_t{position} - StepWindowPosition(before);
  const int64_t ahead = int64_t{StepWindowPosition(after)} - position;
  // With events at 90 and 110, position 100 gives 10 against 10 and keeps 90; with the later one
  // at 105, 5 is less than 10 and 105 wins.
  return ahead < behind ? after : before;
}

}  // namespace

int SelectNextObject(int direction) {
  if (direction < kSelectNextEvent || direction > kSelectPreviousStaff) return 0;
  const EditorWindowPtr window = EditScoreWindow();
  if (!window || PrepareScoreWindow(window, false) < 0) return 0;
  const int32_t own = EditorWindowRef(window).Sequence();
  const int count = std::max<int>(ScoreWindowRef(window).StaffCount(), 0);
  // 1. The first and the last selected event, and the last staff looked at.
  StepFound firstSelected, lastSelected;
  int lastStaff = -1;
  std::vector<int32_t> seen;
  for (int i = 0; i < count; ++i) {
    const int32_t sequence = StepLineSequence(window, i);
    // Several staff lines can show one sequence; only its first line is scanned, so its events are
    // not visited twice.
    if (sequence < 0 || std::find(seen.begin(), seen.end(), sequence) != seen.end()) continue;
    seen.push_back(sequence);
    // The window's own sequence always takes part, others only while launch-selected.
    if (sequence != own && !IsSeqLaunchSelected(sequence)) continue;
    if (SelectStaff(i) < 0 || !CurrentStaff().valid) continue;
    lastStaff = i;
    const CurrentStaffState& s = CurrentStaff();
    for (Ptr32 c = SkipContinuations(s.span, s.firstEvent); !IsListEnd(s.span, c); c = NextEvent(s.span, c)) {
      if (!IsCellSelected(c)) continue;
      // First and last follow staff line order and then list order, not time across staves.
      if (!firstSelected.event) firstSelected = {i, c};
      lastSelected = {i, c};
    }
  }
  const bool stepping = direction == kSelectNextEvent || direction == kSelectPreviousEvent;
  // Event steps need a selected event to start from; stave moves can do without and fall back to
  // the last staff scanned.
  if ((stepping && !firstSelected.event) || lastStaff < 0) return 0;
  // 2. The reference event and position.
  StepFound reference = direction == kSelectPreviousEvent ? firstSelected : lastSelected;
  if (!reference.event) {
    if (SelectStaff(lastStaff) < 0) return 0;
    // On an empty staff the event is 0, and the reference position becomes that staff's end.
    reference = {lastStaff, FirstStepEvent()};
  }
  // The scan may have left another staff current, and the position below is computed with the
  // current staff's offset.
  if (SelectStaff(reference.staff) < 0) return 0;
  const int32_t position = StepWindowPosition(reference.event);
  StepFound target;
  switch (direction) {
    case kSelectPreviousEvent: {
      // 3.
      if (Ptr32 before = StepEventBefore(reference.event)) {
        target = {reference.staff, before};
        break;
      }
      const int previous = StepLineLink(window, reference.staff, false);
      if (previous >= 0 && SelectStaff(previous) >= 0) target = {previous, LastStepEvent()};
      break;
    }
    case kSelectNextEvent: {
      // 5.
      const CurrentStaffState& s = CurrentStaff();
      for (Ptr32 c = NextEvent(s.span, reference.event); !IsListEnd(s.span, c); c = NextEvent(s.span, c)) {
        if (IsStepScoreEvent(c)) {
          target = {reference.staff, c};
          break;
        }
      }
      if (target.event) break;
      const int next = StepLineLink(window, reference.staff, true);
      if (next >= 0 && SelectStaff(next) >= 0) target = {next, FirstStepEvent()};
      break;
    }
    default: {
      // 4. Line by line down or up to the first voice of a stave whose time
      // range holds the reference position.
      const int step = direction == kSelectNextStaff ? 1 : -1;
      // The search stops at the first or last staff line without wrapping round.
      for (int k = reference.staff + step; k >= 0 && k < count; k += step) {
        if (SelectStaff(k) < 0 || !CurrentStaff().valid) continue;
        const CurrentStaffState& s = CurrentStaff();
        // The range is half open: with a line from 3840 to 7680, position 7680 belongs to the line
        // that starts there.
        if ((s.barLineMode & 4) != 0 || position < s.start || position >= s.end) continue;
        // An empty stave still becomes current and its sequence is remembered, but the selection
        // is cleared and the result is 0 because no event was selected.
        if (!FirstStepEvent()) {
          DeselectAllInScore(window, false);
          SelectStaff(k);
          if (ScoreWindowState* state = ScoreWindowStateOf(window)) state->rememberedSequence = s.sequence;
          return 0;
        }
        target = {k, NearestStepEvent(position)};
        break;
      }
      break;
    }
  }
  if (!target.event) {
    // The search may have changed the current staff, so the reference staff is put back; the
    // selection stays as it was.
    SelectStaff(reference.staff);
    return 0;
  }
  // 6.
  if (SelectStaff(target.staff) < 0) return 0;
  // Sequence and position are copied while the target staff is current, so they don't depend on
  // what the play and select calls do to it. An absoluteStart of 7680 and an event at 960 give
  // 8640.
  const int32_t sequence = CurrentStaff().sequence;
  const int32_t absolute = CurrentStaff().absoluteStart + PositionOfWord(CellWord(target.event));
  PlaySequenceEvent(target.event, sequence, 0);
  SelectScoreObjectEx(target.staff, target.event, true, true);
  if (ScoreWindowState* state = ScoreWindowStateOf(window)) {
    state->positionToShow = absolute;
    state->rememberedSequence = sequence;
  }
  return 1;
}

}  // namespace orvandel
