/*
 * Keeps the selection marks that live in the song's own cells and tells the other windows about
 * them through a small batch of notices. An operation starts a batch with ResetSelectionNotices,
 * changes marks list by list while a Changes object counts them, and hands each list's result to
 * PostSelectionNotice. Clicks address one staff or list directly, whereas the band and the
 * nearest-note search run a drawing pass whose sink reports objects back. These paths share
 * file-level state and the current staff, so passes must not be nested and a switched staff has to
 * be put back where the caller relies on it. Selections in a sequence are then carried up to the
 * launches of the folders above it.
 */
#include "score/edit/score_selection.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "editors/common/catch_switch.h"
#include "editors/common/toolbox.h"
#include "editors/common/zoom.h"
#include "forms/editor_frame.h"
#include "forms/mouse_input.h"
#include "forms/walk_context.h"
#include "host/mem/address_space.h"
#include "platform/editor_windows.h"
#include "platform/handle_memory.h"
#include "platform/song_pointers.h"
#include "platform/window_types.h"
#include "score/draw/drawing_pass.h"
#include "score/edit/score_band_tracking.h"
#include "score/edit/score_edit_commands.h"
#include "score/layout/current_staff.h"
#include "score/layout/score_window_data.h"
#include "score/layout/staff_line_record.h"
#include "score/model/score_window_record.h"
#include "score/window/score_draw_pass.h"
#include "song/change_notices.h"
#include "song/change_queue.h"
#include "song/edit_lock.h"
#include "song/event_edit.h"
#include "song/event_search.h"
#include "song/sequence_header.h"
#include "song/sequences.h"
#include "song/song_header.h"

namespace orvandel {

namespace {

// Capacity of the stack arrays given to ShownSequences, which stops quietly when they are full, so
// further sequences are left out of the operation.
constexpr int kMaxShown = 256;
constexpr int kNoticesBeforeOverflow = 4;
// Bounds the walk forward over a note's cells and the search back from a cell, and sizes the array
// in DeleteSelectedScoreEvents. That array relies on ForEachAttribute making no more calls than
// this.
constexpr int kMaxAttributeCells = 64;
constexpr uint8_t kSustainController = 64;

SelectionNoticeState g_notices;

// `best` is an exclusive limit: a candidate must score below it to be taken, so its starting value
// also sets how far away a note may be.
struct NearestState {
  int x = 0, y = 0;
  int best = 0;
  bool active = false;
  NearestNote found;
};
NearestState g_nearest;

// Two lifetimes share this record. The sequence, first, second, toggled and inside belong to the
// staff being walked and are cleared by each flush; total, next and shared last for the whole
// band.
struct BandState {
  host::RECT rect{};
  int32_t sequence = -1;
  uint32_t first = 0, second = 0;
  int toggled = 0;
  int total = 0;
  bool inside = false;
  NoticeCode next = CN_SELECTION;
  // Objects of lists every staff draws (the signature sequence, the global
  // texts) toggle once per band, however many staves show them.
  std::vector<Ptr32> shared;
};
BandState g_band;
EditorWindowPtr g_bandWindow = 0;  // the window a band is dragged over

// Counts changed events: the first two are kept, from the third on none.
class Changes {
 public:
  void Changed(Ptr32 event) {
    if (count_ == 0) first_ = event;
    if (count_ == 1) second_ = event;
    if (count_ == 2) first_ = second_ = 0;
    ++count_;
  }
  int count() const { return count_; }
  uint32_t first() const { return first_; }
  uint32_t second() const { return second_; }

