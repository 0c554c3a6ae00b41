/*
 * Changes the selection bits of events and announces the result in notices that can name up to two
 * changed events. An operation creates a ChangeCounter, which clears the shared pair firstChanged
 * and secondChanged, then walks the list with ForEachEvent and sends its changes through
 * SetSelection. The pair describes the latest operation only, so a notice has to be posted, or the
 * pair saved, before the next operation starts. The commands and window functions at the end work
 * on the sequence the current window shows and do nothing when there is none, apart from score
 * windows, which a hook serves.
 */
#include "song/event_selection.h"

#include "host/mem/bytes.h"
#include "platform/current_editor_window.h"
#include "platform/editor_window_record.h"
#include "platform/modifier_keys.h"
#include "platform/window_types.h"
#include "song/change_notices.h"
#include "song/change_queue.h"
#include "song/editor_hooks.h"
#include "song/event_cells.h"
#include "song/event_search.h"
#include "song/launches.h"
#include "song/sequences.h"

namespace orvandel {
namespace {

// Addresses of cells, not copies: they name the right events only until cells of the list move.
Ptr32 firstChanged = 0;
Ptr32 secondChanged = 0;

// Counts changed events the way every selection operation does: the first
// two are remembered, from the third on neither is, and counting stops at 6.
class ChangeCounter {
 public:
  // Creating a counter wipes the pair even if nothing changes afterwards, so a caller still
  // needing the previous pair must save it first.
  ChangeCounter() { ResetSelectionMemory(); }
  void Changed(Ptr32 event) {
    // A result of 6 means six or more; callers can tell none, one, two or many apart, but not the
    // full number of changes.
    if (count_ >= 6) return;
    if (count_ == 0) firstChanged = event;
    if (count_ == 1) secondChanged = event;
    if (count_ == 2) firstChanged = secondChanged = 0;
    ++count_;
  }
  int count() const { return count_; }

