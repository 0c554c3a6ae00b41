/*
 * Copies events out of the current song into a separate song block held by one handle, and merges
 * them back into whichever song is current at the paste. While copying, the image is made the
 * current song, so anything needed from the source song is read beforehand; while pasting, the
 * target song stays current and the image is only a source. Image, kind and stacking counter
 * belong together and decide whether a copy adds to the image or starts a new one. A cut is a copy
 * followed by a deletion.
 */
#include "song/clipboard.h"

#include <cstdint>

#include "platform/alerts.h"
#include "platform/song_pointers.h"
#include "song/arrangement_compile.h"
#include "song/change_notices.h"
#include "song/change_queue.h"
#include "song/edit_lock.h"
#include "song/editor_hooks.h"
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
#include "song/pending_sequence_update.h"
#include "song/quiet_alerts.h"
#include "song/sequence_header.h"
#include "song/sequences.h"
#include "song/signature_sequence.h"
#include "song/snap_position.h"
#include "song/song_block.h"
#include "song/song_files.h"
#include "song/song_header.h"
#include "song/song_layout.h"
#include "song/song_memory.h"
#include "song/tempo_list_marks.h"
#include "song/track_objects.h"
#include "song/track_tables.h"
#include "song/undo.h"

namespace orvandel {
namespace {

Handle image = 0;
int kind = kClipNothing;
int stacking = 0;
uint8_t objectsChanged = 0;

constexpr int32_t kClipImageItem = 4;
constexpr const char* kClipNoMemory = "[3][Not enough memory|to create clipboard!][Abort]";

Ptr32 ClipImageBlock() { return image ? HandleData(image) : 0; }

bool ClipImageIsSong() {
  // The size is tested before IsSong, so that a handle too small for the fixed part is turned down
  // first.
  Ptr32 block = ClipImageBlock();
  return block && GetHandleSize(image) >= kSongFixedPartBytes && IsSong(block);
}

// NewSong takes no block, so the caller has to make the image the current song first; the IsSong
// test afterwards tells whether a usable song came out.
Ptr32 InitClipImage(uint32_t size) {
  Ptr32 block = HandleData(image);
  if (!block) return 0;
  SongHeaderRef(block).SetBlockEnd(block + size - kBlockEndGap);
  NewSong();
  return IsSong(block) ? block : 0;
}

// Whether a list item holds a selected event.
bool ClipHoldsSelected(SongListId list, int32_t item) {
  Ptr32 events = ItemEventList(list, item);
  return events && CountSelected(events) > 0;
}

// The first event of item 4 of a song block's SequenceList, 0 without.
Ptr32 FirstClipboardEvent(SongPtr block, int32_t item) {
  // The item is the caller's choice: a stacked paste asks for 8 or 12 as well as 4.
  Ptr32 events = ListItemEvents(block, kSequenceList, item);
  if (!events) return 0;
  // The span is taken in the given block, because during a paste the current song is the target
  // and not the image.
  CellSpan span = ListSpanIn(block, events);
  Ptr32 first = SkipContinuations(span, events);
  return IsListEnd(span, first) ? 0 : first;
}

// Moves the selected events of a list item by an offset in position units
// (each held to 0xF0000 .. 0x7EF10000).
void ShiftClipSelected(SongListId list, int32_t item, int32_t offset) {
  Ptr32 events = ItemEventList(list, item);
  // A zero offset returns before the lock is taken.
  if (!events || offset == 0) return;
  // Inside the lock: the engine may be playing the list the paste went
  // into, and the moved events leave its play nodes to be built again.
  dirty();
  CellSpan span = ListSpan(events);
  for (Ptr32 c = SkipContinuations(span, events); !IsListEnd(span, c); c = NextEvent(span, c)) {
    if (IsCellSelected(c)) ShiftEvent(c, offset);
  }
  EndSongEdit();
}

void PostClipObjectsChanged() {
  // Only the value 1 posts; the 255 set at the start of a paste means that nothing reported a
  // change.
  if (objectsChanged == 1) PostSongNotice(CN_OBJECTS);
}

}  // namespace

Handle ClipboardImageHandle() { return image; }

void ReattachClipboardImage() {
  if (!image) return;
  HLock(image);
  Ptr32 block = HandleData(image);
  uint32_t size = GetHandleSize(image);
  if (!block || size < kSongFixedPartBytes || !IsSong(block)) return;
  CurrentSongScope scope(block);
  // The block end is stored as an address, so it is worked out again from the block's new place
  // before the relocation. RelocateSong and ClearRecordArea take no block and need the image to be
  // the current song.
  SongHeaderRef(block).SetBlockEnd(block + size - kBlockEndGap);
  RelocateSong();
  ClearRecordArea();
}

int ClipboardKind() { return kind; }

// The stacking counter keeps its value here; the next copy finds kind 0, does not stack and sets
// the counter to 0 itself.
void EmptyClipboard() {
  if (image) DisposeHandle(image);
  image = 0;
  kind = kClipNothing;
}

// Neither handle is disposed. Ownership of `with` passes to the clipboard and that of the returned
// image to the caller, who has to put it back or dispose of it.
ClipboardImage ExchangeClipboardImage(ClipboardImage with) {
  const ClipboardImage held{image, kind};
  image = with.image;
  kind = with.image ? with.kind : kClipNothing;
  return held;
}

int ClipboardStacking() { return stacking; }
void SetClipboardStacking(int counter) { stacking = counter; }
uint8_t ObjectsChangedByte() { return objectsChanged; }
void SetObjectsChangedByte(uint8_t value) { objectsChanged = value; }

void ResetClipboardForTesting() {
  EmptyClipboard();
  stacking = 0;
  objectsChanged = 0;
}

int CopyToClipboard(int copyKind, int32_t item) {
  SongPtr song = CurrentSong();
  if (!IsSong(song)) return -1;
  if (copyKind == kClipObjectsAlt) copyKind = kClipEvents;
  // Stacking needs a nonzero counter, events on both sides and a valid image. Any other copy
  // starts a new image and clears the counter, so a caller sets the counter after its first copy,
  // not before.
  bool stack = stacking != 0 && copyKind == kClipEvents && kind == kClipEvents && ClipImageIsSong();
  int32_t target = kClipImageItem;
  uint32_t size = kClipboardFirstSize;
  if (stack) {
    // The first copy stands in item 4. A counter of 1 then gives item 8, and as the item is stored
    // back as the counter, the next copies go to 12 and 16.
    target = stacking < 4 ? 8 : stacking + 4;
    stacking = target;
    size = GetHandleSize(image);
  } else {
    stacking = 0;
  }
  // Only tempo and sequence events are tested for a selection; objects and signatures go on to the
  // copy without it.
  bool nothing = (copyKind == kClipTempo && !ClipHoldsSelected(kTempoList, item)) ||
                 (copyKind == kClipEvents && !ClipHoldsSelected(kSequenceList, item));
  if (nothing) {
    EmptyClipboard();
    return -1;
  }
  // Read now, while the source song is current; inside the loop the image is.
  int32_t start = copyKind == kClipEvents ? GetSeqStart(item) : 0;
  if (!stack) {
    EmptyClipboard();
    image = NewHandle(4);
    if (!image) {
      Alert(1, kClipNoMemory);
      return -1;
    }
  }
  // Each attempt starts from this same fill index, and it is put back once the copy is done.
  uint16_t fill = FillIndex();
  uint64_t songSize = BlockLimitOf(song) > song ? BlockLimitOf(song) - song : 0;
  // Limits the doubling below. For a song of 100000 bytes the cap is 200000 + 86016 = 286016, so a
  // new image is tried at 21504, 43008, 86016 and 172032 bytes, and 344064 is refused. The 64-bit
  // type keeps the doubling from wrapping round.
  uint64_t cap = songSize * 2 + 4 * kClipboardFirstSize;
  for (uint64_t attempt = size;; attempt *= 2) {
    SetFillIndex(fill);
    if (attempt > cap || ResizeCopyHandle(image, static_cast<uint32_t>(attempt)) != 0) {
      SetCurrentSong(song);
      Alert(1, kClipNoMemory);
      EmptyClipboard();
      return -1;
    }
    bool failed;
    {
      // Fetched again on every attempt, since resizing the handle may move the block.
      Ptr32 block = HandleData(image);
      CurrentSongScope scope(block);
      QuietAlertScope quiet;
      // Clears the failure of the attempt before; otherwise every retry would count as failed too.
      SetCopyFailed(false);
      // A stacked image keeps its earlier items, so it is only given its new end and relocated. A
      // new image is built from scratch on each attempt, which also drops what a failed one left
      // behind.
      if (stack) {
        SongHeaderRef(block).SetBlockEnd(block + static_cast<uint32_t>(attempt) - kBlockEndGap);
        RelocateSong();
        ClearRecordArea();
      } else if (!InitClipImage(static_cast<uint32_t>(attempt))) {
        SetCopyFailed(true);
      }
      if (!CopyFailed()) {
        switch (copyKind) {
          case kClipEvents: {
            CopyEvents(song, kSequenceList, item, kSequenceList, target, 0, kCopyDeep | 0x10);
            if (CopyFailed()) {
              // Removes the partly copied item from a stacked image, so that the retry does not
              // add the same events twice.
              if (stack) EmptyFolder(target, false, true, false);
            } else {
              // Makes the positions absolute. An event at 960 in a sequence starting at 3840 is
              // stored at 4800; a paste without a position into a sequence starting at 1920
              // subtracts that start and gives 2880, the same song time.
              ShiftClipSelected(kSequenceList, target, start);
            }
            break;
          }
          case kClipTempo:
            CopyEvents(song, kTempoList, item, kTempoList, kClipImageItem, 0, 0);
            break;
          case kClipObjects:
            // The objects go into a SequenceList item, which is created here before the copy.
            GetOrCreateObject(kSequenceList, target, 0);
            CopyEvents(song, kEnvObjectList, item, kSequenceList, target, 0, 0);
            break;
          case kClipSignatures:
            CopyEvents(song, kSignatureList, 0, kSignatureList, 0, 0, 0);
            break;
          default:
            break;
        }
      }
      failed = CopyFailed();
    }
    SetCurrentSong(song);
    if (!failed) break;
    size = static_cast<uint32_t>(attempt * 2);
  }
  SetFillIndex(fill);
  kind = copyKind == kClipObjects ? kClipEvents : copyKind;
  return 0;
}

int CopySeqToClipboard(int32_t sequence) { return CopyToClipboard(kClipEvents, sequence); }

int DeleteLaunchesKeep(int32_t folder, bool notify) {
  // The selected events are marked deleted; each selected Launch's
  // sequence goes with it (a played folder emptied first).
  EmptyFolder(folder, notify, false, false);
  SetCompileNeeded(1);
  return 0;
}

void CutToClipboard(int copyKind, int32_t item) {
  if (item < 0) return;
  // Nothing is deleted unless the copy succeeded, so running out of memory costs no events.
  if (CopyToClipboard(copyKind, item) != 0) return;
  switch (copyKind) {
    case kClipObjects:
      DeleteSelectedEvents(kEnvObjectList, item, kDeleteNotify);
      break;
    case kClipEvents:
    case kClipObjectsAlt:
      // Events of item 0 are copied but stay in the song.
      if (item == 0) break;
      DeleteLaunchesKeep(item, true);
      EditorHooksTable().loadSequenceParameterBox(item, 0);
      RefreshObjectsFromTracks(item);
      break;
    case kClipTempo:
      DeleteSelectedEvents(kTempoList, item, kDeleteNotify);
      MarkTempoChanged();
      break;
    // Signatures come here: they are copied and not deleted.
    default:
      break;
  }
}

void CutSeqEvents(int32_t sequence) { CutToClipboard(kClipEvents, sequence); }

int ClipboardHoldsEvents(Ptr32 block) {
  if (!block || !IsSong(block)) return -1;
  Ptr32 first = FirstClipboardEvent(block, kClipImageItem);
  if (!first) return -1;
  // The first event alone decides for the whole item. The mask ignores the low four status bits.
  return (CellStatus(first) & 0xF0) == kStatusLaunch ? 0 : 1;
}

void AlertNoClipboardData() { Alert(1, "[3][No matching data|on clipboard!][Abort]"); }

// Works in two passes: the first checks that all the selected Launches share one track word, the
// second writes. A refusal therefore leaves every Launch as it was.
int PlacePastedLaunchesOnTrack(int32_t folder, int32_t track) {
  Ptr32 list = ItemEventList(kSequenceList, folder);
  if (!list || track < 1) return 0;
  Ptr32 entry = GetTrackEntry(GetSeqPtr(folder), track);
  if (!entry) return 0;
  int16_t instrument = TrackEntryRef(entry).Instrument();
  if (!GetEnvObject(instrument) || GetEnvObject(instrument) == NullObjectOf(CurrentSong())) return 0;
  CellSpan span = ListSpan(list);
  int16_t word = 0;
  bool first = true;
  for (Ptr32 c = SkipContinuations(span, list); !IsListEnd(span, c); c = NextEvent(span, c)) {
    // Events of fewer than three cells are passed over in both loops. This pass accepts any low
    // status bits, while the writing pass takes only the exact Launch status.
    if ((CellStatus(c) & 0xF0) != kStatusLaunch || !IsCellSelected(c) || CountEventCellsIn(span, c) < 3) continue;
    if (first) {
      word = LaunchRef(c).TrackWord();
      first = false;
    } else if (LaunchRef(c).TrackWord() != word) {
      return 0;
    }
  }
  if (first) return 0;
  bool folderPlayed = false;
  for (Ptr32 c = SkipContinuations(span, list); !IsListEnd(span, c); c = NextEvent(span, c)) {
    if (CellStatus(c) != kStatusLaunch || !IsCellSelected(c) || CountEventCellsIn(span, c) < 3) continue;
    LaunchRef l(c);
    l.SetTrack(track);
    // The mask clears the two lowest bits and the sign bit: 35 would be stored as 32.
    l.SetInstrument(instrument & 0x7FFC);
    if (IsFolder(l.Sequence())) folderPlayed = true;
  }
  SetCompileNeeded(1);
  // 0 here does not mean that nothing moved: the Launches have their new track, but at least one
  // plays a folder.
  return folderPlayed ? 0 : 1;
}

void PasteFromClipboard(int pasteKind, int32_t target, int32_t position, int32_t track) {
  if (!ClipImageIsSong()) return;
  SongPtr song = CurrentSong();
  if (!IsSong(song)) return;
  Ptr32 block = HandleData(image);
  objectsChanged = 255;
  if (pasteKind == kClipObjects) {
    if (kind == kClipEvents && ClipboardHoldsEvents(block) == 1) {
      DeselectAll(ItemEventList(kEnvObjectList, target));
      dirty();
      CopyEvents(block, kSequenceList, kClipImageItem, kEnvObjectList, target, 0, kCopyMerged);
      EndSongEdit();
    } else {
      AlertNoClipboardData();
    }
    return;
  }
  if (pasteKind != kind) {
    AlertNoClipboardData();
    return;
  }
  if (pasteKind == kClipSignatures) {
    CopyEvents(block, kSignatureList, 0, kSignatureList, 0, 0, kCopyMerged);
    PostSongNotice(CN_SIGNATURE);
    NormalizeSignatureSequence(0);
    return;
  }
  int32_t fitted = -1;  // the sequence created or chosen for the events of a folder paste
  int32_t into = target;
  SongListId list = pasteKind == kClipTempo ? kTempoList : kSequenceList;
  int32_t source = kClipImageItem;
  if (pasteKind == kClipEvents) {
    Ptr32 first = FirstClipboardEvent(block, kClipImageItem);
    if (!first) return;
    bool launches = (CellStatus(first) & 0xF0) == kStatusLaunch;
    // Plain events cannot stand in a folder, so they go into the sequence that the selected Launch
    // plays, or into a new one when no Launch is selected or it plays a folder.
    if (IsFolder(target) && !launches) {
      Ptr32 selected = FindSelectedLaunch(ItemEventList(kSequenceList, target));
      int32_t played = selected ? LaunchRef(selected).Sequence() : -1;
      if (played >= 0 && !IsFolder(played)) {
        into = played;
      } else {
        // Turns the song position into one inside the folder, counted from StartOffset instead of
        // kPositionBar1; with a folder start of 0 and both equal, the position is only snapped.
        int32_t offset = SongHeaderRef(song).StartOffset();
        // At bar 1 of the folder without a position.
        int32_t at = position >= 0
                         ? SnapPosition(position - GetSeqStart(target) + offset - kPositionBar1, target, 1 | kSnapLaunch)
                         : offset;
        Ptr32 made = CreateSeqOnTrack(target, at, -1, -1, false);
        if (!made) return;
        into = LaunchRef(made).Sequence();
        ClickSelect(ItemEventList(kSequenceList, target), made, 0, true);
        CompileArrangement();
      }
      // Remembered so that the length of this sequence can be fitted after the events have reached
      // their final positions.
      fitted = into;
    } else if (!IsFolder(target) && launches) {
      AlertNoClipboardData();
      return;
    }
    // Steps through the items in the order the stacked copies filled them: 8, 12, 16. With the
    // counter at 0, item 4 is read.
    if (stacking) {
      source = stacking < 4 ? 8 : stacking + 4;
      stacking = source;
    }
  }
  Ptr32 events = ItemEventList(list, into);
  if (events) DeselectAll(events);
  // The image's events are all selected and come in selected; the target's
  // own are not.  The copy takes the selected events, so that its deep copy
  // runs over the pasted Launches only: the target's own Launches play
  // sequences of this song, not of the image, and must keep them.
  dirty();
  CopyEvents(block, list, source, list, into, 0, kCopyDeep | 0x28);
  EndSongEdit();
  if (pasteKind == kClipTempo) {
    MarkTempoChanged();
    // Tempo events are stored unshifted, so without a position they already stand where they came
    // from.
    if (position < 0) return;
  }
  int32_t shift;
  Ptr32 first = FirstClipboardEvent(block, source);
  if (position < 0) {
    shift = -GetSeqStart(into);
  } else {
    int32_t firstPosition = first ? PositionOfWord(CellWord(first)) : kPositionBar1;
    // Puts the first event at the wanted position. With the first event stored at 5000, position
    // 9000 and a sequence start of 2000, the shift is 2000: the event lands at 7000, which is song
    // position 9000.
    shift = position - GetSeqStart(into) - firstPosition;
    // Launches are counted from StartOffset, so the difference to kPositionBar1 is added; it is 0
    // when the two are equal.
    if (first && (CellStatus(first) & 0xF0) == kStatusLaunch)
      shift += SongHeaderRef(song).StartOffset() - kPositionBar1;
  }
  // The pasted events are the selected ones; each keeps its distance to
  // the others.
  ShiftClipSelected(list, into, shift);
  bool launchesPasted = list == kSequenceList && IsFolder(into);
  // Has to run while the pasted Launches are still the selected ones. A track of -1 changes
  // nothing.
  if (launchesPasted) PlacePastedLaunchesOnTrack(into, track);
  // A sequence edited while the song plays is put back in time order now,
  // not at the next idle poll, so that the paste's own steps see it sorted.
  FlushPendingSequenceUpdate(true);
  if (fitted >= 0) {
    Ptr32 launch = FindSeqLaunch(fitted);
    if (launch) FitSeqLength(target, launch, 1);
  }
  if (into == SongHeaderRef(song).RootFolder()) AdaptSeqSizeForSelection(into);
  if (launchesPasted) {
    // The mode has to be set before CheckObjectInstruments runs, and is set to kMismatchFindTrack
    // once the Launch steps are over.
    SetInstrumentMismatchMode(objectsChanged == 1 ? kMismatchKeepInstrument : kMismatchAsk);
    PostClipObjectsChanged();
    CheckObjectInstruments(into, false);
    RefreshObjectsFromTracks(into);
    EditorHooksTable().checkLaunchTrackNumbers(into - 4);
    EditorHooksTable().loadSequenceParameterBox(into, 0);
    SetInstrumentMismatchMode(kMismatchFindTrack);
  }
}

void PasteSeqEvents(int32_t sequence) { PasteFromClipboard(kClipEvents, sequence, -1, -1); }

}  // namespace orvandel
