/*
 * Turns the numbers of a song's list items into addresses and judges whether a sequence header can
 * be walked. A lookup goes from SongListSlot to GetSongItem, which answers 0 for a bad slot or
 * address; the GetListItem family answers the NullObject instead. FirstEvent and SeqEventsRaw go
 * on to the event cells, fall back to one shared empty list, and record which sequence was looked
 * up last. CheckSequence tests a header, asks about repair within a small budget of questions, and
 * can release the slot. Addresses handed out here go stale once a call moves song memory, so look
 * them up again by number.
 */
#include "song/sequences.h"

#include <cstring>

#include "platform/alerts.h"
#include "platform/current_editor_window.h"
#include "song/edit_lock.h"
#include "song/event_cells.h"
#include "song/launches.h"
#include "song/list_item.h"
#include "song/list_items.h"
#include "song/slot_pool.h"
#include "song/song_memory.h"
#include "song/track_tables.h"

namespace orvandel {
namespace {

constexpr char kIllegal1[] = "[3][Illegal Sequence (1)][Repair|EXIT]";
constexpr char kIllegal2[] = "[3][Illegal Sequence (2)][Repair|EXIT]";
constexpr char kMinor3[] = "[3][Minor problem in data (3)][Repair|EXIT]";
// The event list runs past the end of its item (no end marker before the next item).
constexpr char kIllegal4[] = "[3][Illegal Sequence (4)][Repair|EXIT]";
constexpr char kNotFound[] = "[1][Couldn't find entry!][Cancel]";

// How many repair questions CheckSequence may still ask. It counts down whatever the answer is; at
// 0 damage is still flagged and reported by the return value, but without an alert.
int repairBudget = 5;

// Number and addresses change together through SetCurrentSeq: either all describe one sequence, or
// they are -1, 0 and 0. The addresses are plain copies and do not follow an item that moves.
struct CurrentSeqState {
  int32_t number = -1;
  Ptr32 header = 0;
  Ptr32 tracks = 0;
};
CurrentSeqState currentSeq;

void SetCurrentSeq(int32_t number, Ptr32 header) {
  currentSeq.number = number;
  currentSeq.header = header;
  currentSeq.tracks = header ? SequenceRef(header).TrackTable() : 0;
}

// Relies on the allocation being zeroed (SpaceAlloc's second argument) for the fields not set
// here. Sevstart equals MSEQ, so a sequence made from the template has no track table or style
// copy and its first cell lies at +148.
Ptr32 MakeTemplate() {
  Ptr32 t = host::SpaceAlloc(MSEQ, true);
  SequenceRef header(t);
  header.SetSevstart(MSEQ);
  header.SetTrackEntrySize(kTrackEntrySize);
  header.SetLength(kSeqTemplateLength);
  header.SetScoreSetting(kSeqTemplateScoreSetting);
  header.SetName(" *recording");
  return t;
}

Ptr32 MakeEmptyList() {
  Ptr32 cell = host::SpaceAlloc(8, true);
  EventCellRef(cell).SetWord(kEndMarker);
  return cell;
}

// The comparison is signed on purpose: a word with the top bit set is negative and marks a
// continuation cell here, whereas an unsigned comparison would rank it above the ordinary words.
bool IsEndMarker(uint32_t word) { return static_cast<int32_t>(word) >= static_cast<int32_t>(kEndMarkerThreshold); }

// The events of an item start inside the song and below recvec's end marker.
bool EventsInSong(SongPtr song, Ptr32 header, int32_t sevstart) {
  if (sevstart < 2) return false;
  Ptr32 first = header + static_cast<uint32_t>(sevstart);
  return InSongBlock(song, first, kEventCellSize) && first <= RecvecOf(song);
}

bool ItemAddressSound(SongPtr song, Ptr32 item) {
  return item >= NullObjectOf(song) && item <= PseqOf(song) && InSongBlock(song, item, 2);
}

// The first check that fails for a header of the current song, or null.
const char* BoundsProblem(SongPtr song, Ptr32 header) {
  // The sum is made in 64 bits so that a header near the top of the address range cannot wrap
  // round and pass. This must come first, because the lines below read header fields.
  if (!SongLayoutSound(song) || !ItemAddressSound(song, header) || uint64_t{header} + MSEQ > RecvecOf(song))
    return kIllegal1;
  SequenceRef seq(header);
  int32_t sevstart = seq.Sevstart();
  int32_t tracks = seq.TrackTableLength();
  int32_t style = seq.StyleCopyLength();
  // The header lies below recvec in a sound song: it has a limit.
  Ptr32 bound = ItemLimitIn(song, header);
  if (!bound) return kIllegal1;
  if (sevstart < static_cast<int32_t>(MSEQ) || (sevstart & 1) ||
      uint64_t{header} + static_cast<uint32_t>(sevstart) + kEventCellSize > bound)
    return kIllegal1;
  // Track table and style copy lie between the fixed header and the events, so they must fit below
  // sevstart. Two tracks take 28 bytes and need sevstart of at least 148 + 28 = 176; a style copy
  // of 10 bytes raises that to 186.
  if (tracks < 0 || tracks % static_cast<int32_t>(kTrackEntrySize) != 0 ||
      static_cast<int64_t>(MSEQ) + tracks > sevstart)
    return kIllegal1;
  if (style < 0 || style > kMaxStyleCopyLength || (style & 1) || static_cast<int64_t>(MSEQ) + tracks + style > sevstart)
    return kIllegal2;
  // Walks the cells up to the next item's limit, so the cost grows with the length of the list.
  // Without an end marker before the limit, later walks would run into the next item.
  for (Ptr32 cell = header + static_cast<uint32_t>(sevstart); cell + kEventCellSize <= bound; cell += kEventCellSize) {
    if (IsEndMarker(EventCellRef(cell).Word())) return nullptr;
  }
  return kIllegal4;
}

// Looks the header up in the sequence list only; a null header or an item of another list has no
// number there and ends in the alert.
void ReleaseOrNotFound(Ptr32 header) {
  int32_t n = header ? FindObjectNumber(kSequenceList, header) : -1;
  if (n >= 0) {
    ReleaseSequenceSlot(n, true);
  } else {
    Alert(1, kNotFound);
  }
}

}  // namespace

// Built on the first call and the same address from then on.
Ptr32 SequenceTemplate() {
  static const Ptr32 t = MakeTemplate();
  return t;
}

// One cell serves all failed lookups, and SeqEvents recognises it by its address. It must never be
// written to, since an event put there would appear in every empty list.
Ptr32 SharedEmptyList() {
  static const Ptr32 cell = MakeEmptyList();
  return cell;
}

// The caller must provide room for MSEQ bytes and one event cell. The name is set after the copy
// because the copy brings the template's name along.
void InitSequence(Ptr32 header) {
  std::memmove(host::HostPtr(header), host::HostPtr(SequenceTemplate()), MSEQ);
  SetSeqName(header, " Sequence");
  // The end marker cell right behind the template header.
  EventCellRef(header + MSEQ).Set(kSequenceEndMarker, 0);
}

void SetSeqName(Ptr32 header, const char* name) { SequenceRef(header).SetName(name); }

std::string SeqName(Ptr32 header) { return SequenceRef(header).Name(); }

// Clamps to the permitted range: 1000 is stored as 61440, and 0x7FFFFFFF as 0x7D3E0000. An
// unchanged length returns before the edit is opened.
void SetSeqLength(Ptr32 header, int32_t length) {
  if (!header) return;
  if (length < kSeqLengthMin) length = kSeqLengthMin;
  if (length > kSeqLengthMax) length = kSeqLengthMax;
  SequenceRef sequence(header);
  if (sequence.Length() == length) return;
  // The engine reads the length while it plays the sequence.
  dirty();
  sequence.SetLength(length);
  EndSongEdit();
}

bool SequenceFitsSong(SongPtr song, Ptr32 header) { return BoundsProblem(song, header) == nullptr; }

// Answers 1 for a sound header, 0 otherwise. After a 0 the caller must not go on using the header,
// as its slot may have been released.
int CheckSequence(Ptr32 header) {
  SongPtr song = CurrentSong();
  const char* text = nullptr;
  // A song whose layout is damaged (recvec outside the block) gets its
  // record area rebuilt before any of its items is judged by it.
  if (header && IsSong(song) && !SongLayoutSound(song)) RepairSongLayout();
  if (!header || !SongLayoutSound(song) || !ItemAddressSound(song, header) || uint64_t{header} + MSEQ > RecvecOf(song)) {
    text = kIllegal1;
  } else {
    SequenceRef seq(header);
    int16_t sevstart = seq.Sevstart();
    int16_t tracks = seq.TrackTableLength();
    int16_t style = seq.StyleCopyLength();
    // These quick tests only choose the message; a later one overwrites an earlier one. A track
    // table length of 30 is even and passes here, but BoundsProblem refuses it because it is not a
    // multiple of 14.
    if (sevstart < static_cast<int16_t>(MSEQ) || tracks < 0 || (tracks & 1)) text = kIllegal1;
    if (style < 0 || style > kMaxStyleCopyLength || (style & 1)) text = kIllegal2;
    if (seq.TrackEntrySize() != kTrackEntrySize) {
      if (header == NullObjectOf(song)) {
        seq.SetTrackEntrySize(kTrackEntrySize);
      } else if (seq.HasOrphanMark()) {
        // An orphaned record of an old version: its slot is released without a question.
        ReleaseOrNotFound(header);
        return 0;
      } else {
        text = kMinor3;
      }
    }
    // The block is outside input: the bounds come last and name what is wrong
    // when the checks above found nothing.
    if (!text) text = BoundsProblem(song, header);
  }
  if (!text) return 1;
  if (IsSong(song)) SongBlockRef(song).SetFlags(SongBlockRef(song).Flags() | kSongFlagDamagedSequence);
  if (repairBudget > 0) {
    --repairBudget;
    // Answer 1 is the first button, Repair. Any other answer leaves the item in place, with the
    // song still flagged as damaged.
    if (Alert(2, text) == 1) ReleaseOrNotFound(header);
  }
  return 0;
}

// CheckSequence may already have asked its own question and released the slot before this one
// appears. On Repair the item is deleted and made anew under the same number: number 0 as the
// trash folder, others as a sequence.
void RepairSequenceDialog(int number) {
  if (CheckSequence(GetSeqPtr(number)) != 0) return;
  if (Alert(1, "[1][Try to repair Sequence?][Repair|Cancel]") != 1) return;
  EmptyFolder(number);
  seqdelete(kSequenceList, number);
  if (number == 0) {
    CreateTrashFolder();
  } else {
    GetOrCreateSequence(number);
  }
}

// Answers 1 when the structure is too deep; a depth of exactly kMaxFolderDepth is still allowed.
int CheckNestingDepth(int depth) {
  if (depth <= kMaxFolderDepth) return 0;
  Alert(1, "[3][Too deep Structure!][EXIT]");
  return 1;
}

int RepairQuestionsLeft() { return repairBudget; }
void ResetRepairBudgetForTesting() { repairBudget = 5; }

// ---- Lookups ----

Ptr32 SongListSlot(SongPtr song, SongListId list, int32_t n) {
  // Item numbers are byte offsets into a table of 4-byte slots, and list ids also advance in steps
  // of 4. In a list of 12 bytes the valid numbers are 0, 4 and 8; 6 is refused as unaligned, 12 as
  // past the end.
  if (!IsSong(song) || n < 0 || (n & 3) || list < kRootSlots || list > kLastList || (list - kRootSlots) % 4) return 0;
  Ptr32 start = ListStart(song, list);
  Ptr32 end = ListEnd(song, list);
  Ptr32 nullObject = NullObjectOf(song);
  if (start < SongBlockRef(song).Masterpointers() || end > nullObject || start > end ||
      !InSongBlock(song, nullObject, 0))
    return 0;
  if (static_cast<uint32_t>(n) >= end - start) return 0;
  return start + static_cast<uint32_t>(n);
}

Ptr32 GetSongItem(SongPtr song, SongListId list, int32_t n) {
  Ptr32 slot = SongListSlot(song, list, n);
  if (!slot) return 0;
  Ptr32 item = ListSlotRef(slot).Item();
  return ItemAddressSound(song, item) ? item : 0;
}

Ptr32 GetItem(SongListId list, int32_t n) { return GetSongItem(CurrentSong(), list, n); }
Ptr32 GetPlaySongItemPtr(SongListId list, int32_t n) { return GetSongItem(PlayingSong(), list, n); }

Ptr32 GetSongListItem(SongPtr song, SongListId list, int32_t n) {
  Ptr32 item = GetSongItem(song, list, n);
  if (item) return item;
  return IsSong(song) ? NullObjectOf(song) : 0;
}

Ptr32 GetListItem(SongListId list, int32_t n) { return GetSongListItem(CurrentSong(), list, n); }
Ptr32 GetPlaySongItem(SongListId list, int32_t n) { return GetSongListItem(PlayingSong(), list, n); }
Ptr32 GetSeq(int32_t n) { return GetListItem(kSequenceList, n); }
Ptr32 GetSeqPtr(int32_t n) { return GetItem(kSequenceList, n); }
Ptr32 GetSeqHeader(SongListId list, int32_t n) { return GetListItem(list, n); }

// The mask drops the low two bits and everything from bit 15 up, so 0x8006 looks up object 4. A
// missing object falls back to object 0, and a missing object 0 to the NullObject.
Ptr32 GetSongEnvObject(SongPtr song, int32_t n) {
  if (!IsSong(song)) return 0;
  Ptr32 object0 = GetSongItem(song, kEnvObjectList, 0);
  if (!object0) object0 = NullObjectOf(song);
  Ptr32 object = GetSongItem(song, kEnvObjectList, n & 0x7FFC);
  return object ? object : object0;
}

Ptr32 GetEnvObject(int32_t n) { return GetSongEnvObject(CurrentSong(), n); }

Ptr32 GetPlaySongEnvObject(int16_t n) {
  SongPtr song = PlayingSong();
  // Negative numbers are refused: they give object 0, like a number past the list.
  return GetSongEnvObject(song, n < 0 ? 0 : n);
}

int ObjectKind(Ptr32 object) {
  if (!object || !host::InSpace(object, 4)) return 0;
  uint8_t type = EnvObjectRef(object).Type();
  return type == 0 || type == 5 || type == 18 || type == 21 ? 1 : 0;
}

// The NullObject stands for "no item" and never counts as a folder. The whole fixed header must
// lie in the song before the flags are read.
int IsFolderInList(SongListId list, int32_t n) {
  Ptr32 item = GetItem(list, n);
  SongPtr song = CurrentSong();
  if (!item || item == NullObjectOf(song) || !InSongBlock(song, item, MSEQ)) return 0;
  return SequenceRef(item).IsFolder() ? 1 : 0;
}

int IsFolder(int32_t n) { return IsFolderInList(kSequenceList, n); }

int IsFolderLaunch(Ptr32 event) {
  LaunchRef launch = LaunchRef::IfLaunch(event);
  return launch ? IsFolder(launch.Sequence()) : 0;
}

Ptr32 LaunchSeqHeader(SongListId list, Ptr32 event) {
  LaunchRef launch = LaunchRef::IfLaunch(event);
  return launch ? GetItem(list, launch.Sequence()) : 0;
}

// Also sets the current sequence, or clears it when the shared empty list is answered, so even a
// failed lookup changes that state.
Ptr32 FirstEvent(SongListId list, int32_t n) {
  SongPtr song = CurrentSong();
  if (n >= 0) {
    int state = seqempty(song, list, n);
    Ptr32 header = GetItem(list, n);
    if ((state == kSlotHasEvents || state == kSlotEmpty) && header &&
        EventsInSong(song, header, SequenceRef(header).Sevstart())) {
      SetCurrentSeq(n, header);
      return SequenceRef(header).Events();
    }
  }
  ClearCurrentSeq();
  return SharedEmptyList();
}

// FirstEvent works on the current song, hence the scope. The current-sequence state it sets
// outlives the scope and then points into `song`.
Ptr32 ListItemEvents(SongPtr song, SongListId list, int32_t n) {
  CurrentSongScope scope(song);
  return FirstEvent(list, n);
}

// Unlike FirstEvent it does not ask seqempty for the slot's state, and the first cell it answers
// may be a continuation cell.
Ptr32 SeqEventsRaw(int32_t n) {
  SongPtr song = CurrentSong();
  Ptr32 header = n >= 0 && !(n & 3) ? GetSeqPtr(n) : 0;
  if (!header || header == NullObjectOf(song) || !EventsInSong(song, header, SequenceRef(header).Sevstart())) {
    ClearCurrentSeq();
    return SharedEmptyList();
  }
  SetCurrentSeq(n, header);
  return SequenceRef(header).Events();
}

// The order decides when several bits are set: cycle list, then tempo list, then object list, with
// the sequence list as the default.
SongListId WindowSongList(uint32_t window) {
  uint8_t listBits = EditorWindowViewByte(window, 2);
  if (listBits & kView2CycleList) return kCycleList;
  if (EditorWindowViewByte(window, 3) & kView3TempoList) return kTempoList;
  if (listBits & kView2ObjectList) return kEnvObjectList;
  return kSequenceList;
}

Ptr32 WindowEvents(uint32_t window) { return FirstEvent(WindowSongList(window), WindowShownSequence(window)); }

// Without a current window the shown sequence is -4, which FirstEvent and
// IsFolder answer as none.
Ptr32 CurWindowEvents() { return WindowEvents(CurrentEditorWindow()); }

int CurWindowSeqIsFolder() { return IsFolder(WindowShownSequence(CurrentEditorWindow())); }

Ptr32 SeqEvents(int32_t n) {
  Ptr32 cell = SeqEventsRaw(n);
  if (cell == SharedEmptyList()) return cell;
  SongPtr song = CurrentSong();
  // Steps over negative words at the start of the list, which are continuation cells with no event
  // before them.
  while (static_cast<int32_t>(EventCellRef(cell).Word()) < 0) {
    cell += kEventCellSize;
    if (!InSongBlock(song, cell, kEventCellSize)) return SharedEmptyList();
  }
  return cell;
}

void MarkEventDeleted(Ptr32 event) {
  if (!event) return;
  EventCellRef(event).MarkDeleted();
}

void DeleteEventWithSequence(Ptr32 event, int32_t folder) {
  SongPtr song = CurrentSong();
  if (!event || !SongLayoutSound(song) || !InSongBlock(song, event, kEventCellSize) || event >= RecvecOf(song)) return;
  // The end marker must stay, or the list would run on into the next item.
  if (IsEndMarker(EventCellRef(event).Word())) return;
  Ptr32 header = folder >= 0 ? GetSeqPtr(folder) : 0;
  if (header && EventCellRef(event).Status() == kStatusLaunch && event > header) {
    // DeleteSequence can move the folder, so the event is kept as an offset. With the header at
    // 0x1000 and the event at 0x1100 the offset is 0x100; if the header moves to 0xF00, the event
    // is found at 0x1000.
    uint32_t offset = event - header;
    int32_t played = LaunchRef(event).Sequence();
    // A Launch that plays its own folder must not delete the list it stands in; only its cells go.
    if (played != folder) DeleteSequence(played);
    header = GetSeqPtr(folder);
    if (!header) return;
    event = header + offset;
  }
  // The event and the continuation cells that follow it, never past recvec.
  uint32_t cells = 1;
  // Counts the negative words after the event: two continuation cells give cells = 3, and all
  // three are removed in one call so that none is left stray.
  while (event + kEventCellSize * (cells + 1) <= RecvecOf(song) &&
         static_cast<int32_t>(EventCellRef(event).Next(cells).Word()) < 0)
    ++cells;
  DeleteBytes(event, static_cast<int32_t>(kEventCellSize * cells));
}

// These three describe the last lookup by FirstEvent or SeqEventsRaw, directly or through a caller
// such as SeqEvents; -1 and zero addresses mean it found no list.
int32_t CurrentSeqNumber() { return currentSeq.number; }
Ptr32 CurrentSeqHeader() { return currentSeq.header; }
Ptr32 CurrentSeqTracks() { return currentSeq.tracks; }
void ClearCurrentSeq() { SetCurrentSeq(-1, 0); }

}  // namespace orvandel