 private:
  int count_ = 0;
  uint32_t first_ = 0, second_ = 0;
};

EditorWindowPtr ScoreWindow() { return CurrentScoreWindow(); }

bool IsNoteCell(uint32_t word) { return !IsContinuationWord(word) && (StatusOfWord(word) & 0xF0) == 0x90; }

// Calls f(cell) for each attribute cell of the note at `note`.
template <class F>
void ForEachAttribute(const CellSpan& span, Ptr32 note, F f) {
  if (!IsNoteCell(CellWord(note))) return;
  // Cells are 6 bytes long, so a note at 100 has its length cell at 106 and its first attribute
  // cell at 112. The loop ends at the first cell that is no continuation, at the span's end or at
  // the limit.
  Ptr32 c = note + 12;  // behind the length cell
  for (int i = 0; i < kMaxAttributeCells && span.Holds(c) && IsContinuationWord(CellWord(c)); ++i, c += 6) f(c);
}

// The step to the next event is taken after f returns, from the same cell. So f may change marks
// and data but must leave a cell that NextEvent can step from, and must not move the list. An
// empty list makes no call.
template <class F>
void ForEachEvent(Ptr32 list, F f) {
  if (!list) return;
  const CellSpan span = ListSpan(list);
  for (Ptr32 c = SkipContinuations(span, list); !IsListEnd(span, c); c = NextEvent(span, c)) f(span, c);
}

// Deselects every event and attribute cell of a list.
void DeselectList(Ptr32 list, Changes& changes) {
  // A note counts as one change however many of its attribute cells were cleared with it, so the
  // notice names events and not cells.
  ForEachEvent(list, [&](const CellSpan& span, Ptr32 c) {
    bool changed = false;
    if (IsCellSelected(c)) {
      SetCellSelected(c, false);
      changed = true;
    }
    ForEachAttribute(span, c, [&](Ptr32 a) {
      if (!IsAttributeSelected(a)) return;
      SetAttributeSelected(a, false);
      changed = true;
    });
    if (changed) changes.Changed(c);
  });
}

Ptr32 SignatureList() {
  // The current staff's own list goes first, so the answer can change after SelectStaff; the
  // song's list is used when the staff has none.
  if (CurrentStaff().signatureFirst) return CurrentStaff().signatureFirst;
  SongPtr song = CurrentSong();
  return song ? ListItemEvents(song, kSignatureList, 0) : 0;
}
Ptr32 GlobalTextList() {
  SongPtr song = CurrentSong();
  return song ? ListItemEvents(song, kGlobalObjectList, kGlobalTextItem) : 0;
}

// Channel bits are masked off before the test. A controller event passes with first data byte 64
// and fails with, say, 7.
bool IsScoreEvent(Ptr32 c) {
  const uint8_t kind = CellStatus(c) & 0xF0;
  if (kind == 0x70 || kind == 0x90) return true;
  return kind == 0xB0 && Data1OfWord(CellData(c)) == kSustainController;
}

// The band pass's sink: every object whose box met the band.
class BandSink : public ScoreWalkSink {
 public:
  void Region(SpecItem*, int, int, int, int, DataPtr) override {}
  // The pass reports objects staff by staff. When the sequence changes, the finished staff's
  // toggles are posted before the new sequence is noted, since the flush sets the sequence to -1.
  // Neighbouring staves of one sequence stay in one batch.
  void InsideBand(DataPtr data) override {
    const int32_t sequence = CurrentStaff().sequence;
    if (sequence != g_band.sequence) {
      FlushStaffSelectionNotices();
      NoteStaffSequence(sequence);
    }
    const Ptr32 object = data ? host::ToAddr32(data) : 0;
    ToggleBandObject(object);
  }
  static void ToggleBandObject(Ptr32 object) {
    if (!object) {
      g_band.inside = true;
      return;
    }
    const CurrentStaffState& s = CurrentStaff();
    // An object outside the staff's span comes from a shared list. Without this memory, two staves
    // showing the same text would toggle it twice and leave it as it was.
    if (!s.span.Holds(object)) {
      if (std::find(g_band.shared.begin(), g_band.shared.end(), object) != g_band.shared.end()) return;
      g_band.shared.push_back(object);
    }
    // Attribute cells are themselves continuation cells, so they must be recognised before the
    // test below turns continuation cells away.
    if (s.firstEvent && IsAttributeCell(s.span, object)) {
      SetAttributeSelected(object, !IsAttributeSelected(object));
    } else if (IsContinuationWord(CellWord(object))) {
      return;  // a cell inside an event is no object
    } else {
      SetCellSelected(object, !IsCellSelected(object));
    }
    g_band.inside = true;
    ++g_band.total;
    // The counter is raised after these two tests, so 0 means the first toggled object of the
    // staff and 1 the second. Later ones are only counted.
    if (g_band.toggled == 0) g_band.first = object;
    if (g_band.toggled == 1) g_band.second = object;
    ++g_band.toggled;
  }
};

class NearestSink : public ScoreWalkSink {
 public:
  void Region(SpecItem*, int, int, int, int, DataPtr) override {}
  void NearestCandidate(DataPtr data, int x, int y, int w, int h) override {
    if (!data) return;
    const Ptr32 note = host::ToAddr32(data);
    if (!IsNoteCell(CellWord(note))) return;
    // The search measures to the head's centre: a head at x 40 with width 10 is offered at 45.
    OfferNoteToNearest(x + w / 2, y + h / 2, note, w);
  }
};

int32_t ShownSequenceOf(EditorWindowPtr window) { return IsEditorWindow(window) ? EditorWindowRef(window).Sequence() : -1; }

}  // namespace

// ---- Marks ----

Ptr32 NoteOfAttributeCell(const CellSpan& span, Ptr32 cell) {
  if (!span.Holds(cell) || !IsContinuationWord(CellWord(cell))) return 0;
  Ptr32 c = cell;
  for (int i = 0; i <= kMaxAttributeCells + 1 && c >= span.begin + 6; ++i) {
    c -= 6;
    if (!IsContinuationWord(CellWord(c))) {
      // The cell must lie behind the note's length cell.
      return IsNoteCell(CellWord(c)) && cell >= c + 12 ? c : 0;
    }
  }
  return 0;
}

bool IsAttributeCell(const CellSpan& span, Ptr32 cell) { return NoteOfAttributeCell(span, cell) != 0; }

bool IsAttributeSelected(Ptr32 cell) { return (CellWord(cell) & kAttributeSelectedBit) != 0; }

void SetAttributeSelected(Ptr32 cell, bool selected) {
  const uint32_t word = CellWord(cell);
  SetCellWord(cell, selected ? word | kAttributeSelectedBit : word & ~kAttributeSelectedBit);
}

// An attribute cell also counts as selected through its note. A length cell is neither an
// attribute nor an event, so it answers false.
bool IsScoreObjectSelected(const CellSpan& span, Ptr32 object) {
  if (!object) return false;
  if (Ptr32 note = NoteOfAttributeCell(span, object)) return IsAttributeSelected(object) || IsCellSelected(note);
  return !IsContinuationWord(CellWord(object)) && IsCellSelected(object);
}

// ---- Notice batching ----

void ResetSelectionNotices() {
  g_notices = SelectionNoticeState{};
  g_notices.fillIndex = FillIndex();
  g_notices.queueEpoch = ChangeQueueEpoch();
}

const SelectionNoticeState& SelectionNotices() { return g_notices; }

void PostSelectionNotice(NoticeCode code, int32_t sequence, uint32_t first, uint32_t second) {
  if (g_notices.overflow) return;
  // Counted before the comparison: calls 1 to 4 pass, and call 5 takes the overflow path even with
  // room in the queue. Once overflow is set, further calls return at the top until the next reset.
  ++g_notices.count;
  const uint32_t window = ScoreWindow();
  if (g_notices.count <= kNoticesBeforeOverflow && !ChangeQueueNearlyFull()) {
    PostNoticeWithEvents(code, window, sequence, first, second);
    return;
  }
  // Too many: the operation's own notices give way to one for the window.
  // They can be dropped only while they still lie where they were posted.
  if (ChangeQueueEpoch() == g_notices.queueEpoch && FillIndex() >= g_notices.fillIndex)
    SetFillIndex(g_notices.fillIndex);
  // The window-wide notice keeps the code of the call that overflowed but names no sequence and no
  // events.
  PostNoticeWithEvents(code, window, kNoSequence, 0, 0);
  g_notices.overflow = true;
}

// ---- Nearest note ----

void BeginNearestNote(int x, int y, int mode) {
  g_nearest = NearestState{};
  g_nearest.x = x;
  g_nearest.y = y;
  g_nearest.active = mode >= 1 && mode <= 3;
  // Mode 1 accepts only a score of 0, a point on the head itself. Modes 2 and 3 accept scores up
  // to 999, within the reach limits of OfferNoteToNearest. Other modes leave the search inactive.
  g_nearest.best = mode == 1 ? 1 : 1000;
}

NearestNote NearestNoteFound() { return g_nearest.found; }

void OfferNoteToNearest(int x, int y, Ptr32 note, int headWidth) {
  if (!g_nearest.active || !note) return;
  const int space = std::max(1, ScoreDraw().space);
  const int width = std::max(1, headWidth);
  int dx = std::abs(x - g_nearest.x);
  int dy = std::abs(y - g_nearest.y);
  // Within half a head width, or half a staff space, a distance counts as zero. With width 10 and
  // space 8, a point 4 across and 3 down scores 0.
  if (2 * dx < width) dx = 0;
  if (2 * dy < space) dy = 0;
  if (dx > 3 * width || dy > 16 * space) return;
  // Sideways distance weighs double. With width 10 and space 8, a point 12 across and 10 down
  // scores 10 + 24 = 34, and nothing beyond 30 across or 128 down gets this far. On a tie the note
  // offered first stays.
  const int score = dy + 2 * dx;
  if (score >= g_nearest.best) return;
  g_nearest.best = score;
  g_nearest.found = NearestNote{note, ScoreDraw().currentLine, score};
}

Ptr32 FindNearestNote(EditorWindowPtr window, int x, int y, int mode) {
  BeginNearestNote(x, y, mode);
  if (!g_nearest.active) return 0;
  NearestSink sink;
  ScoreDrawPassIn(window, kPassNearest, &sink);
  // Turned off once the pass is over, so heads offered by later drawing cannot change the result.
  g_nearest.active = false;
  if (!g_nearest.found.note) return 0;
  // The current staff moves only on a hit; a failed search leaves it where the pass left it.
  SelectStaff(g_nearest.found.staff);
  return g_nearest.found.note;
}

// ---- Rubber band ----

bool RubberBandTest(Ptr32 object, int x, int y, int w, int h) {
  const host::RECT& b = g_band.rect;
  // Touching counts: a box at x 10 with width 5 meets a band whose left edge is 15 and misses one
  // at 16. The rectangle must be ordered, left to right and top to bottom.
  if (x > b.right || y > b.bottom || x + w < b.left || y + h < b.top) return false;
  BandSink::ToggleBandObject(object);
  return true;
}

void BeginRubberBandNotices() {
  // The rectangle is set before this call, so it is carried over the reset. Everything else starts
  // afresh, with sequence -1, so the first flush posts nothing.
  const host::RECT rect = g_band.rect;
  g_band = BandState{};
  g_band.rect = rect;
}

void NoteStaffSequence(int32_t sequence) { g_band.sequence = sequence; }

void FlushStaffSelectionNotices() {
  if (g_band.sequence >= 0) {
    if (g_band.toggled > 0) {
      const bool many = g_band.toggled > 2;
      // Two toggled objects are both named; with three or more, both values are 0 and the notice
      // stands for the sequence as a whole.
      PostSelectionNotice(g_band.next, g_band.sequence, many ? 0 : g_band.first, many ? 0 : g_band.second);
      // The first sequence that changed is announced as CN_SELECTION and those after it as
      // CN_EVENT_SELECTION.
      g_band.next = CN_EVENT_SELECTION;
    }
    // Marking, not exclusive: a band over several sequences of a folder
    // leaves the launch of each of them marked.
    if (g_band.inside && g_band.sequence > 0)
      PropagateSelectionUp(g_band.sequence, ShownSequenceOf(ScoreWindow()), false, 1);
  }
  // Only the staff's part is cleared. The total, the next code and the shared objects must survive
  // until the band ends, or shared objects would toggle again on the next staff.
  g_band.sequence = -1;
  g_band.first = g_band.second = 0;
  g_band.toggled = 0;
  g_band.inside = false;
}

void FinishRubberBandNotices() { FlushStaffSelectionNotices(); }

// Does not reset the notice batch itself; RubberBandSelect does so earlier, so that notices of the
// deselection and of the band are limited together.
int SelectInBand(EditorWindowPtr window, const host::RECT& band) {
  g_band.rect = band;
  BeginRubberBandNotices();
  BandSink sink;
  ScoreDraw().band = band;
  {
    // The engine reads the data words whose marks the pass toggles.
    dirty();
    ScoreDrawPassIn(window, kPassBand, &sink);
    EndSongEditQuiet();
  }
  // The last staff has no following sequence change to flush it, so its toggles are posted here.
  FinishRubberBandNotices();
  return g_band.total;
}

const host::RECT& LastRubberBand() { return g_band.rect; }

EditorWindowPtr RubberBandTrackedIn() { return g_bandWindow; }

void RedrawRubberBand() {
  if (g_bandWindow) InvertScoreBandAgain();
}

void RubberBandSelect(EditorWindowPtr window) {
  if (!IsEditorWindow(window)) return;
  // Alt must be held without Shift or Ctrl to zoom without selecting; the magnifier zooms whatever
  // keys are held.
  const bool zoomOnly = (Input().modifiers & (kModShift | kModCtrl | kModAlt)) == kModAlt || CurrentTool() == kToolMagnifier;
  ResetSelectionNotices();
  if (!zoomOnly && !(Input().modifiers & kModShift)) DeselectAllInScore(window, true);
  WalkContext saved;
  SaveWalkContext(&saved);
  Walk().currentWindow = window;
  // Set only while the band is tracked, because RedrawRubberBand inverts the band whenever this
  // window is set.
  g_bandWindow = window;
  const host::RECT rect = TrackScoreRubberBand(window);
  g_bandWindow = 0;
  RestoreWalkContext(saved);
  g_band.rect = rect;
  if (!zoomOnly) SelectInBand(window, rect);
  // The modifiers are read again after the drag. Alt pressed during the drag therefore selects and
  // then zooms to the same rectangle.
  const bool zoom = zoomOnly || (Input().modifiers & (kModShift | kModCtrl | kModAlt)) == kModAlt;
  if (zoom) ZoomToRectangle(window, FrameRect{rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top});
}

// ---- Click selection ----

int ShownSequences(EditorWindowPtr window, int32_t* out, int capacity) {
  if (!IsEditorWindow(window) || EditorWindowType(window) != WT_SCORE) return 0;
  ScoreWindowRef w(window);
  if (!w.StaffList()) return 0;
  const Ptr32 lines = HandleData(w.StaffList());
  const int count = std::max<int>(w.StaffCount(), 0);
  int n = 0;
  for (int i = 0; i < count; ++i) {
    const int32_t sequence = StaffLineRef::At(lines, i).Sequence();
    // Staves without a sequence are skipped, and a sequence on several staves is taken at its
    // first one: staves showing 5, 7, 5 give 5, 7.
    if (sequence < 0 || std::find(out, out + n, sequence) != out + n) continue;
    if (n == capacity) break;
    out[n++] = sequence;
  }
  return n;
}

// Works in numbered steps: find the list, keep an existing selection, clear the other lists,
// change the target list, then mark the folders above. Event 0 with exclusive set is how
// DeselectAllInScore clears everything.
int SelectScoreObjectEx(int staff, Ptr32 event, bool follow, bool exclusive) {
  const EditorWindowPtr window = ScoreWindow();
  CatchOffIfRunning(window);
  const int previousStaff = CurrentStaff().index;
  // Looking up the list may switch the current staff, so each way out after this point runs
  // restore and the caller finds its own staff current.
  auto restore = [&] {
    if (CurrentStaff().index != previousStaff) SelectStaff(previousStaff);
  };
  int32_t sequence = kNoSequence;
  Ptr32 list = 0;
  if (staff >= 0) {
    if (SelectStaff(staff) < 0 || CurrentStaff().sequence < 0) {
      restore();
      return -1;
    }
    sequence = CurrentStaff().sequence;
    list = SeqEvents(sequence);
  } else if (staff == kStaffSignatures) {
    list = SignatureList();
  } else {
    list = GlobalTextList();
    sequence = -1;
  }
  const CellSpan span = list ? ListSpan(list) : CellSpan{};
  if (event && !span.Holds(event)) event = 0;  // an object of another list
  ResetSelectionNotices();
  // 3. A click inside the selection keeps it for a following drag.
  // The launches are marked up to the shown folder, and the marks of the
  // other selected sequences stay with their selection.
  if (exclusive && event && IsScoreObjectSelected(span, event)) {
    if (staff >= 0) PropagateSelectionUp(sequence, ShownSequenceOf(window), false, 0);
    PostSelectionNotice(CN_SELECTION, sequence, event, 0);
    restore();
    return 0;
  }
  // 4. Every other list loses its selection.
  if (exclusive) {
    int32_t shown[kMaxShown];
    const int n = ShownSequences(window, shown, kMaxShown);
    for (int i = 0; i < n; ++i) {
      // The target list is left to step 5, where its deselected events and the clicked one are
      // reported together. The signature and text lists below are skipped for the same reason when
      // they are the target.
      if (staff >= 0 && shown[i] == sequence) continue;
      Changes changes;
      DeselectList(SeqEvents(shown[i]), changes);
      if (changes.count()) PostSelectionNotice(CN_EVENT_SELECTION, shown[i], changes.first(), changes.second());
    }
    if (staff != kStaffSignatures) {
      Changes changes;
      DeselectList(SignatureList(), changes);
      if (changes.count()) PostSelectionNotice(CN_SIGNATURE_SELECTION, kNoSequence, changes.first(), changes.second());
    }
    if (staff != kStaffGlobalTexts) {
      Changes changes;
      DeselectList(GlobalTextList(), changes);
      if (changes.count()) PostSelectionNotice(CN_SELECTION, -1, changes.first(), changes.second());
    }
  }
  // 5. The target list.
  Changes changes;
  if (exclusive) {
    DeselectList(list, changes);
    if (event) {
      if (NoteOfAttributeCell(span, event)) SetAttributeSelected(event, true);
      else SetCellSelected(event, true);
      changes.Changed(event);
    }
  } else if (event) {
    if (Ptr32 note = NoteOfAttributeCell(span, event)) {
      // An attribute of a selected note is selected only through that note, so toggling it clears
      // the note's mark and leaves the cell's own mark alone.
      if (IsCellSelected(note)) SetCellSelected(note, false);
      else SetAttributeSelected(event, !IsAttributeSelected(event));
    } else {
      SetCellSelected(event, !IsCellSelected(event));
    }
    changes.Changed(event);
  }
  if (changes.count()) {
    // Without a clicked object (a deselection) the first change is no
    // click: the changes and then the (empty) clicked object.
    if (event && changes.first() == event) {
      PostSelectionNotice(CN_SELECTION, sequence, changes.first(), changes.second());
    } else {
      // If a click on B also deselects A, first is A, so (A, B) goes out as a plain change and B
      // follows as the clicked object. With two or more others deselected, the first notice
      // carries 0, 0.
      PostSelectionNotice(CN_EVENT_SELECTION, sequence, changes.first(), changes.second());
      PostSelectionNotice(CN_SELECTION, sequence, event, 0);
    }
  }
  // 6.
  if (follow && staff >= 0) {
    // Only real staves get here; the signature and text lists have no launch above them to mark.
    SelectStaff(staff);
    PropagateSelectionUp(sequence, ShownSequenceOf(window), exclusive, 1);
  }
  restore();
  return 1;
}

int SelectScoreObject(int staff, Ptr32 event, bool follow) {
  return SelectScoreObjectEx(staff, event, follow, (Input().modifiers & kModShift) == 0);
}

void DeselectAllInScore(EditorWindowPtr window, bool folders) {
  const int32_t shown = ShownSequenceOf(window);
  if (folders && shown >= 0) {
    const Ptr32 header = GetSeqPtr(shown);
    if (header && SequenceRef(header).IsFolder()) SetFolderLaunchSelection(shown, false, 0);
  }
  // Without a staff nothing is selected: every list is only cleared.
  const int previous = CurrentStaff().index;
  // Staff 0 is just a valid target: the exclusive branch also clears the other shown sequences,
  // the signatures and the texts. Without staves the text list is the target and the signatures
  // are cleared as another list.
  if (ScoreWindowRef(window).StaffCount() > 0) SelectScoreObjectEx(0, 0, false, true);
  else SelectScoreObjectEx(kStaffGlobalTexts, 0, false, true);
  if (CurrentStaff().index != previous) SelectStaff(previous);
}

// ---- Lists ----

bool DeleteSelectedScoreEvents(SongListId list, int32_t item, bool notify) {
  SongPtr song = CurrentSong();
  const Ptr32 first = song ? ListItemEvents(song, list, item) : 0;
  if (!first) return false;
  const bool signatures = list == kSignatureList;
  bool deleted = false;
  dirty();
  // Cells are only marked as deleted during the walk, so the list keeps its layout and the walk
  // its addresses. CompactSeq runs after the walk has ended.
  ForEachEvent(first, [&](const CellSpan& span, Ptr32 c) {
    const uint32_t word = CellWord(c);
    if (IsCellSelected(c)) {
      SetCellWord(c, word & 0x7FFFFF00u);
      SetCellData(c, kDeletedData);
      deleted = true;
      return;
    }
    if (signatures || !IsNoteCell(word)) return;
    // The note stays: its selected attribute cells go.
    Ptr32 cells[kMaxAttributeCells];
    int count = 0;
    // The addresses are gathered before anything is written, because the packing below overwrites
    // cells that the walk would still have to read.
    ForEachAttribute(span, c, [&](Ptr32 a) { cells[count++] = a; });
    int kept = 0;
    // Unselected cells move forward over selected ones. Of A, B, C, D with B and D selected, A and
    // C end in slots 0 and 1, slot 2 becomes the deleted event and slot 3 stays behind it as a
    // continuation.
    for (int i = 0; i < count; ++i) {
      if (IsAttributeSelected(cells[i])) continue;
      if (kept != i) {
        SetCellWord(cells[kept], CellWord(cells[i]));
        SetCellData(cells[kept], CellData(cells[i]));
      }
      ++kept;
    }
    if (kept == count) return;
    // The freed cells become one deleted event; it takes the note's
    // position, as the cell's own bits could read as the list's end.
    SetCellWord(cells[kept], static_cast<uint32_t>(PositionOfWord(word)));
    SetCellData(cells[kept], kDeletedData);
    deleted = true;
  });
  EndSongEditQuiet();
  if (!deleted) return false;
  CompactSeq(list, item, false);
  if (notify) {
    const uint32_t window = ScoreWindow();
    // The signature list belongs to no sequence. Global texts are reported under the current
    // staff's sequence; for other lists the item number itself serves as the sequence.
    if (signatures) PostNoticeToWindow(CN_SIGNATURE, window, kNoSequence);
    else if (list == kGlobalObjectList) PostNoticeToWindow(CN_EVENTS_REMOVED, window, CurrentStaff().sequence);
    else PostNoticeToWindow(CN_EVENTS_REMOVED, window, item);
  }
  return true;
}

// Clears the events' own marks, not those of attribute cells, and posts no notice; the caller has
// to announce a change.
bool DeselectNonScoreEvents(int32_t sequence) {
  bool changed = false;
  ForEachEvent(SeqEvents(sequence), [&](const CellSpan&, Ptr32 c) {
    if (!IsCellSelected(c) || IsScoreEvent(c)) return;
    SetCellSelected(c, false);
    changed = true;
  });
  return changed;
}

int ScoreSelectAll(int mode) {
  const EditorWindowPtr window = ScoreWindow();
  int32_t shown[kMaxShown];
  const int n = ShownSequences(window, shown, kMaxShown);
  ResetSelectionNotices();
  int total = 0;
  for (int i = 0; i < n; ++i) {
    Changes changes;
    if (mode == 0) {
      ForEachEvent(SeqEvents(shown[i]), [&](const CellSpan&, Ptr32 c) {
        // Mode 0 sets both ways: score events gain the mark and other events lose it, and either
        // counts as a change. Marks of attribute cells stay as they are, whereas deselecting
        // clears them too.
        const bool want = IsScoreEvent(c);
        if (IsCellSelected(c) == want) return;
        SetCellSelected(c, want);
        changes.Changed(c);
      });
    } else {
      DeselectList(SeqEvents(shown[i]), changes);
    }
    if (changes.count()) PostSelectionNotice(CN_SELECTION, shown[i], changes.first(), changes.second());
    total += changes.count();
  }
  // The launch marks of the shown folder tree follow, then the window hears
  // of the new selection.
  const int32_t own = ShownSequenceOf(window);
  const Ptr32 header = own >= 0 ? GetSeqPtr(own) : 0;
  // This begins a new notice batch, so the folder marks are limited separately from the sequences
  // above. Their changes are not part of the returned total.
  if (header && SequenceRef(header).IsFolder()) SetAllFolderLaunches(own, mode == 0);
  if (IsEditorWindow(window)) PostNoticeWithEvents(CN_EVENT_SELECTION, window, kNoSequence, 0, 0);
  RefreshScoreAfterEdit();
  return total;
}

int ShownSelectionRange(int32_t* start, int32_t* end) {
  const EditorWindowPtr window = ScoreWindow();
  int32_t shown[kMaxShown];
  const int n = ShownSequences(window, shown, kMaxShown);
  int count = 0;
  // Kept in 64 bits so that adding a start and a position cannot overflow; the result is clamped
  // to 32 bits at the end. A sequence starting at 3840 with an event at 960 gives 4800.
  int64_t lo = INT64_MAX, hi = INT64_MIN;
  for (int i = 0; i < n; ++i) {
    // An event's position counts from its sequence's start in the song.
    // A folder shown as a box has launches, no events of the score.
    const Ptr32 h = GetSeqPtr(shown[i]);
    if (h && SequenceRef(h).IsFolder()) continue;
    const int64_t origin = h ? SequenceRef(h).AbsoluteStart() : 0;
    ForEachEvent(SeqEvents(shown[i]), [&](const CellSpan&, Ptr32 c) {
      if (!IsCellSelected(c)) return;
      const int64_t at = origin + PositionOfWord(CellWord(c));
      lo = std::min(lo, at);
      hi = std::max(hi, at);
      ++count;
    });
  }
  auto clamp = [](int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
  // Either pointer may be null, and both values are 0 when nothing is selected.
  if (start) *start = count ? clamp(lo) : 0;
  if (end) *end = count ? clamp(hi) : 0;
  return count;
}

// ---- Folder marks ----

bool IsSeqLaunchSelected(int32_t sequence) {
  const Ptr32 launch = FindSeqLaunch(sequence);
  return launch && IsCellSelected(launch);
}

namespace {

int SetFolderLaunchesAt(int32_t folder, bool select, Ptr32 except, int depth) {
  // Stops the recursion when folders contain each other; a folder that launches itself is turned
  // away further down.
  if (depth > kMaxFolderDepth) return 0;
  Changes changes;
  int total = 0;
  ForEachEvent(SeqEvents(folder), [&](const CellSpan&, Ptr32 c) {
    const int32_t child = GetLaunchSequence(c);
    if (child < 0) return;
    // With launches A, B and C selected, select false and B as `except`, A and C are cleared, B
    // stays set and its sub-folders are not entered. If A and C are no folders, the answer is 2
    // and the notice names both.
    const bool want = c == except ? true : select;
    if (IsCellSelected(c) != want) {
      SetCellSelected(c, want);
      changes.Changed(c);
    }
    if (c == except) return;
    const Ptr32 header = GetSeqPtr(child);
    if (header && SequenceRef(header).IsFolder() && child != folder)
      total += SetFolderLaunchesAt(child, select, 0, depth + 1);
  });
  // Up to two changed launches go with the notice; with more, none does
  // (the notice is posted all the same, or the folder's windows would not
  // hear of the change).
  if (changes.count()) PostSelectionNotice(CN_EVENT_SELECTION, folder, changes.first(), changes.second());
  return total + changes.count();
}

}  // namespace

int SetFolderLaunchSelection(int32_t folder, bool select, Ptr32 except) {
  return SetFolderLaunchesAt(folder, select, except, 0);
}

void SetAllFolderLaunches(int32_t folder, bool select) {
  ResetSelectionNotices();
  SetFolderLaunchSelection(folder, select, 0);
}

void PropagateSelectionUp(int32_t sequence, int32_t top, bool exclusive, int announce) {
  SongPtr song = CurrentSong();
  if (!song || sequence <= 0) return;
  const int32_t root = SongHeaderRef(song).RootFolder();
  // Below the root, the limit moves up one level so that the shown folder's own launch is marked
  // too. With S in folder F, F in the root and F shown, the walk marks S in F and then F in the
  // root.
  if (top != root) {
    const Ptr32 h = GetSeqPtr(top);
    if (h) top = SequenceRef(h).Parent();
  }
  int32_t current = sequence;
  int32_t lastParent = -1;
  Ptr32 lastLaunch = 0;
  bool deeperChanged = false;
  // Climbs one folder per turn. The depth limit ends the walk if parents form a circle, and a
  // sequence without a launch ends it early.
  for (int depth = 0; depth < kMaxFolderDepth && current != top && current > 0; ++depth) {
    const Ptr32 launch = FindSeqLaunch(current);
    if (!launch) break;
    // Belongs to the FindSeqLaunch call just made, so it is read before another launch is looked
    // up.
    const int32_t parent = FoundLaunchParent();
    bool changed;
    if (exclusive) {
      // Exclusive marking clears the sibling launches and their sub-folders at every level
      // climbed, and those changes post their own notices.
      changed = SetFolderLaunchSelection(parent, false, launch) > 0;
    } else {
      changed = !IsCellSelected(launch);
      SetCellSelected(launch, true);
      if (changed && deeperChanged) PostSelectionNotice(CN_EVENT_SELECTION, parent, launch, 0);
    }
    deeperChanged = deeperChanged || changed;
    lastParent = parent;
    lastLaunch = launch;
    if (parent == top || parent == current) break;
    current = parent;
  }
  if (lastParent < 0) return;
  // Only the highest launch reached is announced here: 1 sends it as a plain change, 2 as a
  // selection, and 0 stays silent.
  if (announce == 1) PostSelectionNotice(CN_EVENT_SELECTION, lastParent, lastLaunch, 0);
  else if (announce == 2) PostSelectionNotice(CN_SELECTION, lastParent, lastLaunch, 0);
}

void PropagateStaffSelection(EditorWindowPtr window, int32_t sequence, bool exclusive) {
  PropagateSelectionUp(sequence, ShownSequenceOf(window), exclusive, 1);
}

void MarkShownFolderLaunches(EditorWindowPtr window) {
  const int32_t shown = ShownSequenceOf(window);
  const Ptr32 header = shown >= 0 ? GetSeqPtr(shown) : 0;
  if (!header || !SequenceRef(header).IsFolder()) return;
  Changes changes;
  ForEachEvent(SeqEvents(shown), [&](const CellSpan&, Ptr32 c) {
    const int32_t child = GetLaunchSequence(c);
    // Marks are only added: a launch whose sequence has nothing selected keeps the mark it has.
    // The notice below goes straight to the queue, outside the batch.
    if (child < 0 || IsCellSelected(c) || CountSelected(SeqEvents(child)) == 0) return;
    SetCellSelected(c, true);
    changes.Changed(c);
  });
  if (changes.count()) PostNoticeWithEvents(CN_EVENT_SELECTION, window, shown, changes.first(), changes.second());
}

void ResetScoreSelectionForTesting() {
  g_notices = SelectionNoticeState{};
  g_nearest = NearestState{};
  g_band = BandState{};
  g_bandWindow = 0;
}

}  // namespace orvandel