 private:
  int count_ = 0;
};

// Sets an event's selection bit and tells the counter when it changed.
void SetSelection(Ptr32 c, bool selected, ChangeCounter& counter) {
  // Events already in the wanted state are not counted: selecting all of a list with one
  // unselected event gives 1 and remembers just that event.
  if (IsCellSelected(c) == selected) return;
  SetCellSelected(c, selected);
  counter.Changed(c);
}

template <class F>
void ForEachEvent(Ptr32 list, F f) {
  if (!list) return;
  CellSpan span = ListSpan(list);
  // The span is taken once before the loop, so `f` may change selection bits but must not insert,
  // remove or move events.
  for (Ptr32 c = SkipContinuations(span, list); !IsListEnd(span, c); c = NextEvent(span, c)) f(c);
}

int SetAll(Ptr32 list, bool selected) {
  ChangeCounter counter;
  ForEachEvent(list, [&](Ptr32 c) { SetSelection(c, selected, counter); });
  return counter.count();
}

uint32_t Window() { return CurrentEditorWindow(); }
int32_t WindowSequence() { return WindowShownSequence(CurrentEditorWindow()); }

void PostSelection(Ptr32 first, Ptr32 second) {
  PostNoticeWithEvents(CN_SELECTION, Window(), WindowSequence(), first, second);
}

}  // namespace

Ptr32 FirstChanged() { return firstChanged; }
Ptr32 SecondChanged() { return secondChanged; }
void ResetSelectionMemory() { firstChanged = secondChanged = 0; }

int DeselectAll(Ptr32 list) { return SetAll(list, false); }
int SelectAll(Ptr32 list) { return SetAll(list, true); }

int ToggleAll(Ptr32 list) {
  ChangeCounter counter;
  ForEachEvent(list, [&](Ptr32 c) { SetSelection(c, !IsCellSelected(c), counter); });
  return counter.count();
}

void ToggleSelected(Ptr32 event) {
  if (!event || !host::InSpace(event, kEventCellSize)) return;
  ChangeCounter counter;
  SetSelection(event, !IsCellSelected(event), counter);
}

int ClickSelect(Ptr32 list, Ptr32 event, int modifiers, bool force) {
  ChangeCounter counter;
  if (!event || !ListSpan(list).Holds(event)) return 0;
  // Shift without Ctrl toggles this one event and leaves the rest of the selection as it is.
  if ((modifiers & kModShift) && !(modifiers & kModCtrl)) {
    SetSelection(event, !IsCellSelected(event), counter);
    return counter.count();
  }
  // Clicking an event that is already selected keeps a multiple selection whole; `force` reduces
  // it to this event.
  if (IsCellSelected(event) && !force) return 0;
  // `event` must be a first cell, since the walk visits first cells only and compares addresses.
  ForEachEvent(list, [&](Ptr32 c) { SetSelection(c, c == event, counter); });
  return counter.count();
}

int ClickSelectInWindow(Ptr32 event, int modifiers) {
  int32_t sequence = WindowSequence();
  if (sequence < 0) return 0;
  int count = ClickSelect(SeqEvents(sequence), event, modifiers, false);
  PostSelectionNotice(count);
  return count;
}

int ClickSelectMode(Ptr32 event) { return ClickSelectInWindow(event, CurrentModifiers()); }

int ClickSelectExtend(Ptr32 event, int modifiers, bool extend) {
  // The list the current window shows: its sequence's, or the tempo,
  // cycle or object list.
  Ptr32 list = WindowSequence() >= 0 ? CurWindowEvents() : 0;
  int count = 0;
  if (modifiers == kModCtrl && event && extend && list) {
    ChangeCounter counter;
    Ptr32 anchor = FindSelected(list, -1);
    // Within a list, addresses rise in list order, so comparing them orders the events. The anchor
    // is the first selected event: with the 5th and 9th selected, a click on the 7th adds the 5th
    // to the 7th and keeps the 9th. Without an anchor only the clicked event is added.
    Ptr32 from = anchor && anchor < event ? anchor : event;
    Ptr32 to = anchor && anchor > event ? anchor : event;
    ForEachEvent(list, [&](Ptr32 c) {
      if (c >= from && c <= to) SetSelection(c, true, counter);
    });
    count = counter.count();
  } else if (list) {
    count = ClickSelect(list, event, modifiers, false);
  }
  PostSelection(firstChanged, secondChanged);
  return count;
}

int32_t SelectRange(int32_t sequence, int32_t from, int32_t to, int32_t track, int mode, bool notify) {
  Ptr32 list = SeqEvents(sequence);
  SongPtr song = CurrentSong();
  int32_t origin = IsSong(song) ? SongHeaderRef(song).StartOffset() : kDefaultStartOffset;
  ChangeCounter counter;
  int32_t selected = 0;
  ForEachEvent(list, [&](Ptr32 c) {
    uint8_t status = CellStatus(c);
    int32_t position = PositionOfWord(CellWord(c));
    bool match;
    if ((status & 0xF0) == kStatusLaunch) {
      // Shifts the Launch so that one placed at the song's start offset begins at kPositionBar1,
      // the scale `from` and `to` use for Launches; 64 bits keep the sums from overflowing.
      int64_t start = int64_t{position} + kPositionBar1 - origin;
      int64_t end = start + GetEventLength(c);
      // A Launch matches when it overlaps the range, both ends open: for 1000 to 2000, one lasting
      // from 500 to 1000 stays out, one ending at 1001 is in. Other events match by their position
      // alone.
      match = start < to && end > from;
      // The stored track word is the negated track number: track 3 gives ~2, which is -3. Track 0
      // stands for all tracks.
      if (track != 0) match = match && CountEventCells(c) >= 3 && LaunchRef(c).TrackWord() == ~(track - 1);
    } else {
      match = track == 0 && position >= from && position < to;
    }
    // With bit 4 the matching events are toggled and the others left alone; without it the
    // selection becomes exactly the range.
    if (mode & 4) {
      if (match) SetSelection(c, !IsCellSelected(c), counter);
    } else {
      SetSelection(c, match, counter);
    }
    // Tested after the change, so a matching event that was just toggled off is not counted.
    if (match && IsCellSelected(c)) ++selected;
  });
  if (notify) PostSelectionNotice(counter.count());
  return selected;
}

int32_t DeselectRange(Ptr32 list, uint32_t from, uint32_t to) {
  if (to > 0x7F000000u) to = 0x7F000000u;
  int32_t count = 0;
  ChangeCounter counter;
  ForEachEvent(list, [&](Ptr32 c) {
    uint32_t word = CellWord(c);
    if (word >= from && word < to && IsCellSelected(c)) {
      SetSelection(c, false, counter);
      // Counted separately because the counter stops at 6 and this result is the full number.
      ++count;
    }
  });
  return count;
}

int32_t SelectByChannel(int32_t sequence, int mode, int value) {
  ChangeCounter counter;
  int32_t count = 0;
  ForEachEvent(SeqEvents(sequence), [&](Ptr32 c) {
    uint8_t status = CellStatus(c);
    bool match = false;
    if (mode == 0) {
      // Takes channel messages of one channel: value 2 matches 0x92 as well as 0xB2. In a mode
      // other than 0 and 1 nothing matches and the whole list is deselected.
      match = status >= 0x80 && status <= 0xEF && (status & 0x0F) == (value & 0x0F);
    } else if (mode == 1) {
      match = (status & 0xF0) == 0x90 && Data1OfWord(CellData(c)) == (value & 0x7F);
    }
    SetSelection(c, match, counter);
    if (match) ++count;
  });
  return count;
}

bool SelectNeighbourLaunch(int16_t trackWord, int32_t folder, int direction) {
  Ptr32 list = SeqEvents(folder);
  Ptr32 selected = FindSelectedLaunchOnTrack(list, trackWord);
  Ptr32 target = 0;
  if (direction == 1) {
    if (selected) {
      CellSpan span = ListSpan(list);
      target = FindLaunchOnTrack(NextEvent(span, selected), trackWord);
    } else {
      target = FindLaunchOnTrack(list, trackWord);
    }
  } else {
    // The last Launch of the track before the selected one (or the last of
    // the track when none is selected).
    for (Ptr32 c = FindLaunchOnTrack(list, trackWord); c && (!selected || c < selected);) {
      // Keeps the latest hit until the walk reaches the selected Launch: with A, B and C on the
      // track and C selected, the target ends as B. If A is selected, the loop never runs and the
      // function answers false.
      target = c;
      CellSpan span = ListSpan(c);
      c = FindLaunchOnTrack(NextEvent(span, c), trackWord);
    }
  }
  if (!target) return false;
  // Forced, because the target may already be part of a multiple selection and should then become
  // the only one.
  int count = ClickSelect(list, target, CurrentModifiers(), true);
  if (count > 0) PostNoticeWithEvents(CN_SELECTION, Window(), folder, firstChanged, secondChanged);
  return true;
}

void SelectSeqLaunch(int32_t sequence, int mode) {
  // Needed for the path where the Launch is already unselected: no counter is created there, and
  // the notice would otherwise name events of an earlier operation.
  ResetSelectionMemory();
  Ptr32 launch = FindSeqLaunch(sequence);
  int32_t parent = FoundLaunchParent();
  if (!launch || parent < 0) return;
  Ptr32 list = SeqEvents(parent);
  if (mode & 1) {
    // Bit 1 asks for selection; bit 2 makes an already selected Launch the sole selection and
    // posts the notice again.
    if (IsCellSelected(launch) && !(mode & 2)) return;
    ClickSelect(list, launch, 0, true);
  } else if (IsCellSelected(launch)) {
    DeselectAll(list);
  }
  PostNoticeWithEvents(CN_EVENT_SELECTION, Window(), parent, firstChanged, secondChanged);
  // The flag is set just for this uperiodic call, so code run from it can tell that the selection
  // came from here.
  SetSelectingSeqLaunch(true);
  uperiodic();
  SetSelectingSeqLaunch(false);
}

namespace {

void SelectionCommand(int (*operation)(Ptr32), bool deselectHidden) {
  int32_t sequence = WindowSequence();
  if (sequence < 0) return;
  int count = operation(SeqEvents(sequence));
  // Saved before the hook runs, since any selection operation inside it would clear the pair.
  Ptr32 first = firstChanged;
  if (deselectHidden && EditorHooksTable().deselectShownEvents() != 0) {
    // The hidden kinds were deselected again: the selection is no longer
    // the one counted, so no single event is named.
    count = 3;
  }
  PostSelection(count == 1 ? first : 0, 0);
}

}  // namespace

// A score window selects over every sequence it shows.
bool ScoreWindowSelects(int mode) {
  const uint32_t window = Window();
  return window && EditorWindowType(window) == WT_SCORE && EditorHooksTable().scoreSelectAll(mode);
}

void SelectAllCommand() {
  if (ScoreWindowSelects(0)) return;
  SelectionCommand(&SelectAll, true);
}
void DeselectAllCommand() {
  if (ScoreWindowSelects(1)) return;
  SelectionCommand(&DeselectAll, false);
}
void ToggleSelectionCommand() { SelectionCommand(&ToggleAll, true); }

int DeselectSeq(int32_t sequence, bool notify) {
  int count = DeselectAll(SeqEvents(sequence));
  // Posted even when nothing changed, and without naming an event.
  if (notify) PostNoticeWithEvents(CN_SELECTION, Window(), sequence, 0, 0);
  return count;
}

int SelectAllOfSeq(int32_t sequence) { return SelectAll(SeqEvents(sequence)); }

void PostSelectionNotice(int count) {
  if (count <= 0) return;
  if (count <= 2) {
    PostSelection(firstChanged, secondChanged);
    return;
  }
  // From three changes on the pair is empty, so a notice without events goes out first, followed
  // by one naming the first event still selected, if there is one.
  PostSelection(0, 0);
  int32_t sequence = WindowSequence();
  if (sequence < 0) return;
  Ptr32 selected = FindSelected(SeqEvents(sequence), -1);
  if (selected) PostSelection(selected, 0);
}

}  // namespace orvandel
