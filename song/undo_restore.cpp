// Restoring the undo step: the question, the room check, the restore of
// every type and the folder merge; the selection copy-back for the score.
#include <string>

#include "platform/alerts.h"
#include "platform/preferences.h"
#include "song/arrangement_compile.h"
#include "song/change_notices.h"
#include "song/documents.h"
#include "song/edit_lock.h"
#include "song/editor_hooks.h"
#include "song/engine_hooks.h"
#include "song/event_copy.h"
#include "song/event_edit.h"
#include "song/event_search.h"
#include "song/launches.h"
#include "song/list_items.h"
#include "song/sequences.h"
#include "song/song_memory.h"
#include "song/tempo_list_marks.h"
#include "song/track_objects.h"
#include "song/undo.h"
#include "song/undo_state.h"

namespace orvandel {
namespace {

constexpr char kNoRoom[] = "[1][Sorry|Undo not possible|Not enough memory][Abort]";
constexpr int kUndoButton = 2;

// The question: "[2][", the menu text up to its TAB (at most 80
// characters) broken into lines, then the buttons.
std::string UndoQuestion(const char* menuText) {
  std::string q = "[2][";
  size_t n = 0;
  for (const char* p = menuText; *p && *p != '\t' && n < 80; ++p, ++n) q += *p;
  // The first blank at or after the 20th character of a line becomes a
  // line break while more than 30 characters remain.
  size_t line = 0;
  while (q.size() - line > 30) {
    size_t blank = q.find(' ', line + 20);
    if (blank == std::string::npos) break;
    q[blank] = '|';
    line = blank + 1;
  }
  q += ResolveTextID(MakeTextID('G', "c4"));
  return q;
}

// Whether the song has room for everything the image holds, so that
// nothing is deleted before the copies are sure to fit.
bool RoomForImage(SongPtr song, SongPtr image) {
  if (!IsSong(song) || !IsSong(image)) return false;
  uint64_t used = uint64_t{RecvecOf(image)} - (image + kSongFixedPartBytes);
  if (RecvecOf(image) < image + kSongFixedPartBytes || used > INT32_MAX) return false;
  CurrentSongScope scope(song);
  return HasFreeSongMemory(static_cast<int32_t>(used));
}

// The events of an image item.
struct ImageList {
  CellSpan span{};
  Ptr32 first = 0;
};

ImageList OpenImageList(SongPtr image, int32_t item) {
  ImageList l;
  Ptr32 events = ListItemEvents(image, kSequenceList, item);
  l.span = ListSpanIn(image, events);
  if (l.span.Holds(events)) l.first = SkipContinuations(l.span, events);
  return l;
}

bool IsLaunchIn(const CellSpan& span, Ptr32 c) {
  return CellStatus(c) == kStatusLaunch && CountEventCellsIn(span, c) >= 3;
}

// How the image saved the Launch of a song sequence: 2 as a selected
// Launch with a deep copy of it, 1 as an unselected Launch of it, 0 not.
int ImageLaunchFor(SongPtr image, int32_t sequence) {
  ImageList l = OpenImageList(image, 4);
  int found = 0;
  for (Ptr32 c = l.first; c && !IsListEnd(l.span, c); c = NextEvent(l.span, c)) {
    if (!IsLaunchIn(l.span, c)) continue;
    LaunchRef launch(c);
    if (IsCellSelected(c)) {
      if (launch.CopiedFrom() == static_cast<uint16_t>(sequence)) return 2;
    } else if (launch.Sequence() == sequence) {
      found = 1;
    }
  }
  return found;
}

// Image item 4 into song folder a.  Answers false when Launches whose
// sequence is gone had to be dropped.
bool MergeFolder(SongPtr image, int32_t folder) {
  // 1. What goes: every event but the Launches the image keeps unselected.
  {
    Ptr32 events = SeqEvents(folder);
    CellSpan span = ListSpan(events);
    for (Ptr32 c = SkipContinuations(span, events); !IsListEnd(span, c); c = NextEvent(span, c)) {
      bool select = true;
      if (IsLaunchIn(span, c)) select = ImageLaunchFor(image, LaunchRef(c).Sequence()) != 1;
      SetCellSelected(c, select);
    }
  }
  // 2. They go, with the sequences the selected Launches play.
  EmptyFolder(folder, false, false, false);
  // 3, 4. The image's unselected Launches: where the folder still plays
  // their sequence, that Launch takes the saved track back; the others
  // have lost their sequence.  Neither is copied back.
  bool lost = false;
  {
    ImageList l = OpenImageList(image, 4);
    for (Ptr32 c = l.first; c && !IsListEnd(l.span, c); c = NextEvent(l.span, c)) {
      if (!IsLaunchIn(l.span, c) || IsCellSelected(c)) continue;
      LaunchRef saved(c);
      Ptr32 playing = FindLaunchOfSeq(SeqEvents(folder), saved.Sequence());
      if (playing) {
        LaunchRef(playing).SetTrackWord(saved.TrackWord());
      } else {
        lost = true;
      }
      MarkEventDeleted(c);
    }
  }
  // 5. The rest comes back, the deep copies into their former slots.
  PostCurWindowNotice(CN_EVENTS_REMOVED, folder);
  CopyEvents(image, kSequenceList, 4, kSequenceList, folder, 0,
             kCopyMerged | kCopyDeepSelected | kCopyIntoRememberedSlots);
  CompactSeq(kSequenceList, folder, false);
  return !lost;
}

// Replaces the events of an item by those of an image item.
void ReplaceEvents(SongPtr image, SongListId list, int32_t from, int32_t to, int deleteFlags) {
  DeleteAllEvents(list, to, deleteFlags);
  CopyEvents(image, list, from, list, to, 0, kCopyMerged | kCopyAllowEmpty);
}

void RestoreHeader(SongPtr image, int32_t sequence) {
  CopyObjectContents(image, kSequenceList, 4, kSequenceList, sequence);
}

void RestoreTempo(SongPtr image, int32_t item) {
  ReplaceEvents(image, kTempoList, 0, item, 0);
  MarkTempoChanged();
}

// Restores a step; answers false when it could not be completed.
bool Restore(SongPtr image, int type, int32_t a, int32_t b) {
  bool complete = true;
  switch (type) {
    case kUndoSequence:
    case kUndoTwoSequences: {
      ReplaceEvents(image, kSequenceList, 4, a, 0);
      if (type == kUndoTwoSequences) ReplaceEvents(image, kSequenceList, 0, b, 0);
      RestoreHeader(image, a);
      PostCurWindowNotice(type == kUndoTwoSequences || IsFolder(a) ? CN_TRACKS : CN_EVENTS, a);
      EngineHooksTable().selectThruFromRecordTrack();
      break;
    }
    case kUndoFolder:
      complete = MergeFolder(image, a);
      break;
    case kUndoFolderHeader:
      complete = MergeFolder(image, a);
      RestoreHeader(image, a);
      PostCurWindowNotice(CN_TRACKS, a);
      EngineHooksTable().selectThruFromRecordTrack();
      break;
    case kUndoFolderTempo:
      EmptyFolder(a, false, true, false);
      CopyEvents(image, kSequenceList, 4, kSequenceList, a, 0,
                 kCopyMerged | kCopyDeep | kCopyIntoRememberedSlots);
      RestoreTempo(image, b);
      break;
    case kUndoTempo:
      RestoreTempo(image, a);
      break;
    case kUndoCycleList:
      // An item that was empty or missing when saved is left empty.
      ReplaceEvents(image, kCycleList, 0, a, 0);
      PostCurWindowNotice(CN_EVENTS, a);
      break;
    case kUndoTempoSignatures:
      RestoreTempo(image, 0);
      ReplaceEvents(image, kSignatureList, 0, 0, kDeleteKeepCaches);
      complete = MergeFolder(image, a);
      break;
    case kUndoGlobalTexts:
      // The list's events and header as saved; a list that was missing
      // then has no events now.
      ReplaceEvents(image, kGlobalObjectList, kGlobalTextListItem, kGlobalTextListItem, 0);
      CopyObjectContents(image, kGlobalObjectList, kGlobalTextListItem, kGlobalObjectList, kGlobalTextListItem);
      if (b == kUndoFolder || b == kUndoFolderHeader || b == kUndoTempoSignatures) complete = Restore(image, b, a, 0);
      break;
    case kUndoRecordItem:
      seqdelete(kUndoRecordList, b);
      CopyObjectToList(image, kUndoRecordList, 0, kUndoRecordList, b, 0);
      PostCurWindowNotice(CN_ROOT_ITEM_RESTORED, b);
      if (a >= 0) complete = MergeFolder(image, a);
      break;
    default:
      break;
  }
  return complete;
}

// The types whose a names a sequence of the song.
bool NamesSequence(int type, int32_t a) {
  if (type == kUndoTempo || type == kUndoCycleList) return false;
  return a > 0;
}

// The selected bits of an image sequence onto a song sequence; folders are
// followed through their selected Launches into the deep copies.
void CopySelection(SongPtr image, int32_t imageSequence, int32_t songSequence, int depth) {
  if (depth > kMaxFolderDepth || songSequence < 0) return;
  bool folder;
  {
    CurrentSongScope scope(image);
    if (VisitSeq(imageSequence) != 0) return;
    folder = IsFolder(imageSequence) != 0;
  }
  ImageList l = OpenImageList(image, imageSequence);
  if (folder) {
    for (Ptr32 c = l.first; c && !IsListEnd(l.span, c); c = NextEvent(l.span, c)) {
      if (!IsLaunchIn(l.span, c) || !IsCellSelected(c)) continue;
      LaunchRef launch(c);
      CopySelection(image, launch.Sequence(), static_cast<int16_t>(launch.CopiedFrom()), depth + 1);
    }
    return;
  }
  Ptr32 events = SeqEvents(songSequence);
  CellSpan span = ListSpan(events);
  Ptr32 s = SkipContinuations(span, events);
  for (Ptr32 c = l.first; c && !IsListEnd(l.span, c) && !IsListEnd(span, s);
       c = NextEvent(l.span, c), s = NextEvent(span, s))
    SetCellSelected(s, IsCellSelected(c));
}

}  // namespace

void NoteUndoStepOf(SongPtr song) {
  UndoState& u = TheUndoState();
  u.ownerHandle = 0;
  u.ownerSong = song;
  for (Document* document : OpenDocuments()) {
    if (document && document->songHandle && HandleData(document->songHandle) == song) {
      u.ownerHandle = document->songHandle;
      u.ownerSong = 0;
      SetDocumentChanged(document, 1);
      return;
    }
  }
}

bool UndoStepBelongsTo(SongPtr song) {
  const UndoState& u = TheUndoState();
  if (!u.image || !song) return false;
  if (u.ownerHandle) return HandleData(u.ownerHandle) == song;
  return u.ownerSong == song;
}

void DropUndoStepOf(SongPtr song) {
  if (!UndoStepBelongsTo(song)) return;
  ClearUndoStep();
  UndoState& u = TheUndoState();
  u.ownerHandle = 0;
  u.ownerSong = 0;
}

void DoUndo() {
  UndoState& u = TheUndoState();
  if (!u.image) return;
  // Another song's step is never restored here.
  if (u.type > kUndoNothing && !UndoStepBelongsTo(CurrentSong())) return;
  if (u.type == kUndoNothing) {
    Alert(1, "[1][Sorry|Last operation can't be undone][Abort]");
    return;
  }
  if (u.type == kUndoNone) {
    Alert(1, kNoRoom);
    return;
  }
  if (!UndoTypeRestorable(u.type)) {
    Alert(1, "[3][Unknown Undo type][Abort]");
    return;
  }
  if (!Preferences().UndoUnasked() && Alert(kUndoButton, UndoQuestion(u.menuText).c_str()) != kUndoButton)
    return;
  SongPtr song = CurrentSong();
  SongPtr image = HandleData(u.image);
  if (!RoomForImage(song, image)) {
    Alert(1, kNoRoom);
    return;
  }
  u.complete = false;
  // One lock over the whole restore: the engine never plays a half-restored
  // song.
  dirty();
  bool complete = Restore(image, u.type, u.a, u.b);
  EndSongEdit();
  if (!complete) Alert(1, "[1][Warning!|Couldn't complete Undo][Exit]");
  if (NamesSequence(u.type, u.a)) {
    if (u.a == SongHeaderRef(song).RootFolder()) EditorHooksTable().checkLaunchTrackNumbers(0);
    RefreshObjectsFromTracks(u.a);
  }
  SetCompileNeeded(1);
  u.complete = true;
  MakeUndoSeq(kUndoNothing, 0);
}

int RestoreUndoSelection() {
  UndoState& u = TheUndoState();
  if (!u.image || (u.type != kUndoFolder && u.type != kUndoFolderHeader)) return 0;
  SongPtr image = HandleData(u.image);
  if (!IsSong(image)) return 0;
  {
    CurrentSongScope scope(image);
    MarkAllUnvisited(kSequenceList);
  }
  CopySelection(image, 4, u.a, 0);
  return 1;
}

}  // namespace orvandel
