#include "score/edit/score_edit_commands.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "host/mem/address_space.h"
#include "platform/editor_windows.h"
#include "platform/handle_memory.h"
#include "platform/window_types.h"
#include "score/edit/score_changes.h"
#include "score/edit/score_selection.h"
#include "score/layout/current_staff.h"
#include "score/layout/score_window_data.h"
#include "score/layout/staff_line_record.h"
#include "score/model/score_window_record.h"
#include "song/change_notices.h"
#include "song/change_queue.h"
#include "song/clipboard.h"
#include "song/event_cells.h"
#include "song/note_operations.h"
#include "song/notice_codes.h"
#include "song/quantize.h"
#include "song/sequences.h"
#include "song/signature_sequence.h"
#include "song/snap_position.h"
#include "song/song_block.h"
#include "song/song_header.h"
#include "song/song_layout.h"
#include "song/undo.h"

namespace orvandel {

namespace {

// Clipboard sequences are items 4, 8, 12 ... of the image's SequenceList;
// one per shown sequence at most, so this bounds every walk over them.
constexpr int32_t kFirstScoreClipItem = 4;
constexpr int kMaxScoreClipItems = 1024;

int32_t g_scoreClipShift = 0;

bool IsEditScoreWindow(EditorWindowPtr window) {
  return window && IsEditorWindow(window) && EditorWindowType(window) == WT_SCORE;
}

// The sequence a staff line of the window shows; -1 past its list.
int32_t EditStaffSequence(EditorWindowPtr window, int line) {
  ScoreWindowRef w(window);
  const Handle lines = w.StaffList();
  if (!lines || line < 0 || line >= w.StaffCount()) return -1;
  return StaffLineRef::At(HandleData(lines), line).Sequence();
}

// The common frame of the edit commands: readies the window, then runs
// `part` on each sequence of the shown staves once (with `marked`, only the
// window's own sequence and those whose launch is marked), with one of its
// staves current; `part` answers whether to go on.  Afterwards the refresh
// and the staff that was current.  The number of sequences done, or the
// failure of readying the window.
template <class Part>
int ForEachEditedSequence(EditorWindowPtr window, bool marked, Part part) {
  const int previous = CurrentStaff().index;
  const int prepared = PrepareScoreWindow(window, false);
  if (prepared < 0) return prepared;
  const int32_t own = EditorWindowRef(window).Sequence();
  std::vector<int32_t> seen;
  int done = 0;
  const int count = std::max<int>(ScoreWindowRef(window).StaffCount(), 0);
  for (int i = 0; i < count; ++i) {
    const int32_t sequence = EditStaffSequence(window, i);
    if (sequence < 0 || std::find(seen.begin(), seen.end(), sequence) != seen.end()) continue;
    seen.push_back(sequence);
    // A folder shown as a box is no staff: its Launches are not edited here.
    if (IsFolder(sequence)) continue;
    if (marked && sequence != own && !IsSeqLaunchSelected(sequence)) continue;
    const int locked = SelectStaffLocked(i);
    if (locked < 0) continue;
    const Handle list = CurrentStaff().list;
    const bool goOn = part(sequence);
    if (locked == 1 && list && IsValidHandle(list)) HUnlock(list);
    ++done;
    if (!goOn) break;
  }
  RefreshScoreAfterEdit();
  if (CurrentStaff().index != previous) SelectStaff(previous);
  return done;
}

// The clipboard's image when it holds events of a song, else 0.
SongPtr ScoreClipboardSong() {
  if (ClipboardKind() != kClipEvents) return 0;
  const Handle image = ClipboardImageHandle();
  const Ptr32 block = image ? HandleData(image) : 0;
  return block && GetHandleSize(image) >= kSongFixedPartBytes && IsSong(block) ? block : 0;
}

// Calls f(span, first cell) for each clipboard sequence that holds events.
template <class F>
int ForEachScoreClipSequence(SongPtr block, F f) {
  int items = 0;
  for (int k = 0; k < kMaxScoreClipItems; ++k) {
    const int32_t item = kFirstScoreClipItem + 4 * k;
    if (!GetSongItem(block, kSequenceList, item)) break;
    ++items;
    const Ptr32 events = ListItemEvents(block, kSequenceList, item);
    if (!events) continue;
    const CellSpan span = ListSpanIn(block, events);
    const Ptr32 first = SkipContinuations(span, events);
    if (!IsListEnd(span, first)) f(span, first);
  }
  return items;
}

// The undo step of a command that changes events whether they are selected
// or not (quantize, the note commands): a folder's image takes all of its
// sequences, not only those whose launch is marked.
void PrepareWholeShownUndo(EditorWindowPtr window, const char* name) {
  const int32_t own = EditorWindowRef(window).Sequence();
  if (!IsFolder(own)) {
    PrepareScoreUndo(name);
    return;
  }
  if (name) SetUndoName(name);
  MakeUndo(kUndoFolderTempo, own, 0);
}

int ScoreCopyOrCut(EditorWindowPtr window, bool cut) {
  bool first = true;
  const int done = ForEachEditedSequence(window, true, [&](int32_t sequence) {
    // A sequence without a selection adds nothing (and must not empty what
    // the others put on the clipboard).
    if (CountSelected(SeqEvents(sequence)) == 0) return true;
    if (cut) CutSeqEvents(sequence);
    else CopySeqToClipboard(sequence);
    if (first && ClipboardKind() == kClipEvents) {
      // Every following sequence adds an item of its own.
      SetClipboardStacking(1);
      first = false;
    }
    return true;
  });
  SetClipboardStacking(0);
  return done;
}

}  // namespace

EditorWindowPtr EditScoreWindow() {
  if (IsEditScoreWindow(CurrentEditorWindow())) return CurrentEditorWindow();
  return IsEditScoreWindow(CurEditorWindow()) ? CurEditorWindow() : 0;
}

void RefreshScoreAfterEdit() {
  const EditorWindowPtr window = CurrentScoreWindow();
  const int staff = CurrentStaff().index;
  uperiodic();
  if (!IsEditScoreWindow(window)) return;
  // A window the pass drew may have become the current score window.
  if (CurrentScoreWindow() != window && PrepareScoreWindow(window, false) < 0) return;
  if (CurrentStaff().index != staff) SelectStaff(staff);
}

int ScoreCut() {
  const EditorWindowPtr window = EditScoreWindow();
  if (!window) return -1;
  if (const int prepared = PrepareScoreWindow(window, false); prepared < 0) return prepared;
  PrepareScoreUndo("Cut");
  return ScoreCopyOrCut(window, true);
}

int ScoreCopy() {
  const EditorWindowPtr window = EditScoreWindow();
  if (!window) return -1;
  // As the undo step of the other commands does: every sequence with a
  // selection has its launch marked (a selection made by select equal has
  // not), so that copy takes what cut would.
  MarkShownFolderLaunches(window);
  return ScoreCopyOrCut(window, false);
}

int ScorePaste(int flags) {
  const EditorWindowPtr window = EditScoreWindow();
  SongPtr song = CurrentSong();
  if (!window || !IsSong(song)) return -1;
  if (const int prepared = PrepareScoreWindow(window, false); prepared < 0) return prepared;
  const int32_t position = SnapPosition(SongHeaderRef(song).Position(), 3);
  PrepareScoreUndo("Paste");
  if (!(flags & kScorePasteOwnPositions)) ShiftClipboard(position);
  // As many sequences as the clipboard holds items.
  const SongPtr clip = ScoreClipboardSong();
  const int items = clip ? ForEachScoreClipSequence(clip, [](const CellSpan&, Ptr32) {}) : 1;
  int pasted = 0;
  const int done = ForEachEditedSequence(window, true, [&](int32_t sequence) {
    PasteSeqEvents(sequence);
    if (++pasted == 1) SetClipboardStacking(1);
    return pasted < items;
  });
  SetClipboardStacking(0);
  if (!(flags & kScorePasteOwnPositions)) ShiftClipboard(0);
  return done;
}

void ScorePasteAtOriginalPosition() { ScorePaste(kScorePasteOwnPositions); }

void ShiftClipboard(int32_t position) {
  const SongPtr block = ScoreClipboardSong();
  if (!block) return;
  int64_t offset;
  if (position == 0) {
    offset = -int64_t{g_scoreClipShift};
  } else {
    int64_t earliest = INT64_MAX, latest = INT64_MIN;
    ForEachScoreClipSequence(block, [&](const CellSpan& span, Ptr32 first) {
      earliest = std::min<int64_t>(earliest, PositionOfWord(CellWord(first)));
      for (Ptr32 c = first; !IsListEnd(span, c); c = NextEvent(span, c))
        latest = std::max<int64_t>(latest, PositionOfWord(CellWord(c)));
    });
    if (earliest == INT64_MAX) return;
    offset = int64_t{PositionOfWord(static_cast<uint32_t>(position))} - earliest;
    // No event may be held at a range end, so that moving back is exact.
    offset = std::clamp<int64_t>(offset, kMinShiftedPosition - earliest, kMaxEventPosition - latest);
  }
  if (offset == 0) {
    g_scoreClipShift = 0;
    return;
  }
  ForEachScoreClipSequence(block, [&](const CellSpan& span, Ptr32 first) {
    for (Ptr32 c = first; !IsListEnd(span, c); c = NextEvent(span, c)) ShiftEvent(c, static_cast<int32_t>(offset));
  });
  g_scoreClipShift = position == 0 ? 0 : static_cast<int32_t>(offset);
}

int32_t ClipboardShift() { return g_scoreClipShift; }

int ScoreClear() {
  const EditorWindowPtr window = EditScoreWindow();
  if (!window) return -1;
  if (const int prepared = PrepareScoreWindow(window, false); prepared < 0) return prepared;
  PrepareScoreUndo("Clear");
  ResetSelectionNotices();
  const int done = ForEachEditedSequence(window, false, [](int32_t sequence) {
    DeleteSelectedScoreEvents(kSequenceList, sequence, true);
    return true;
  });
  if (done < 0) return done;
  // The selected global texts go too (the eraser on a text on a page
  // clears it through here).
  DeleteSelectedScoreEvents(kGlobalObjectList, kGlobalTextItem, true);
  // The first time and key signatures stay (reset when selected).
  if (DeleteSelectedSignatures(kSignatureList, 0, false)) PostNoticeToWindow(CN_SIGNATURE, window, kNoSequence);
  return done;
}

int ScoreQuantize(int dequantize) {
  const EditorWindowPtr window = EditScoreWindow();
  if (!window) return -1;
  if (const int prepared = PrepareScoreWindow(window, false); prepared < 0) return prepared;
  PrepareWholeShownUndo(window, "Quantize");
  const int done = ForEachEditedSequence(window, false, [&](int32_t sequence) {
    QuantizeSequence(sequence, dequantize ? 0 : kOwnQuantizeValue, true);
    return true;
  });
  if (done >= 0) PostNoticeToWindow(CN_SEQUENCE_CONTENT, window, kNoSequence);
  return done;
}

bool ForEachShownSequenceNotice(int type) {
  const EditorWindowPtr window = EditScoreWindow();
  if (!window || PrepareScoreWindow(window, false) < 0) return false;
  PrepareWholeShownUndo(window, nullptr);
  const int previous = CurrentStaff().index;
  const int32_t own = EditorWindowRef(window).Sequence();
  std::vector<int32_t> seen;
  const int count = std::max<int>(ScoreWindowRef(window).StaffCount(), 0);
  for (int i = 0; i < count; ++i) {
    const int32_t sequence = EditStaffSequence(window, i);
    if (sequence < 0 || std::find(seen.begin(), seen.end(), sequence) != seen.end()) continue;
    seen.push_back(sequence);
    if (!IsFolder(sequence)) NoteLengthCommand(sequence, type);
  }
  const int32_t current = CurrentStaff().sequence >= 0 ? CurrentStaff().sequence : own;
  PostNoticeToWindow(type == kNoteSustainToLengths ? CN_EVENTS_REMOVED : CN_SEQUENCE_CONTENT, window, current);
  if (CurrentStaff().index != previous) SelectStaff(previous);
  return true;
}

bool ScoreSelectAllCommand(int mode) {
  const EditorWindowPtr window = EditScoreWindow();
  if (!window || PrepareScoreWindow(window, false) < 0) return false;
  ScoreSelectAll(mode);
  return true;
}

void ResetScoreEditCommandsForTesting() {
  g_scoreClipShift = 0;
  SetClipboardStacking(0);
}

}  // namespace orvandel
