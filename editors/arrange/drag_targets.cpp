#include "editors/arrange/drag_targets.h"

#include "editors/arrange/launch_track_checks.h"
#include "editors/event_list/list_delete.h"
#include "platform/alerts.h"
#include "platform/document_order.h"
#include "platform/editor_windows.h"
#include "platform/song_pointers.h"
#include "platform/window_manager.h"
#include "song/arrangement_compile.h"
#include "song/change_notices.h"
#include "song/change_queue.h"
#include "song/clipboard.h"
#include "song/edit_lock.h"
#include "song/event_cells.h"
#include "song/event_copy.h"
#include "song/event_edit.h"
#include "song/event_search.h"
#include "song/event_selection.h"
#include "song/event_value_changes.h"
#include "song/launch_record.h"
#include "song/launches.h"
#include "song/list_items.h"
#include "song/notice_codes.h"
#include "song/object_placement.h"
#include "song/sequence_header.h"
#include "song/sequences.h"
#include "song/track_objects.h"
#include "song/undo.h"

namespace orvandel {
namespace {

bool ShowsOneSequence(EditorWindowPtr window) {
  return IsEditorWindow(window) && (EditorWindowRef(window).Type() & kWindowTypeOneSequence) != 0;
}

// The copy of a Ctrl drag, made without the user's clipboard: the selected
// Launches of the folder are copied (deep: each copy plays a new copy of
// its sequence) into a scratch sequence of the song, the folder's selection
// is cleared and the scratch's events are copied back into the folder at
// their own positions, selected: the copies are the selection that moves.
// The scratch sequence is emptied and deleted.  False when a copy failed.
bool CopySelectionInPlace(int32_t folder) {
  SetCopyFailed(false);
  const int32_t scratch = CopyEvents(0, kSequenceList, folder, kSequenceList, -1, 0, kCopyDeepSelected);
  if (scratch < 0 || CopyFailed()) return false;
  bool done = false;
  if (scratch != folder) {
    DeselectSeq(folder, false);
    const int32_t back = CopyEvents(0, kSequenceList, scratch, kSequenceList, folder, 0, kCopyMerged);
    done = back >= 0 && !CopyFailed();
    DeleteAllEvents(kSequenceList, scratch, 0);
    DeleteSequence(scratch);
  }
  return done && FindSelected(SeqEvents(folder), -1) != 0;
}

// The deltas on the selection of `sequence`, then the tracks' instruments
// and objects.  The copy posts its own selection notice instead of the
// content one.
void MoveSelected(int32_t sequence, int32_t timeDelta, int32_t rowDelta) {
  if (timeDelta != 0) ChangeSeqEvents(sequence, kValuePosition, timeDelta);
  if (rowDelta != 0) ChangeSeqEvents(sequence, kValueTrack, rowDelta);
}

void FinishFolder(int32_t folder, bool copy, bool intoFolder) {
  if (intoFolder) CheckObjectInstruments(folder, false);
  CheckLaunchTrackNumbers(folder - 4);
  RefreshObjectsFromTracks(folder);
  if (!copy) PostChangeNotice(CN_SEQUENCE_CONTENT, 0, folder, 0, 0, 0);
  SyncPlayTables();
  if (copy) PostChangeNotice(CN_SELECTION, 0, folder, 0, FindSelected(SeqEvents(folder), -1), 0);
}

// Into another song: copied through an image of the drop's own.
int32_t DropIntoOtherSong(const LaunchDrop& drop) {
  const int32_t target = drop.target.sequence;
  const int32_t copied = CountSelected(SeqEvents(drop.source));
  if (copied <= 0) return -1;
  const ClipboardImage user = ExchangeClipboardImage(ClipboardImage{});
  int32_t result = -1;
  if (CopyToClipboard(kClipEvents, drop.source) == 0) {
    SetCurrentSong(drop.target.song);
    Ptr32 header = GetSeqPtr(target);
    if (header && header != NullObjectOf(drop.target.song) && SequenceRef(header).IsFolder()) {
      SetUndoName("Copy and Drag");
      MakeUndo(kUndoFolder, target, 0);
      SetCopyFailed(false);
      PasteSeqEvents(target);
      // The pasted events are the target's selection: the deltas go to
      // them only when every copy came in.
      if (!CopyFailed() && CountSelected(SeqEvents(target)) == copied) {
        MoveSelected(target, drop.timeDelta, drop.rowDelta);
        FinishFolder(target, true, false);
        AdaptSeqSize(target, 0, false);
        result = target;
      }
    }
    if (result < 0) {
      SetCurrentSong(drop.song);
    }
  }
  EmptyClipboard();
  ExchangeClipboardImage(user);
  if (result < 0) Alert(1, kDropCopyFailedAlert);
  return result;
}

}  // namespace

EditorWindowPtr EditorWindowAtScreenPoint(host::POINT screen, SongPtr* song) {
  if (song) *song = 0;
  const host::HWND hwnd = host::WindowFromPoint(screen);
  WindowRecord* record = hwnd ? WindowRecordFromHwnd(hwnd) : nullptr;
  if (!record || !IsLiveWindowRecord(record)) return 0;
  const EditorWindowPtr window = FindEditorWindow(record);
  if (window && song) *song = DocSong(record->document);
  return window;
}

DragTarget ChooseDragTarget(EditorWindowPtr dragged, SongPtr song, int32_t source, bool notes,
                            EditorWindowPtr under, SongPtr underSong) {
  DragTarget t;
  t.window = dragged;
  t.song = song;
  t.sequence = ShowsOneSequence(dragged) ? EditorWindowRef(dragged).Sequence() : -1;
  if (!under || under == dragged || !ShowsOneSequence(under)) return t;
  if (!(EditorWindowRef(under).Type() & kWindowTypeTakesDrop)) return t;
  if (!underSong) underSong = song;
  const int32_t sequence = EditorWindowRef(under).Sequence();
  if (sequence < 0) return t;
  if (underSong == song) {
    if (sequence != source && checkseqmember(kSequenceList, source, sequence) != 0) {
      t.circular = true;
      return t;
    }
    if (notes && IsFolder(sequence)) return t;
  } else {
    Ptr32 header = GetSongItem(underSong, kSequenceList, sequence);
    if (!header || header == NullObjectOf(underSong)) return t;
    if (notes && SequenceRef(header).IsFolder()) return t;
  }
  t.window = under;
  t.song = underSong;
  t.sequence = sequence;
  return t;
}

Ptr32 FolderLaunchEventAt(int32_t folder, int32_t position, int32_t track) {
  Ptr32 list = SeqEvents(folder);
  if (!list) return 0;
  const CellSpan span = ListSpan(list);
  for (Ptr32 e = SkipContinuations(span, list); !IsListEnd(span, e); e = NextEvent(span, e)) {
    LaunchRef launch = LaunchRef::IfLaunch(e);
    if (!launch || IsCellSelected(e) || launch.Track() != track) continue;
    const int32_t played = launch.Sequence();
    Ptr32 header = GetSeqPtr(played);
    if (!header || header == NullObjectOf(CurrentSong())) continue;
    const SequenceRef s(header);
    if (!s.IsFolder() || s.Alias() != 0) continue;
    const int32_t at = PositionOfWord(CellWord(e));
    if (position >= at && position - at < s.Length()) return e;
  }
  return 0;
}

int32_t FolderLaunchAt(int32_t folder, int32_t position, int32_t track) {
  Ptr32 e = FolderLaunchEventAt(folder, position, track);
  return e ? LaunchRef(e).Sequence() : -1;
}

bool TakeFolderLaunchTarget(DragTarget& target, int32_t source, int32_t position, int32_t track) {
  if (target.circular || target.song != CurrentSong() || target.sequence < 0) return false;
  Ptr32 launch = FolderLaunchEventAt(target.sequence, position, track);
  if (!launch) return false;
  const int32_t played = LaunchRef(launch).Sequence();
  target.launchIn = target.sequence;
  target.launchOffset = launch - SeqEvents(target.sequence);
  target.folderShift = GetSeqStart(target.sequence) - GetSeqStart(played);
  target.intoFolder = true;
  if (played == source || checkseqmember(kSequenceList, source, played) != 0) {
    target.circular = true;
    return true;
  }
  target.sequence = played;
  return true;
}

const char* DragInfoLabel(const DragTarget& target, bool copy) {
  if (target.circular) return "CIRCULAR!   ";
  if (target.intoFolder) return "Put into   ";
  return copy ? "Copy Objects" : "Move Objects";
}

int32_t ApplyLaunchDrop(const LaunchDrop& drop) {
  const DragTarget& t = drop.target;
  if (t.circular) {
    AlertPutIntoItself();
    return -1;
  }
  const int32_t target = t.sequence;
  if (target < 0 || drop.source < 0 || !t.song) return -1;
  if (t.song != drop.song) return DropIntoOtherSong(drop);
  // Into a folder the moved Launches keep their tracks and their song time
  // (the folders' starts differ) plus the drag's own time delta.
  const int32_t rows = t.intoFolder ? 0 : drop.rowDelta;
  const int32_t time = drop.timeDelta + (t.intoFolder ? t.folderShift / 256 : 0);
  if (target == drop.source && time == 0 && rows == 0) return -1;
  if (target != drop.source && checkseqmember(kSequenceList, drop.source, target) != 0) {
    AlertPutIntoItself();
    return -1;
  }
  if (drop.copy) {
    SetUndoName("Copy and Drag");
    // Into another sequence both change: the source gets the copies until
    // they move out, the target takes them.
    if (t.intoFolder)
      MakeUndo(kUndoFolderTempo, drop.source, 0);
    else if (target != drop.source)
      MakeUndo(kUndoTwoSequences, drop.source, target);
    else
      MakeUndo(kUndoFolder, drop.source, 0);
    if (!CopySelectionInPlace(drop.source)) return -1;
  } else if (t.intoFolder) {
    // The folder taken lies in the source: the image of the source with
    // every sequence it plays gives back the folder's size as well, which
    // the move adapts.
    SetUndoName("Drag");
    MakeUndo(kUndoFolderTempo, drop.source, 0);
  } else if (!drop.noUndo || target != drop.source) {
    SetUndoName("Drag");
    MakeUndo(kUndoTwoSequences, drop.source, target);
  }
  MoveSelected(drop.source, time, rows);
  if (target != drop.source) {
    if (!MoveSelectionIntoSeq(drop.source, target)) return -1;
    CompileArrangement();
    FinishFolder(drop.source, false, false);
  }
  FinishFolder(target, drop.copy, t.intoFolder);
  AdaptSeqSize(target, 0, false);
  return target;
}

}  // namespace orvandel
