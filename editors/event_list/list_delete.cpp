/*
 * Picks what a delete request removes from the window type, the window's list and the sequence
 * number, then runs that one deletion. ListDeleteCommand makes the choice: sequence 0 goes on to
 * ClearSongObjects, and DeleteClickedEvent comes in from the other side after saving an undo image
 * and selecting the clicked row. MoveSelectionIntoSeq stands apart, deleting from the source only
 * what it has first copied. The guard count is the one variable that lasts between calls, and only
 * the arrange branch reads it.
 */
#include "editors/event_list/list_delete.h"

#include <vector>

#include "forms/mouse_tracking.h"
#include "platform/alerts.h"
#include "platform/editor_windows.h"
#include "platform/window_types.h"
#include "song/clipboard.h"
#include "song/editor_hooks.h"
#include "song/event_cells.h"
#include "song/event_copy.h"
#include "song/event_edit.h"
#include "song/event_selection.h"
#include "song/launch_record.h"
#include "song/launches.h"
#include "song/parameter_block.h"
#include "song/sequence_header.h"
#include "song/sequences.h"
#include "song/song_block.h"
#include "song/song_header.h"
#include "song/tempo_list_marks.h"
#include "song/track_objects.h"
#include "song/undo.h"

namespace orvandel {
namespace {

int trackDeleteGuardCount = 0;
constexpr int32_t kUndoCycleItem = 4;

// A zero header and the song's null object both count as no sequence.
bool IsLiveSequence(int32_t sequence) {
  SongPtr song = CurrentSong();
  Ptr32 header = GetSeqPtr(sequence);
  return IsSong(song) && header && header != NullObjectOf(song);
}

// The song position of the first selected Launch of a folder, -1 when none
// is selected.
int32_t FirstSelectedLaunchPosition(int32_t folder) {
  // The first Launch in list order is taken, which is the earliest one only while the list is
  // sorted.
  SongPtr song = CurrentSong();
  Ptr32 list = ItemEventList(kSequenceList, folder);
  if (!list) return -1;
  CellSpan span = ListSpan(list);
  const int32_t start = SequenceRef(GetSeqPtr(folder)).AbsoluteStart();
  const int32_t offset = SongHeaderRef(song).StartOffset();
  for (Ptr32 c = SkipContinuations(span, list); !IsListEnd(span, c); c = NextEvent(span, c)) {
    if (!LaunchRef::IfLaunch(c) || !IsCellSelected(c) || CountEventCellsIn(span, c) < 3) continue;
    // Turns a position inside the folder into a song position; EventPositionInSequence does the
    // same sum the other way round.
    return start + PositionOfWord(CellWord(c)) + kPositionBar1 - offset;
  }
  return -1;
}

bool HasSelectedLaunches(int32_t folder) {
  Ptr32 list = ItemEventList(kSequenceList, folder);
  if (!list) return false;
  CellSpan span = ListSpan(list);
  for (Ptr32 c = SkipContinuations(span, list); !IsListEnd(span, c); c = NextEvent(span, c)) {
    // Only the status is tested, without the cell count FirstSelectedLaunchPosition asks for: a
    // lone selected Launch of fewer than three cells answers true here and -1 there.
    if ((CellStatus(c) & 0xF0) == kStatusLaunch && IsCellSelected(c)) return true;
  }
  return false;
}

// The score is absent because ListDeleteCommand deals with it before asking.
bool ListDeletesInType(uint16_t type) {
  return type == kObjectListWindowType || type == WT_EVENT_LIST || type == WT_TEMPO_LIST || type == WT_MATRIX ||
         type == WT_ARRANGE;
}

}  // namespace

void RaiseTrackDeleteGuard() { ++trackDeleteGuardCount; }
void LowerTrackDeleteGuard() {
  // An unmatched call must not take the count below zero, or the next raise would only bring it
  // back to 0 and guard nothing.
  if (trackDeleteGuardCount > 0) --trackDeleteGuardCount;
}
int TrackDeleteGuard() { return trackDeleteGuardCount; }

int32_t ListDeleteCommand(int32_t sequence, uint16_t windowType, int flags) {
  SongPtr song = CurrentSong();
  if (!IsSong(song)) return -1;
  const bool saved = (flags & kListDeleteStepSaved) != 0;
  // A caller that saved the step has named it too; naming it here would put "Clear" over the
  // "Delete" of DeleteClickedEvent.
  if (!saved) SetUndoName("Clear");
  if (windowType == WT_SCORE) {
    EditorHooksTable().scoreClear();
    return -1;
  }
  if (!ListDeletesInType(windowType)) return -1;
  EditorWindowPtr window = CurrentEditorWindow();
  // Without an editor window this falls back to the sequence list, so the object list branch below
  // has a window to ask.
  const SongListId list = IsEditorWindow(window) ? WindowSongList(window) : kSequenceList;
  if (list == kEnvObjectList) {
    DeleteSelectedEvents(kEnvObjectList, WindowShownSequence(window), kDeleteNotify);
    return -1;
  }
  // Tested before the sequence number, which plays no part for the tempo list.
  if (flags & kListDeleteTempo) {
    if (!saved) MakeUndo(kUndoTempo, 0, 0);
    DeleteSelectedEvents(kTempoList, 0, kDeleteNotify);
    MarkTempoChanged();
    return -1;
  }
  if (sequence == 0) {
    ClearSongObjects();
    return -1;
  }
  // A window showing no sequence deletes nothing.
  if (sequence < 0 || !IsLiveSequence(sequence)) return -1;
  if (windowType == WT_ARRANGE) {
    if (!HasSelectedLaunches(sequence)) {
      if (!SongHeaderRef(song).Recording() && trackDeleteGuardCount == 0) DeleteTrackCommand();
      return -1;
    }
    // Read before the deletion, because the Launches it looks for are gone afterwards.
    const int32_t position = FirstSelectedLaunchPosition(sequence);
    if (!saved) MakeUndo(kUndoFolder, sequence, 0);
    DeleteLaunchesKeep(sequence, true);
    LoadSequenceParameterBox(sequence, 0);
    RefreshObjectsFromTracks(sequence);
    return position;
  }
  DeleteSelectedEvents(kSequenceList, sequence, kDeleteNotify);
  return -1;
}

void ClearSongObjects() {
  SongPtr song = CurrentSong();
  if (!IsSong(song)) return;
  const int32_t root = SongHeaderRef(song).RootFolder();
  Ptr32 list = ItemEventList(kSequenceList, root);
  // Leaving here comes before MakeUndo, so a root folder without a list saves no step.
  if (!list) return;
  // The image holds every Launch with its sequences, as they are.
  MakeUndo(kUndoFolderTempo, root, 0);
  SelectAll(list);
  DeleteLaunchesKeep(root, true);
  RefreshObjectsFromTracks(root);
}

int MakeListUndo(int32_t sequence) {
  EditorWindowPtr window = CurrentEditorWindow();
  const SongListId list = IsEditorWindow(window) ? WindowSongList(window) : kSequenceList;
  if (list == kCycleList) return MakeUndo(kUndoCycleList, kUndoCycleItem, 0);
  if (list == kTempoList) return MakeUndo(kUndoTempo, 0, 0);
  return MakeUndo(kUndoFolder, sequence, 0);
}

void AlertPutIntoItself() { Alert(1, "[3][An Object cannot be put|into itself!][Abort]"); }

int MoveSelectionIntoSeq(int32_t source, int32_t target) {
  if (source == target) return 0;
  if (!IsLiveSequence(source) || !IsLiveSequence(target)) return 0;
  // Tested before anything is copied: a folder moved into its own contents would end up containing
  // itself.
  if (checkseqmember(kSequenceList, source, target)) {
    AlertPutIntoItself();
    return 0;
  }
  // With an existing target, 0 is taken as success; with target -1, as in DuplicateOrCreateNote,
  // the answer is the number of a new sequence.
  if (CopyEvents(0, kSequenceList, source, kSequenceList, target, 0u) != 0) return 0;
  DeleteSelectedEvents(kSequenceList, source, kDeleteNotify);
  return 1;
}

void DeleteClickedEvent(uint32_t event, int32_t sequence) {
  SetUndoName("Delete");
  // The image is saved before the clicked event is selected: the undo gives
  // back the selection as it was before the click, too.
  MakeListUndo(sequence);
  if (event) {
    CellSpan span = ListSpan(event);
    // The clicked event joins what is already selected, and the command deletes both. Continuation
    // cells and the end mark are no events of their own, so they are not selected.
    if (span.Holds(event) && !IsContinuationWord(CellWord(event)) && !IsEndWord(CellWord(event)))
      SetCellSelected(event, true);
  }
  EditorWindowPtr window = CurrentEditorWindow();
  const uint16_t type = IsEditorWindow(window) ? EditorWindowRef(window).Type() : WT_EVENT_LIST;
  const bool tempo = IsEditorWindow(window) && WindowSongList(window) == kTempoList;
  ListDeleteCommand(sequence, type, kListDeleteStepSaved | (tempo ? kListDeleteTempo : 0));
  WaitMouseUp();
}

}  // namespace orvandel
