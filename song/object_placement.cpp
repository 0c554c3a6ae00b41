/*
 * Places sequences as Launches in folders, and fits, packs, crops and splits what is placed. Two
 * time scales meet here: events count from kPositionBar1, Launches from the song's start offset,
 * so a Launch at that offset begins at bar 1. Measuring the content returns its end and leaves its
 * first position in a shared variable, which fitting and adapting read straight afterwards.
 * Packing and splitting gather events in folder time and rely on PlaceSeqCopy to bring them into
 * the new sequence's own time. Edits can move cells, so Launches are held as offsets or snapshots
 * and looked up again.
 */
#include "song/object_placement.h"

#include <algorithm>
#include <vector>

#include "host/mem/address_space.h"
#include "platform/alerts.h"
#include "platform/song_pointers.h"
#include "song/arrangement_compile.h"
#include "song/cell_walk.h"
#include "song/change_notices.h"
#include "song/change_queue.h"
#include "song/edit_lock.h"
#include "song/editor_hooks.h"
#include "song/event_cell.h"
#include "song/event_cells.h"
#include "song/event_copy.h"
#include "song/event_edit.h"
#include "song/event_order.h"
#include "song/event_search.h"
#include "song/event_selection.h"
#include "song/event_value_changes.h"
#include "song/launch_record.h"
#include "song/launches.h"
#include "song/list_items.h"
#include "song/notice_codes.h"
#include "song/sequence_header.h"
#include "song/sequences.h"
#include "song/snap_position.h"
#include "song/song_header.h"
#include "song/song_layout.h"
#include "song/song_memory.h"
#include "song/track_objects.h"
#include "song/track_tables.h"

