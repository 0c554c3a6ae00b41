/*
 * Sets note heads and accents on the selected notes of the shown sequences through the common
 * score change. An accent belongs to a chord, not to each of its notes, so the accent command
 * first records the selection, thins it to one note per chord, applies the symbol and then
 * restores the recorded selection. The undo step is prepared before the selection is touched.
 */
#include "score/edit/score_note_symbols.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/editor_window_record.h"
#include "platform/handle_memory.h"
#include "score/edit/score_changes.h"
#include "score/edit/score_edit_commands.h"
#include "score/edit/score_selection.h"
#include "score/layout/current_staff.h"
#include "score/layout/display_object.h"
#include "score/layout/interpretation.h"
#include "score/layout/score_window_data.h"
#include "score/model/score_window_record.h"
#include "song/edit_lock.h"
#include "song/event_cells.h"
#include "song/notice_codes.h"
#include "song/sequences.h"

namespace orvandel {

namespace {

constexpr int kMaxSymbolSequences = 1024;
constexpr int32_t kChordsToStaffEnd = 0x7F000000;

// The buffer is made at full size for the call to fill, then cut down to the number of sequences
// it reports.
std::vector<int32_t> ShownForSymbols(EditorWindowPtr window) {
  std::vector<int32_t> shown(kMaxSymbolSequences);
  shown.resize(static_cast<size_t>(ShownSequences(window, shown.data(), kMaxSymbolSequences)));
  return shown;
}

// Numbers the events from 0 and steps over continuation cells, so an event keeps its number when
// cells are added behind it. Recording and restoring must both count through here, or the numbers
// would not match.
template <class F>
void ForEachSymbolEvent(int32_t sequence, F f) {
  const Ptr32 list = SeqEvents(sequence);
  if (!list) return;
  const CellSpan span = ListSpan(list);
  int k = 0;
  for (Ptr32 c = SkipContinuations(span, list); !IsListEnd(span, c); c = NextEvent(span, c)) f(c, k++);
}

// The selection of the shown sequences by event number, which survives
// the cells a change inserts behind the events.
using SymbolSelectionRecord = std::vector<std::pair<int32_t, int>>;

SymbolSelectionRecord RecordSymbolSelection(const std::vector<int32_t>& shown) {
  SymbolSelectionRecord record;
  for (int32_t s : shown)
    ForEachSymbolEvent(s, [&](Ptr32 c, int k) {
      if (IsCellSelected(c)) record.push_back({s, k});
    });
  return record;
}

// The record is sorted because each event is looked up by binary search. Every event is set either
// way, so one selected since the recording is deselected again.
void RestoreSymbolSelection(const std::vector<int32_t>& shown, SymbolSelectionRecord record) {
  std::sort(record.begin(), record.end());
  dirty();
  for (int32_t s : shown)
    ForEachSymbolEvent(s, [&](Ptr32 c, int k) { SetCellSelected(c, std::binary_search(record.begin(), record.end(), std::pair{s, k})); });
  EndSongEditQuiet();
}

}  // namespace

int ScoreNoteHeads(int head) {
  const EditorWindowPtr window = EditScoreWindow();
  if (!window || PrepareScoreWindow(window, false) < 0) return 0;
  PrepareScoreUndo("Note Heads");
  return ApplyScoreChange(head, kScoreCodeNoteHead | kScoreChangeAbsolute, CN_EVENTS);
}

int ScoreAccents(int symbol) {
  const EditorWindowPtr window = EditScoreWindow();
  if (!window) return 0;
  PrepareScoreUndo("Accents");
  std::vector<int32_t> shown = ShownForSymbols(window);
  // Must come before the chords are thinned, since that step clears selection bits in the song
  // itself.
  const SymbolSelectionRecord before = RecordSymbolSelection(shown);
  SelectChordNotes();
  const int changed = ApplyScoreChange(symbol, kScoreCodeSymbol | kScoreChangeAbsolute, CN_EVENTS);
  RestoreSymbolSelection(shown, before);
  return changed;
}

int SelectChordNotes() {
  const EditorWindowPtr window = EditScoreWindow();
  if (!window || PrepareScoreWindow(window, false) < 0) return 0;
  const int previous = CurrentStaff().index;
  const int count = std::max<int>(ScoreWindowRef(window).StaffCount(), 0);
  int deselected = 0;
  for (int i = 0; i < count; ++i) {
    // The whole staff's chords; its list read from the selection after.
    InterpretStaff(i, kChordsToStaffEnd, 0);
    const int locked = SelectStaffLocked(i);
    if (locked < 0) continue;
    const Handle handle = CurrentStaff().list;
    if (CurrentStaff().valid) {
      const CurrentStaffState& st = CurrentStaff();
      const Ptr32 listEnd = st.listWrite;
      // Tells whether an object lies inside the list with a plausible size. The walk checks this
      // before it reads further, so a damaged or unfinished list ends the loop.
      auto whole = [&](DisplayObjectRef o) {
        return o.Address() >= st.listBegin && o.Address() < listEnd && o.Size() >= 8 &&
               o.Address() + o.Size() <= listEnd + 2;
      };
      dirty();
      for (DisplayObjectRef o(st.listBegin); st.listBegin && whole(o); o = o.Next()) {
        if (o.Kind() != kObjectChord || o.NoteCount() < 2) continue;
        // The note count is held to what fits in the object's size, so that no note is read past
        // its end.
        const int notes = std::min<int>(o.NoteCount(), (o.Size() - kChordObjectSize) / kChordNoteSize);
        bool first = false;
        for (int n = 0; n < notes; ++n) {
          const int32_t offset = o.Note(n).EventOffset();
          if (offset < 0) continue;
          const Ptr32 event = st.firstEvent + static_cast<uint32_t>(offset);
          // The offset comes from the display list, so the cell must lie in the sequence's span
          // and start an event before its selection counts.
          if (!st.span.Holds(event) || IsContinuationWord(CellWord(event)) || !IsCellSelected(event)) continue;
          // The first selected note in the chord's order stays. With notes unselected, selected,
          // selected, the second is kept, the third is deselected and the count rises by one.
          if (!first) {
            first = true;
            continue;
          }
          SetCellSelected(event, false);
          ++deselected;
        }
      }
      EndSongEditQuiet();
    }
    // Only a lock taken by this selection (answer 1) is released; a list that was already locked
    // stays so for its owner.
    if (locked == 1 && handle && IsValidHandle(handle)) HUnlock(handle);
  }
  if (CurrentStaff().index != previous) SelectStaff(previous);
  return deselected;
}

}  // namespace orvandel