namespace orvandel {
namespace {

RememberedLaunch rememberedLaunch;
// Second result of the last content measurement. Each measurement overwrites it, so read it before
// measuring another list.
int32_t contentFirst = kPositionBar1;
// A nesting count, not a switch: every IgnoreNoteLengths(true) needs its matching false. While it
// is above 0, a note reaches no further than its start. A surplus false leaves it at 0.
int ignoreLengths = 0;
// The sequence the last size question was about; adaptLastAnswer holds the button chosen for it.
int32_t adaptAskedSequence = -1;
int adaptLastAnswer = 0;
// One-shot offset for the next placement: PlaceSeqCopy applies it to the Launch it creates and
// then sets it back to 0.
int32_t extraPlacementOffset = 0;
Ptr32 lastPlacedLaunch = 0;
// 0 lets PackLaunches take Launches of every track; another value limits it to that track, and the
// packed Launch is then placed unselected.
int32_t packTrackFilter = 0;
// Shared by all cuts of one split, so that the question about overlapping notes comes up once and
// not for every sequence.
int overlapAnswer = kOverlapAsk;
// Switches EraseRange, at every depth of its recursion, from erasing a range to cropping at
// sequence borders. CropSeqsToBorders sets it and must clear it again, or the next plain erase
// would crop.
bool cropMode = false;

constexpr int kAdaptButton = 2;
// One quarter note before bar 1: 0x960000 less 0x3C000, which is 960 ticks of 256 units.
constexpr int32_t kQuarterBeforeStart = 0x924000;
constexpr int32_t kEndWord = 0x7F000000;

int32_t PlacementStartOffset() {
  SongPtr song = CurrentSong();
  return IsSong(song) ? SongHeaderRef(song).StartOffset() : kDefaultStartOffset;
}

bool IsPlacedLaunchKind(uint8_t status) { return (status & 0xF0) == kStatusLaunch; }
bool IsPlacedNote(Ptr32 c) { return (CellStatus(c) & 0xF0) == 0x90 && Data2OfWord(CellData(c)) != 0; }

// The Launch's start in its folder's event time.
int32_t PlacedLaunchEventTime(int32_t position) { return position + kPositionBar1 - PlacementStartOffset(); }

// The snap mode with 0x900 added to its high byte: rounded up, a Launch
// position.
int UpAsLaunchPosition(int mode) { return (mode & ~0xFF00) | (((mode & 0xFF00) + 0x900) & 0xFF00); }

// Positions carry 256 units per tick. The division drops any part of a tick towards zero, so -300
// gives -1 and not -2.
int32_t PlacementTicks(int32_t positionUnits) { return positionUnits / 256; }

// The snapshot of a Launch that SplitAtPosition works from.
struct PlacedLaunchCopy {
  int32_t position = 0;  // Launch position
  int32_t sequence = -1;
  // These defaults stand for a Launch that was not found or not made; callers test for a sequence
  // below 0.
  int16_t trackWord = -1;
  int16_t instrument = 0;
  uint8_t mute = 0;
  uint8_t flags = 0;
  // Kept as they are for a Launch of fewer than four cells, which has no parameter cell to read.
  uint8_t parameters[6] = {0, 0, 6, 0x86, 0, 0};
};
PlacedLaunchCopy LaunchSnapshot(Ptr32 c) {
  PlacedLaunchCopy r;
  LaunchRef l(c);
  r.position = PositionOfWord(CellWord(c));
  r.sequence = l.Sequence();
  r.trackWord = l.TrackWord();
  r.instrument = l.Instrument();
  r.mute = l.Mute();
  r.flags = l.Flags();
  // The parameters lie in the fourth cell, so a three-cell Launch must not be asked for them.
  if (CountEventCells(c) >= 4) {
    for (uint32_t k = 0; k < 6; ++k) r.parameters[k] = l.Parameter(k);
  }
  return r;
}

// Selected status-0x20 Launches of a folder with all their cells.
std::vector<PlacedLaunchCopy> SelectedLaunchSnapshots(int32_t folder) {
  // Copies are collected before any edit, because the callers insert, move and delete cells of
  // this same list while they work through the result.
  std::vector<PlacedLaunchCopy> out;
  Ptr32 list = ItemEventList(kSequenceList, folder);
  if (!list) return out;
  CellSpan span = ListSpan(list);
  for (Ptr32 c = SkipContinuations(span, list); !IsListEnd(span, c); c = NextEvent(span, c)) {
    if (CellStatus(c) == kStatusLaunch && IsCellSelected(c) && CountEventCellsIn(span, c) >= 3)
      out.push_back(LaunchSnapshot(c));
  }
  return out;
}

// The Launch of a folder that plays `sequence` at `position`.
Ptr32 FindPlacedLaunchAt(int32_t folder, int32_t sequence, int32_t position) {
  // A negative position matches any position. Otherwise both sequence and position must agree, and
  // the first match in list order is the answer.
  Ptr32 list = ItemEventList(kSequenceList, folder);
  if (!list) return 0;
  CellSpan span = ListSpan(list);
  for (Ptr32 c = SkipContinuations(span, list); !IsListEnd(span, c); c = NextEvent(span, c)) {
    if (CellStatus(c) == kStatusLaunch && CountEventCellsIn(span, c) >= 3 && LaunchRef(c).Sequence() == sequence &&
        (position < 0 || PositionOfWord(CellWord(c)) == position))
      return c;
  }
  return 0;
}

// The parent folder of the last compile (header +134); -1 for the root, for
// sequence 0 and for a missing sequence.
int32_t PlacementParentOf(int32_t sequence) {
  Ptr32 header = sequence > 0 ? GetSeqPtr(sequence) : 0;
  if (!header || header == NullObjectOf(CurrentSong())) return -1;
  int32_t parent = SequenceRef(header).Parent();
  // The root folder is its own parent; answering -1 for it is what ends walks up the folder tree.
  return parent == sequence ? -1 : parent;
}

bool PlacedLaunchLoops(Ptr32 launch) { return (LaunchRef(launch).Flags() & 0x02) != 0; }

// The song end: the transport's end position in the song header.
void SetPlacementSongEnd(int32_t end) {
  SongPtr song = CurrentSong();
  if (IsSong(song)) SongHeaderRef(song).SetEnd(end);
}

}  // namespace

// ---- The rememberedLaunch deleted object ----

void RememberLaunchName(const std::string& name, int16_t instrument, int32_t position) {
  // Starts from an empty record, so alias and score style of an earlier Launch do not linger. The
  // overload taking a Launch must therefore fill those two in after this call.
  rememberedLaunch = RememberedLaunch{};
  rememberedLaunch.name = name.substr(0, 32);
  rememberedLaunch.instrument = instrument;
  rememberedLaunch.position = position;
  rememberedLaunch.valid = true;
}

int RememberLaunchName(Ptr32 launch, int32_t folder) {
  if (!launch || CellStatus(launch) != kStatusLaunch) return 0;
  int32_t played = LaunchRef(launch).Sequence();
  // Folders are not remembered, only sequences that hold events themselves.
  if (played < 0 || IsFolder(played)) return 0;
  Ptr32 header = GetSeqPtr(played);
  Ptr32 parent = GetSeqPtr(folder);
  if (!header || header == NullObjectOf(CurrentSong())) return 0;
  // Folder start plus Launch position gives a position in the song; the sum is formed in 64 bits
  // so that it cannot overflow on the way.
  int64_t start = int64_t{parent ? SequenceRef(parent).AbsoluteStart() : 0} + PositionOfWord(CellWord(launch));
  RememberLaunchName(SeqName(header), LaunchRef(launch).Instrument(), static_cast<int32_t>(start));
  SequenceRef seq(header);
  rememberedLaunch.alias = seq.AliasCount() ? played : 0;
  rememberedLaunch.scoreStyle = seq.ScoreStyle();
  return 1;
}

const RememberedLaunch& LastRememberedLaunch() { return rememberedLaunch; }

// ---- Content ----

void IgnoreNoteLengths(bool ignore) { ignoreLengths += ignore ? 1 : (ignoreLengths > 0 ? -1 : 0); }
int32_t ContentFirstPosition() { return contentFirst; }

// Answers the content's length from bar 1, at least kMinContentEnd, and sets contentFirst. With
// `all` false only selected events count. A missing or empty list gives the minimum length and a
// first position of bar 1.
int32_t ContentEndOfList(SongListId list, int32_t item, bool all) {
  int64_t end = kPositionBar1 + kMinContentEnd;
  contentFirst = kPositionBar1;
  Ptr32 events = ItemEventList(list, item);
  if (!events) return static_cast<int32_t>(end - kPositionBar1);
  CellSpan span = ListSpan(events);
  int32_t offset = PlacementStartOffset();
  bool first = true;
  // Read in place: an import fits every sequence it made, over millions of
  // events.  Nothing in the walk moves a cell.
  ForEachEventInPlace(span, [&](Ptr32 c, uint32_t word, int cells) {
    if (!all && !IsCellSelected(c)) return true;
    uint8_t status = StatusOfWord(word);
    int64_t position = PositionOfWord(word);
    int64_t reach = position;
    if (IsPlacedLaunchKind(status)) {
      // Launch positions are brought to event time first, so that Launches and notes of one folder
      // can be compared: a Launch at the start offset counts as kPositionBar1.
      position = position + kPositionBar1 - offset;
      reach = position + GetEventLength(c);
    } else if ((status & 0xF0) == 0x90 && !ignoreLengths && cells >= 2) {
      // The length cell lies in the span the walk reads in place.
      reach = position + NoteLengthOfCell(EventCellConstImageRef(host::HostPtr(c + kEventCellSize)).Word());
    }
    // The first counted event in list order supplies the first position, which is the earliest one
    // only while the list is in time order.
    if (first) {
      contentFirst = static_cast<int32_t>(position);
      first = false;
    }
    end = std::max(end, reach);
    return true;
  });
  // The limit keeps the result within 32 bits, and clearing the low byte cuts the end down to a
  // whole tick: an end of 0x9BA080 counts as 0x9BA000, a length of 0x5A000.
  end = std::min<int64_t>(end, 0x7FFFFF00);
  return static_cast<int32_t>((end & ~int64_t{0xFF}) - kPositionBar1);
}

int32_t ContentEnd(int32_t sequence, bool all) { return ContentEndOfList(kSequenceList, sequence, all); }

// ---- Fitting and adapting ----

namespace {

// ContentEndOfList's answer for a list of known facts, with the first
// position left as it leaves it.
int32_t ContentEndOfFacts(const SequenceFacts& facts) {
  int64_t end = kPositionBar1 + kMinContentEnd;
  // A negative last position marks a list without events.
  if (facts.lastPosition < 0) {
    contentFirst = kPositionBar1;
    return static_cast<int32_t>(end - kPositionBar1);
  }
  contentFirst = facts.firstPosition;
  end = std::max<int64_t>(end, facts.lastPosition);
  // Known facts must answer as a walk through the list would, so note ends are left out here too
  // while note lengths are ignored.
  if (!ignoreLengths) end = std::max(end, facts.lastNoteEnd);
  end = std::min<int64_t>(end, 0x7FFFFF00);
  return static_cast<int32_t>((end & ~int64_t{0xFF}) - kPositionBar1);
}

// Sets the played sequence's length to its snapped content end and, unless noFront is set, moves
// the Launch earlier when content lies before bar 1. Answers the length now in force, or -1 when
// there is no Launch or no sequence behind it.
int32_t FitSeqLengthOf(int32_t folder, Ptr32 launch, int snapMode, bool noFront, const SequenceFacts* facts) {
  if (!launch || CellStatus(launch) != kStatusLaunch) return -1;
  int32_t sequence = LaunchRef(launch).Sequence();
  Ptr32 header = GetSeqPtr(sequence);
  if (!header || header == NullObjectOf(CurrentSong())) return -1;
  int32_t position = PositionOfWord(CellWord(launch));
  // This has to run before ContentFirstPosition is read, since it is what sets the first position.
  int32_t d = facts ? ContentEndOfFacts(*facts) : ContentEnd(sequence, true);
  int32_t first = ContentFirstPosition();
  // The end is snapped in the folder's time and not in the sequence's: the Launch position is
  // added before snapping and taken off again, so the object ends on a grid line of the folder
  // even if it starts off the grid.
  int32_t length = SnapPosition(d + position, folder, UpAsLaunchPosition(snapMode)) - position;
  // How far the content reaches in front of bar 1. With a first event at 0x924000 that snapping
  // leaves in place, this is 0x3C000, and the Launch moves 960 ticks earlier.
  int32_t front = noFront ? 0 : kPositionBar1 - SnapPosition(first, sequence, snapMode | kSnapDown);
  int32_t old = SequenceRef(header).Length();
  if (length == old && front <= 0) return old;
  // A looped Launch keeps its length, because fitting it would change what is repeated.
  if (PlacedLaunchLoops(launch)) return old;
  // Kept as an offset so that the Launch can be found again after SetSeqLength, even if the list
  // has moved.
  uint32_t offset = launch - ItemEventList(kSequenceList, folder);
  SetSeqLength(GetSeqPtr(sequence), length);
  if (front > 0) {
    Ptr32 again = ItemEventList(kSequenceList, folder) + offset;
    MoveLaunchKeepEvents(again, -PlacementTicks(front), false);
  }
  SyncPlayTables();
  return length;
}

}  // namespace

int32_t FitSeqLength(int32_t folder, Ptr32 launch, int snapMode, bool noFront) {
  return FitSeqLengthOf(folder, launch, snapMode, noFront, nullptr);
}

int32_t FitSeqLengthKnown(int32_t folder, Ptr32 launch, int snapMode, bool noFront, const SequenceFacts& facts) {
  return FitSeqLengthOf(folder, launch, snapMode, noFront, &facts);
}

void FitAllSelectedLengths(int32_t folder, int snapMode) {
  // Each Launch is looked up anew by sequence and position, since fitting the ones before it may
  // have moved cells. Fitting can also move a Launch earlier, hence the sorting once all are done.
  for (const PlacedLaunchCopy& r : SelectedLaunchSnapshots(folder)) {
    if (Ptr32 launch = FindPlacedLaunchAt(folder, r.sequence, r.position)) FitSeqLength(folder, launch, snapMode);
  }
  RestoreEventOrder(kSequenceList, folder);
}

void ResetAdaptAnswer() { adaptAskedSequence = -1; }

void AdaptSeqSizeForSelection(int32_t sequence) { AdaptSeqSize(sequence, 2, true); }

// Grows a sequence until it holds its content, then does the same for each folder above it. Mode 2
// measures only the selected events, and mode 0 asks no questions.
void AdaptSeqSize(int32_t sequence, int mode, bool notify) {
  int32_t root = IsSong(CurrentSong()) ? SongHeaderRef(CurrentSong()).RootFolder() : -1;
  // Asks once per sequence unless the last answer was Adapt.
  auto ask = [&](int32_t s, const char* text, int defaultButton) {
    // A refusal is remembered and returned without a new alert, while an earlier Adapt leads to a
    // new question.
    if (adaptAskedSequence == s && adaptLastAnswer != kAdaptButton) return adaptLastAnswer;
    adaptAskedSequence = s;
    adaptLastAnswer = Alert(defaultButton, text);
    return adaptLastAnswer;
  };
  // Folders above the first sequence run in mode 0: the user has already agreed, and all their
  // content counts. The depth limit ends the walk even if the parent links form a ring.
  for (int depth = 0; sequence >= 0 && depth < 40; ++depth, mode = 0) {
    Ptr32 header = GetSeqPtr(sequence);
    if (!header || header == NullObjectOf(CurrentSong())) return;
    // Only note starts count here, so a last note that rings on past the end does not make the
    // sequence grow. The count is restored at once, before any return can skip it.
    IgnoreNoteLengths(true);
    int32_t d = ContentEnd(sequence, mode != 2);
    IgnoreNoteLengths(false);
    int32_t first = ContentFirstPosition();
    int32_t length = SequenceRef(header).Length();
    bool geometryPosted = false;
    if (d > length) {
      // The root folder grows without a question.
      if (sequence != root && mode != 0) {
        Ptr32 own = FindSeqLaunch(sequence);
        if (own && PlacedLaunchLoops(own)) return;
        if (ask(sequence, "[2][Last Operation exceeds Sequence Beginning!|Adapt Size?][Cancel|Adapt]", 1) !=
            kAdaptButton)
          return;
      }
      // The end is snapped up in event time, then turned back into a length by taking off bar 1.
      length = SnapPosition(d + kPositionBar1, sequence, kSnapUp | 1) - kPositionBar1;
      // The engine reads the length (SetSeqLength locks for it alone) and
      // the song end: both change inside one lock, the play nodes follow.
      dirty();
      SetSeqLength(GetSeqPtr(sequence), length);
      // The song end follows the root folder's end: its absolute start plus the new length.
      if (sequence == root) SetPlacementSongEnd(SequenceRef(GetSeqPtr(sequence)).AbsoluteStart() + length);
      EndSongEdit();
      if (notify) {
        PostSongNoticeValue(CN_OBJECT_GEOMETRY, sequence);
        geometryPosted = true;
      }
    }
    // Content up to a quarter note early, such as an upbeat, is left in front of the start. Only a
    // first event at 0x924000 or before goes on to move the start.
    if (first > kQuarterBeforeStart) return;
    int32_t parent = PlacementParentOf(sequence);
    if (mode != 0 &&
        ask(parent, "[2][Last Operation exceeds|Folder or Sequence Beginning!|Adapt Size?][Cancel|Adapt]", 2) !=
            kAdaptButton)
      return;
    // The distance is snapped down in the parent's time where there is a parent. A first event at
    // 0x924000 that already lies on the grid gives 0x3C000, or 960 ticks.
    int32_t b = kPositionBar1 - SnapPosition(first, parent > 0 ? parent : sequence, kSnapDown | 1);
    if (b <= 0) return;
    Ptr32 launch = parent > 0 ? FindSeqLaunch(sequence) : 0;
    if (!launch) {
      // The root folder: its start moves earlier, its events later.
      Ptr32 rootHeader = GetSeqPtr(root);
      if (!rootHeader) return;
      SequenceRef r(rootHeader);
      // The engine reads the start and the song end while it plays.
      dirty();
      r.SetAbsoluteStart(r.AbsoluteStart() - b);
      // The root's start went back by b, so the end position grows by b and all root events shift
      // later by b below; they keep their absolute time only if all three changes agree.
      if (IsSong(CurrentSong())) SetPlacementSongEnd(SongHeaderRef(CurrentSong()).End() + b);
      EndSongEdit();
      CompileArrangement();
      if (notify) PostSongNoticeValue(CN_OBJECT_GEOMETRY, root);
      SelectAllOfSeq(root);
      ChangeSeqEvents(root, 1, PlacementTicks(b));
      return;
    }
    Ptr32 parentList = ItemEventList(kSequenceList, parent);
    int changed = ClickSelect(parentList, launch, 0, true);
    if (changed) PostSelectionNotice(changed);
    // Looked up again after the selection change, before the Launch is moved earlier with its
    // events staying in place.
    launch = FindSeqLaunch(sequence);
    if (launch) MoveLaunchKeepEvents(launch, -PlacementTicks(b), false);
    if (notify) {
      PostSongNoticeValue(CN_SEQUENCE_CONTENT, parent);
      PostSongNoticeValue(CN_SEQUENCE_CONTENT, sequence);
      if (!geometryPosted) PostSongNoticeValue(CN_OBJECT_GEOMETRY, sequence);
    }
    DrainChangesIfQueueFull();
    // The Launch has moved earlier in the parent and may now lie before the parent's own start, so
    // the parent is checked next.
    sequence = parent;
  }
}

// ---- Placing ----

void SetExtraPlacementOffset(int32_t offset) { extraPlacementOffset = offset; }
Ptr32 LastPlacedLaunch() { return lastPlacedLaunch; }
void SetPackTrackFilter(int32_t track) { packTrackFilter = track; }

// Creates a Launch for `sequence` in `folder` and answers it, or 0. A position of 0 or more is
// event time in the folder; a negative one is taken from the first event, or from the song
// position when the sequence is empty. A length of 0 or less fits the sequence to its content.
// Unless `placed` is set, the events are taken to be in folder time and are shifted into the
// sequence's own time.
Ptr32 PlaceSeqCopy(int32_t folder, int32_t sequence, int32_t track, int32_t position, int32_t length, bool select,
                   int snapMode, bool placed) {
  lastPlacedLaunch = 0;
  SongPtr song = CurrentSong();
  Ptr32 folderHeader = GetSeqPtr(folder);
  if (!IsSong(song) || !folderHeader || !GetSeqPtr(sequence)) return 0;
  int32_t offset = PlacementStartOffset();
  // The position as a Launch position.
  int32_t c = 0;
  bool launchPosition = false;
  int16_t firstTrackWord = 0;
  Ptr32 events = ItemEventList(kSequenceList, sequence);
  Ptr32 firstEvent = events ? SkipContinuations(ListSpan(events), events) : 0;
  bool empty = !firstEvent || IsListEnd(ListSpan(events), firstEvent);
  if (!empty && IsPlacedLaunchKind(CellStatus(firstEvent)) && CountEventCells(firstEvent) >= 3)
    firstTrackWord = LaunchRef(firstEvent).TrackWord();
  if (position >= 0) {
    c = position;
  } else if (empty) {
    c = SongHeaderRef(song).Position() - SequenceRef(folderHeader).AbsoluteStart();
  } else {
    c = PositionOfWord(CellWord(firstEvent));
    // A first event that is itself a Launch already has a Launch position, so the conversion below
    // must be skipped for it.
    launchPosition = IsPlacedLaunchKind(CellStatus(firstEvent));
  }
  int low = snapMode & 0x7F;
  // Snapping goes down, so an event played slightly early would fall back a whole grid step. With
  // 160 ticks added, or 40 while the cycle is on, an event 30 ticks ahead of a grid line still
  // lands on that line.
  if (low >= 1 && low <= 3) c += SongHeaderRef(song).Cycle() ? 10240 : 40960;
  if (!launchPosition) c = c + offset - kPositionBar1;
  // The extra offset takes part in the snapping but is taken off again, because the Launch is
  // created without it and shifted by it afterwards. Its final place is thus the snapped one.
  int32_t h = SnapPosition(c + extraPlacementOffset, folder, snapMode | kSnapLaunch | kSnapDown) - extraPlacementOffset;
  if (track < 1) track = std::max<int32_t>(1, TrackOfWord(firstTrackWord));
  if (firstTrackWord == 0 && track < 1) track = 1;
  SelectAllOfSeq(sequence);
  // ChangeSeqEvents works on the selection, hence the SelectAllOfSeq before it. With h at offset +
  // 0xF0000, events move by -3840 ticks, so one at kPositionBar1 + 0xF0000 in folder time lands on
  // bar 1.
  if (!placed) ChangeSeqEvents(sequence, 1, PlacementTicks(offset - h));
  Ptr32 launch = CreateSeqOnTrack(folder, h, sequence, track, false);
  if (!launch) return 0;
  uint32_t at = launch - ItemEventList(kSequenceList, folder);
  if (select) SetCellSelected(launch, true);
  Ptr32 entry = GetTrackEntry(GetSeqPtr(folder), LaunchRef(launch).Track());
  if (entry && (TrackEntryRef(entry).Flags3() & 1)) LaunchRef(launch).SetMute(LaunchRef(launch).Mute() | 0x10);
  int32_t extra = extraPlacementOffset;
  // Cleared before the shift, so the offset is used up by this placement and does not affect the
  // next one.
  extraPlacementOffset = 0;
  if (extra) ShiftEvent(launch, extra);
  launch = ItemEventList(kSequenceList, folder) + at;
  if (length > 0) {
    // The end is snapped in folder time, measured from the Launch's final position including the
    // extra offset, and then turned back into a length.
    int32_t end = SnapPosition(h + extra + length, folder, UpAsLaunchPosition(snapMode)) - h - extra;
    SetSeqLength(GetSeqPtr(sequence), end);
  } else {
    FitSeqLength(folder, launch, snapMode, true);
  }
  lastPlacedLaunch = ItemEventList(kSequenceList, folder) + at;
  SetCompileNeeded(1);
  return lastPlacedLaunch;
}

// Moves the selected events into a new sequence, places it and answers its number, or -1. A
// negative folder means that `sequence` is itself the folder to place it in.
int32_t MoveSelectedToNewSeq(SongListId list, int32_t sequence, int32_t folder, int32_t position, int32_t length,
                             int deleteFlags, int snapMode, bool allowEmpty, int32_t eventShift, bool placed) {
  lastPlacedLaunch = 0;
  uint32_t flags = allowEmpty ? kCopyAllowEmpty : 0;
  int32_t made = CopyEvents(0, list, sequence, kSequenceList, -1, eventShift, flags);
  if (made < 0) return -1;
  // Deleting comes after the copy has succeeded, so a failed copy leaves the source as it was.
  DeleteSelectedEvents(list, sequence, deleteFlags);
  // The placement leaves the new sequence's channel bits as they came.
  uint8_t channel = SequenceRef(GetSeqPtr(made)).ChannelByte();
  Ptr32 launch = PlaceSeqCopy(folder < 0 ? sequence : folder, made, -1, position, length, false, snapMode, placed);
  if (Ptr32 header = GetSeqPtr(made)) SequenceRef(header).SetChannelByte(channel);
  if (!launch) {
    // Without a Launch the new sequence could not be reached from any folder, so it is removed
    // again.
    DeleteSequence(made);
    return -1;
  }
  return made;
}

// Merges the selected Launches of a folder into one new sequence and answers it, or -1 when
// nothing was packed. With needTwo set it takes only unmuted sequences on the record track, and
// needs at least two selected events to start.
int32_t PackLaunches(SongListId list, int32_t folder, bool place, bool instrumentCheck, bool needTwo) {
  lastPlacedLaunch = 0;
  SongPtr song = CurrentSong();
  if (!IsSong(song) || list != kSequenceList) return -1;
  Ptr32 events = ItemEventList(list, folder);
  if (!events) return -1;
  if (needTwo && CountSelected(events) < 2) return -1;
  int16_t recordWord = TrackWord(SongHeaderRef(song).RecordTrack());
  std::vector<PlacedLaunchCopy> taking;
  for (const PlacedLaunchCopy& r : SelectedLaunchSnapshots(folder)) {
    // Aliases are passed over, as they hold no events of their own to merge.
    if (GetAliasOriginal(r.sequence) != 0) continue;
    if (needTwo && (r.trackWord != recordWord || IsFolder(r.sequence) || (r.mute & 0x08))) continue;
    if (packTrackFilter && r.trackWord != TrackWord(packTrackFilter)) continue;
    taking.push_back(r);
  }
  if (taking.empty()) return -1;
  const PlacedLaunchCopy& head = taking.front();
  int32_t track = TrackOfWord(head.trackWord);
  if (instrumentCheck) SetPendingTrackInsert(track + 1);
  int32_t offset = PlacementStartOffset();
  int32_t start = head.position;
  int64_t end = start;
  bool looped = false;
  int32_t made = CopyObjectToList(0, kSequenceList, head.sequence, kSequenceList, -1, 0);
  if (made <= 0) return -1;
  // Without events: the header alone.
  DeleteAllEvents(kSequenceList, made, 0);
  if (needTwo && rememberedLaunch.valid && rememberedLaunch.instrument == head.instrument)
    SetSeqName(GetSeqPtr(made), rememberedLaunch.name.c_str());
  bool packed = false;
  for (const PlacedLaunchCopy& r : taking) {
    // Moves the events from their own sequence's time to the folder's, so that parts starting at
    // different places line up: a part at offset + 0xF0000 has its events shifted 0xF0000 later.
    int32_t shift = r.position - offset;
    // An empty part also counts as copied. Only a real copy failure ends the loop, and the parts
    // not yet reached then keep their Launches and events.
    if (CopyEvents(0, kSequenceList, r.sequence, kSequenceList, made, shift, kCopyMerged | kCopyAllowEmpty) < 0 &&
        CopyFailed())
      break;
    // Read before DeleteSequence below, after which the length is gone.
    int32_t length = GetSeqLength(r.sequence);
    end = std::max<int64_t>(end, int64_t{r.position} + length);
    if (r.flags & 0x02) looped = true;
    if (Ptr32 launch = FindPlacedLaunchAt(folder, r.sequence, r.position)) MarkEventDeleted(launch);
    DeleteSequence(r.sequence);
    if (instrumentCheck) CheckObjectInstruments(made, false);
    packed = true;
  }
  if (!packed) {
    DeleteSequence(made);
    return -1;
  }
  CompactSeq(kSequenceList, folder, !packTrackFilter && place);
  if (place) {
    // Merged events are in folder time, so `placed` is left out and PlaceSeqCopy shifts them back.
    // Its position argument is event time, hence the conversion of the Launch position.
    Ptr32 launch =
        PlaceSeqCopy(folder, made, track, PlacedLaunchEventTime(start), static_cast<int32_t>(end - start), !packTrackFilter, 0);
    if (launch) {
      uint32_t at = launch - ItemEventList(kSequenceList, folder);
      // Puts the first part's exact start back, whatever the snapping made of it. The position
      // fills the upper 24 bits and the status the low byte.
      SetCellWord(launch, (static_cast<uint32_t>(start) & 0x7FFFFF00u) | kStatusLaunch);
      if (looped) LaunchRef(launch).SetFlags(LaunchRef(launch).Flags() | 0x02);
      lastPlacedLaunch = ItemEventList(kSequenceList, folder) + at;
    }
  }
  RefreshObjectsFromTracks(folder);
  SyncPlayTables();
  return made;
}

// ---- Erasing and cropping ----

void EraseRange(SongListId list, int32_t item, int32_t from, int32_t to, int depth) {
  if (CheckNestingDepth(depth)) return;
  Ptr32 events = ItemEventList(list, item);
  Ptr32 header = GetItem(list, item);
  if (!events || !header) return;
  int32_t offset = PlacementStartOffset();
  // Launches are noted during the walk and entered after it, so the recursion does not edit lists
  // while this walk still holds its span.
  std::vector<std::pair<int32_t, int32_t>> followed;  // sequence, Launch position
  CellSpan span = ListSpan(events);
  int64_t length = SequenceRef(header).Length();
  // In crop mode a followed sequence loses what lies before a quarter note
  // ahead of its start (below the top only when the range is open at its
  // end or ends before the start) and from its end on (or from the range's
  // start when that lies inside it).
  bool cropFront = depth == 1 || to >= kEndWord || to < kQuarterBeforeStart + 1;
  int64_t cropEnd = length + kPositionBar1;
  if (from > kPositionBar1 && from < cropEnd) cropEnd = from;
  for (Ptr32 c = SkipContinuations(span, events); !IsListEnd(span, c); c = NextEvent(span, c)) {
    uint8_t status = CellStatus(c);
    int32_t position = PositionOfWord(CellWord(c));
    if (status == kStatusLaunch && CountEventCellsIn(span, c) >= 3) {
      if (depth == 0 && !IsCellSelected(c)) continue;
      followed.push_back({LaunchRef(c).Sequence(), position});
      continue;
    }
    // Other events of the Launch kind, and Launches with too few cells, are neither followed nor
    // erased.
    if (IsPlacedLaunchKind(status)) continue;
    bool erase;
    if (cropMode) {
      // At depth 0 cropping erases nothing directly, as that level only leads to the objects to be
      // cropped. A sequence 0xF0000 long loses events from 0xA50000 on.
      erase = depth > 0 && ((cropFront && position < kQuarterBeforeStart) || position >= cropEnd);
    } else {
      erase = position >= from && position < to;
    }
    if (erase) MarkEventDeleted(c);
  }
  for (auto [sequence, position] : followed) {
    int64_t shift = int64_t{position} - offset;
    // The range is carried into the played sequence's time. For a Launch at offset + 0xF0000, a
    // range starting at 0xA50000 in the folder starts at 0x960000 inside, its bar 1. An open end
    // is passed on unchanged so that it stays open.
    int32_t f = static_cast<int32_t>(std::clamp<int64_t>(from - shift, 0, kEndWord));
    int32_t t = to >= kEndWord ? to : static_cast<int32_t>(std::clamp<int64_t>(to - shift, 0, kEndWord));
    EraseRange(kSequenceList, sequence, f, t, depth + 1);
  }
  CompactSeq(list, item, true);
  DrainChangesIfQueueFull();
}

void CropSeqsToBorders(int32_t sequence) {
  cropMode = true;
  int32_t item = sequence;
  if (!IsFolder(sequence)) {
    // A plain sequence is cropped by way of its parent: its Launch is selected, and the erase then
    // starts in the parent, where only selected Launches are followed.
    SelectSeqLaunch(sequence, 3);
    int32_t parent = PlacementParentOf(sequence);
    if (parent >= 0) item = parent;
  }
  EraseRange(kSequenceList, item, 0, kEndWord, 0);
  cropMode = false;
}

// ---- Cutting and splitting ----

int OverlapAnswer() { return overlapAnswer; }
void SetOverlapAnswer(int answer) { overlapAnswer = answer; }

// Shortens notes that sound across `position` and, when the answer is split, adds the remainder as
// a new note there. Answers 1 when a note was changed. Without kCutUseAnswer it splits without
// asking.
int CutNotesAtPosition(SongListId list, int32_t item, int32_t position, int flags) {
  int answer = (flags & kCutUseAnswer) ? overlapAnswer : kOverlapSplit;
  // Notes that end no later than this bound stay whole, so with the flag set a short overhang past
  // the cut is not chopped off.
  int32_t bound = (flags & kCutBeyondSixteenth) ? position + kDefaultNoteLength : position;
  Ptr32 events = ItemEventList(list, item);
  if (!events) return 0;
  int result = 0;
  uint32_t at = 0;
  while (true) {
    // List and span are read anew in each round because an insertion can move them; the walk's
    // place is therefore kept as an offset.
    events = ItemEventList(list, item);
    if (!events) break;
    CellSpan span = ListSpan(events);
    Ptr32 c = at ? events + at : SkipContinuations(span, events);
    if (IsListEnd(span, c)) break;
    at = static_cast<uint32_t>(NextEvent(span, c) - events);
    if (!IsPlacedNote(c) || CountEventCellsIn(span, c) < 2) continue;
    if (!(flags & kCutAllNotes) && !IsCellSelected(c)) continue;
    int32_t start = PositionOfWord(CellWord(c));
    uint32_t lengthWord = CellWord(c + kEventCellSize);
    int64_t end = int64_t{start} + NoteLengthOfCell(lengthWord);
    // Only a note that starts before the cut and ends after the bound is cut. A remainder met
    // later in the walk starts at the cut itself and is skipped by this test.
    if (start >= position || end <= bound) continue;
    if (answer == kOverlapAsk) {
      // Buttons 1 to 3 become the answers 0 to 2, and the answer is stored for the cuts that
      // follow.
      answer = Alert(1,
                     "[1][Overlapping Notes found!|Do you want to keep,|to shorten or to split those?]"
                     "[Keep|Shorten|Split]") -
               1;
      overlapAnswer = answer;
    }
    // The answer holds for all notes, so keeping ends the walk and not just this note.
    if (answer == kOverlapKeep) break;
    // A note at tick 800 with length 500, cut at tick 1000, keeps 200 here and leaves a rest of
    // 300. The length cell's low byte is carried over to both halves.
    SetCellWord(c + kEventCellSize, MakeNoteLengthCell(position - start, static_cast<uint8_t>(lengthWord)));
    result = 1;
    if (answer == kOverlapSplit) {
      // The rest of the note as a copy from the cut on.
      uint32_t status = CellWord(c) & 0xFF;
      uint16_t data = static_cast<uint16_t>(CellData(c) & ~kSelectedBit);
      int32_t rest = static_cast<int32_t>(std::min<int64_t>(end - position, kMaxEventPosition));
      uint8_t cells[2 * kEventCellSize];
      EventCellImageRef first(cells);
      first.Set((static_cast<uint32_t>(position) & 0x7FFFFF00u) | status, data);
      EventCellImageRef second(cells + kEventCellSize);
      second.Set(MakeNoteLengthCell(rest, static_cast<uint8_t>(lengthWord)), 0);
      Ptr32 header = GetItem(list, item);
      uint32_t key = static_cast<uint32_t>(position) & 0x7FFFFF00u;
      // The new cells are written inside the same lock that inserts them,
      // so the engine never plays the blank cells the insert leaves.
      dirty();
      Ptr32 copy = header ? InsertEventCells(header, 2, key, 0) : 0;
      if (!copy) {
        EndSongEdit();
        break;
      }
      SetCellWord(copy, first.Word());
      SetCellData(copy, first.Data());
      SetCellWord(copy + kEventCellSize, second.Word());
      SetCellData(copy + kEventCellSize, 0);
      EndSongEdit();
      events = ItemEventList(list, item);
      // An inserted copy in front of the walk's place moves it on.
      if (copy - events <= at) at += 2 * kEventCellSize;
    }
  }
  if (!(flags & kCutUseAnswer)) overlapAnswer = kOverlapAsk;
  return result;
}

namespace {

// Splits one object of folder F (its snapshot r) at the cut h; answers the
// snapshot of the new right part, or a copy with sequence -1 when none was
// made.
PlacedLaunchCopy SplitOneObject(SongListId list, int32_t folder, const PlacedLaunchCopy& r, int32_t h, int flags, int snapMode,
                          int depth, int32_t* leftLength) {
  PlacedLaunchCopy none;
  int32_t o = r.sequence;
  int32_t offset = PlacementStartOffset();
  // In event time the object starts at m + kPositionBar1, so h - m is the cut in the object's own
  // time.
  int32_t m = r.position - offset;  // the object's start in F's time, minus 0x960000
  int32_t lengthO = GetSeqLength(o);
  int64_t objectStart = int64_t{m} + kPositionBar1;
  // The cut must lie strictly inside the object. At either border one part would be empty, and
  // this test also ends the repeated splitting at the object's end.
  if (!(objectStart < h && h < objectStart + lengthO)) return none;
  bool folderObject = IsFolder(o) != 0;
  // A folder's contents are split first, so that every object inside lies wholly on one side of
  // the cut before the right-hand ones are moved.
  if (folderObject) SplitAtPosition(list, o, h - m, kSplitSelectRight, snapMode, depth + 1);
  // Length of the left part, from the Launch's start to the cut snapped up in folder time: a start
  // at offset + 0xF0000 and a cut on the grid at kPositionBar1 + 0x1E0000 leave 0xF0000.
  int32_t l = SnapPosition(h + offset - kPositionBar1, folder, UpAsLaunchPosition(snapMode)) - offset - m;
  // Notes up to 40 ticks ahead of the cut go to the right part, as they are taken to belong to the
  // beat at the cut. Launches inside a folder are divided exactly at the cut.
  int32_t from = h - m - (folderObject ? 0 : 10240);
  int32_t selected = SelectRange(o, from, kEndWord, 0, 0, false);
  if ((flags & kSplitOnlyWithEvents) && selected == 0) return none;
  SetSeqLength(GetSeqPtr(o), l);
  *leftLength = l;
  if (flags & kSplitCutNotes) CutNotesAtPosition(kSequenceList, o, h - m, kCutAllNotes | kCutUseAnswer | kCutBeyondSixteenth);
  // Cutting may have added selected rest copies: select from the cut again.
  SelectRange(o, from, kEndWord, 0, 0, false);
  int32_t objectEnd = static_cast<int32_t>(objectStart + lengthO);
  // The shift m brings the selected events into folder time, which is what the placement expects
  // before it moves them into the new sequence's time.
  int32_t made = MoveSelectedToNewSeq(kSequenceList, o, folder, h, objectEnd - h, 0, 0, true, m);
  if (made < 0) return none;
  Ptr32 launch = LastPlacedLaunch();
  if (!launch) return none;
  uint32_t at = launch - ItemEventList(kSequenceList, folder);
  LaunchRef right(launch);
  // The events went into the new sequence's time from the cut on.
  right.SetTrackWord(r.trackWord);
  right.SetInstrument(r.instrument);
  right.SetMute(r.mute);
  if (CountEventCells(launch) >= 4) {
    for (uint32_t k = 0; k < 6; ++k) right.SetParameter(k, r.parameters[k]);
  }
  SetCellSelected(launch, (flags & kSplitSelectRight) != 0);
  EditorHooksTable().sortHyperLanes(o);
  EditorHooksTable().sortHyperLanes(made);
  return LaunchSnapshot(ItemEventList(kSequenceList, folder) + at);
}

}  // namespace

void SplitAtPosition(SongListId list, int32_t folder, int32_t position, int flags, int snapMode, int depth) {
  if (CheckNestingDepth(depth)) return;
  // Inside nested folders nothing needs splitting when no event lies at or after the cut.
  if (depth > 0 && SelectRange(folder, position, kEndWord, 0, 0, false) == 0) return;
  if (!IsFolder(folder)) {
    CutNotesAtPosition(list, folder, position, kCutAllNotes);
    PostSongNoticeValue(CN_EVENTS, folder);
    return;
  }
  // The snapshots are taken before the deselection below, so Launches that lose their selection
  // there are still split if the cut goes through them.
  std::vector<PlacedLaunchCopy> work = SelectedLaunchSnapshots(folder);
  if (depth == 0) {
    if (flags & (kSplitDeselectLeft | kSplitDeselectRight)) {
      Ptr32 events = ItemEventList(list, folder);
      CellSpan span = ListSpan(events);
      for (Ptr32 c = SkipContinuations(span, events); !IsListEnd(span, c); c = NextEvent(span, c)) {
        if (CellStatus(c) != kStatusLaunch) continue;
        int32_t at = PlacedLaunchEventTime(PositionOfWord(CellWord(c)));
        // One tick of tolerance, 256 units, on the left side.
        if ((flags & kSplitDeselectLeft) && at < position - 256) SetCellSelected(c, false);
        if ((flags & kSplitDeselectRight) && at >= position) SetCellSelected(c, false);
      }
    }
    if (flags & kSplitCutNotesAsk) {
      overlapAnswer = kOverlapAsk;
      // Asking starts with a cleared answer here and at depth 0 only; nested splits and later
      // objects reuse what the user chose.
      flags |= kSplitCutNotes;
    }
  }
  int32_t lastSplit = -1;
  for (const PlacedLaunchCopy& r : work) {
    if (r.sequence < 0 || !GetSeqPtr(r.sequence) || GetSeqPtr(r.sequence) == NullObjectOf(CurrentSong())) continue;
    if ((flags & kSplitNoFolders) && IsFolder(r.sequence)) {
      if (Ptr32 launch = FindPlacedLaunchAt(folder, r.sequence, r.position)) SetCellSelected(launch, false);
      continue;
    }
    int32_t step = 0;
    int32_t h = position;
    PlacedLaunchCopy part = r;
    // With kSplitRepeat the right part is split again, one step further each time. An object of
    // four bars cut after its first bar gets cuts after bars 1, 2 and 3; the next one falls on its
    // end and makes no part, which ends the loop.
    while (true) {
      int32_t l = 0;
      PlacedLaunchCopy right = SplitOneObject(list, folder, part, h, flags, snapMode, depth, &l);
      if (right.sequence < 0) break;
      lastSplit = part.sequence;
      if (!(flags & kSplitRepeat)) break;
      // The first left part sets the step for all further cuts.
      if (step == 0) step = l;
      // Parts of 80 ticks or less end the repetition, so a tiny or zero step cannot make endless
      // parts.
      if (l <= 20480 || step <= 20480) break;
      if (int64_t{h} + step >= kMaxEventPosition) break;
      h += step;
      part = right;
    }
  }
  // New Launches and changed lengths are put in order first, and only then are the track objects,
  // play tables and the compile request brought up to date.
  RestoreEventOrder(list, folder);
  RefreshObjectsFromTracks(folder);
  SyncPlayTables();
  SetCompileNeeded(1);
  PostSongNoticeValue(CN_EVENTS, folder);
  if (depth == 0 && lastSplit >= 0) PostSongNoticeValue(CN_OBJECT_GEOMETRY, lastSplit);
  DrainChangesIfQueueFull();
}

}  // namespace orvandel
