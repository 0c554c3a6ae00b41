/*
 * Makes Launches in folders, measures and resizes events, deletes Launches with the sequences they
 * play, spreads selection and solo mutes down the folder tree, and edits track tables. The
 * recursive walks share one visited bit in each sequence's compile flags: their entry points first
 * mark the sequences unvisited, and a walk then enters a sequence only once, which also ends
 * circular structures. Making a Launch and emptying a folder change song memory between dirty()
 * and EndSongEdit(). A single remembered folder lets a run of new Launches in the same place skip
 * full passes over it.
 */
#include "song/launches.h"

#include <vector>

#include "platform/alerts.h"
#include "platform/current_editor_window.h"
#include "platform/tick_clock.h"
#include "song/arrangement_compile.h"
#include "song/cell_walk.h"
#include "song/change_notices.h"
#include "song/change_queue.h"
#include "song/edit_lock.h"
#include "song/editor_hooks.h"
#include "song/event_cells.h"
#include "song/event_copy.h"
#include "song/event_edit.h"
#include "song/event_search.h"
#include "song/event_selection.h"
#include "song/launch_parameters.h"
#include "song/list_items.h"
#include "song/sequences.h"
#include "song/song_memory.h"
#include "song/track_objects.h"
#include "song/track_tables.h"

namespace orvandel {
namespace {

constexpr char kCircular[] =
    "[1][Circular Structure!|Please report to QUORIN|how you did this...|Try emptying the trash.][EXIT]";
uint32_t nextCircleAlert = 0;

// A header of the current song's SequenceList that can be read as one.
Ptr32 SoundHeader(int32_t sequence) {
  SongPtr song = CurrentSong();
  // Sequence numbers step by 4, so a number with either low bit set names no slot and gives 0.
  Ptr32 header = sequence >= 0 && !(sequence & 3) ? GetSeqPtr(sequence) : 0;
  if (!header || header == NullObjectOf(song) || !InSongBlock(song, header, MSEQ)) return 0;
  return header;
}

bool IsFolderHeader(Ptr32 header) { return header && SequenceRef(header).IsFolder(); }

// A Launch-kind event with all four cells readable in its list.
bool HasLaunchCells(const CellSpan& span, Ptr32 c, int cells = 3) {
  // Three cells are 18 bytes and reach through the instrument number at +16; only the parameters
  // need the fourth. Placeholders pass too, because just the high nibble of the status is
  // compared.
  return (CellStatus(c) & 0xF0) == kStatusLaunch && CountEventCellsIn(span, c) >= cells;
}

int32_t RootFolder() {
  SongPtr song = CurrentSong();
  return IsSong(song) ? SongHeaderRef(song).RootFolder() : -1;
}

// Calls f(cell) for each event of a sequence; f answers false to stop.
// Addresses are stable only while f changes no sizes.
template <class F>
void ForEachEventOf(int32_t sequence, F f) {
  Ptr32 list = ItemEventList(kSequenceList, sequence);
  if (!list) return;
  CellSpan span = ListSpan(list);
  // NextEvent runs after f, on the cell as f left it, so f may change the event's contents or mark
  // it deleted.
  for (Ptr32 c = SkipContinuations(span, list); !IsListEnd(span, c); c = NextEvent(span, c)) {
    if (!f(span, c)) return;
  }
}

// The channel byte of an instrument object: its byte 61 (the colour index,
// whose low bits carry the channel and port bits) when the object is large
// enough to hold it.
int ChannelByteOf(int32_t instrument) {
  Ptr32 object = GetEnvObject(instrument);
  SongPtr song = CurrentSong();
  if (!object || object == NullObjectOf(song) || !InSongBlock(song, object, EnvObjectRef::kBytesThroughColorIndex))
    return -1;
  EnvObjectRef o(object);
  if (!o.HoldsColorIndex()) return -1;
  return o.ColorIndex();
}

// The channel byte of an instrument (type 0) or mapped instrument (type 5);
// -2 for any other object or none, so that objects without a channel never
// match a channel search.
int InstrumentChannelOf(int32_t instrument) {
  Ptr32 object = GetEnvObject(instrument);
  SongPtr song = CurrentSong();
  if (!object || object == NullObjectOf(song) || !InSongBlock(song, object, InstrumentPartRef::kBytesThroughChannel)) return -2;
  int type = EnvObjectRef(object).Type() & 0x1F;
  if (type != 0 && type != 5) return -2;
  return InstrumentPartRef(object).Channel();
}

}  // namespace

// ---- Making Launches ----

int MakeLaunch(Ptr32 cell, int32_t track, int32_t sequence, int32_t instrument, bool copyChannel) {
  // Writes all 24 bytes, so the caller must have room for four cells. The position is left at 0
  // for the caller to set.
  if (!cell) return 1;
  LaunchRef launch(cell);
  launch.Cell(0).SetWord(kStatusLaunch);
  launch.SetMute(0);
  launch.SetFlags(0);
  launch.Cell(1).SetWord(kLaunchCell1Word);
  launch.SetCopiedFrom(0);
  launch.SetSequence(sequence < 0 ? 0 : sequence);
  // -track equals NOT of the 0-based index: track 3 gives -3, which is ~2.
  launch.SetTrackWord(static_cast<int16_t>(-track));
  // The mask leaves a non-negative multiple of 4: 22 becomes 20.
  launch.SetInstrument(instrument & 0x7FFC);
  WriteLaunchParameters(cell, kNeutralLaunchParameters);
  if (sequence > 0 && copyChannel) {
    Ptr32 header = SoundHeader(sequence);
    int channel = ChannelByteOf(instrument);
    if (header && channel >= 0) {
      SequenceRef seq(header);
      uint16_t flags = seq.CompileFlags();
      // The low seven bits of the channel byte go into bits 8 to 14 of the compile flags, 5 as
      // 0x0500; the low byte and bit 15 stay.
      seq.SetCompileFlags(static_cast<uint16_t>((flags & ~0x7F00u) | static_cast<uint16_t>((channel & 0x7F) << 8)));
    }
  }
  return 0;
}

namespace {

// The folder the last Launch was made in, as CreateSeqOnTrack left it:
// refreshed from its tracks, without an old three-cell Launch, at the edit
// count `stamp`.  While the count has not moved (no edit since), the next
// Launch made there needs neither walk over the folder: no old Launch can
// have appeared, and the refresh changes only what the new Launch changes.
// `made` is the offset of the Launch made then from the list's start: its
// maker may have set it up further without an edit (looped, muted), so the
// next refresh takes it again.
struct MadeLaunchFolder {
  bool known = false;
  SongPtr song = 0;
  int32_t folder = -1;
  CellSpan span{};
  uint32_t stamp = 0;
  uint32_t made = 0;
};
MadeLaunchFolder lastMadeIn;

bool IsKnownMadeLaunchFolder(int32_t folder) {
  const MadeLaunchFolder& k = lastMadeIn;
  if (!k.known || k.song != CurrentSong() || k.folder != folder || k.stamp != SongEditStamp()) return false;
  Ptr32 list = ItemEventList(kSequenceList, folder);
  if (!list) return false;
  CellSpan span = ListSpan(list);
  // The bounds are compared as well, since the remembered offset means nothing in a list that
  // moved or changed size.
  return span.begin == k.span.begin && span.end == k.span.end;
}

void RememberMadeLaunchFolder(int32_t folder, Ptr32 made) {
  Ptr32 list = ItemEventList(kSequenceList, folder);
  // Offsets are unsigned, so an address before the list must not be subtracted.
  if (!list || made < list) return;
  lastMadeIn = {true, CurrentSong(), folder, ListSpan(list), SongEditStamp(), made - list};
}

// AddMissingLaunchData's work; true when the folder had an old Launch.
bool AddOneMissingLaunchData(int32_t folder) {
  // The search stops at the first old Launch, so one call completes at most one.
  Ptr32 old = 0;
  // Read in place: it runs over every Launch of the folder whenever one is
  // made.
  Ptr32 list = ItemEventList(kSequenceList, folder);
  if (list) {
    ForEachEventInPlace(ListSpan(list), [&](Ptr32 c, uint32_t first, int cells) {
      // Only a plain Launch (status exactly 0x20) of the old three-cell form.
      if (StatusOfWord(first) == kStatusLaunch && cells == 3) {
        old = c;
        return false;
      }
      return true;
    });
  }
  if (!old) return false;
  // The missing cell belongs right behind the three present ones, 18 bytes after the Launch's
  // start.
  Ptr32 at = old + 3 * kEventCellSize;
  dirty();
  if (InsertEventSpace(at, 1) == 0) {
    // The new cell is the Launch's fourth: its parameters.
    LaunchRef launch(old);
    for (uint32_t k = 0; k < 6; ++k) launch.SetParameter(k, kNeutralLaunchParameters[k]);
    // Without the continuation bit the new cell would read as the start of another event.
    launch.SetDynamics(launch.Dynamics() | 0x80);
  }
  EndSongEdit();
  Alert(1, "[1][Data To Launch|Event added!][OK]");
  return true;
}

}  // namespace

void AddMissingLaunchData(int32_t folder) { AddOneMissingLaunchData(folder); }

Ptr32 CreateSeqOnTrack(int32_t folder, int32_t position, int32_t sequence, int32_t track, bool notify) {
  // Unchanged since the last Launch was made in it, the folder is known to
  // hold no old Launch and to be refreshed.
  const bool known = IsKnownMadeLaunchFolder(folder);
  // Saved before the record is dropped, because the refresh at the end still needs the earlier
  // Launch's offset. The record stays invalid until the new Launch is complete, so a failed
  // attempt leaves nothing to rely on.
  const uint32_t previousMade = lastMadeIn.made;
  lastMadeIn.known = false;
  // False when a Launch was just completed, because another old one may follow; the folder is then
  // not remembered and the next call searches again.
  const bool noOldLaunch = known || !AddOneMissingLaunchData(folder);
  SetCompileNeeded(1);
  dirty();
  SongPtr song = CurrentSong();
  Ptr32 header = IsSong(song) && folder >= 0 ? GetOrCreateObject(kSequenceList, folder, 0) : 0;
  if (!header || header == NullObjectOf(song)) {
    // Each failing exit from here on closes the edit opened by dirty() and reports through
    // SetCopyFailed.
    EndSongEdit();
    SetCopyFailed(true);
    return 0;
  }
  bool created = false;
  if (sequence < 0) {
    sequence = NewSequence();
    if (sequence > kMaxLaunchSequence) {
      // A Launch holds the number in 16 bits: a slot beyond that is given back.
      DeleteSequence(sequence);
      sequence = 0;
    }
    if (sequence <= 0) {
      EndSongEdit();
      SetCopyFailed(true);
      return 0;
    }
    created = true;
    SequenceRef(GetSeqPtr(sequence)).SetLength(kPlaceholderLaunchLength);
  }
  // Fetched again because creating a sequence may have moved memory.
  header = GetSeqPtr(folder);
  int32_t count = TrackCount(header);
  if (track < 1) {
    track = 1;
    if (folder == SongHeaderRef(song).RecordFolder()) {
      int32_t record = SongHeaderRef(song).RecordTrack();
      track = record < 1 ? 1 : record;
    }
  }
  // A track past the end becomes the last one, so 9 in a folder of 6 gives 6; a folder without
  // tracks gives 1.
  if (track > count) track = count < 1 ? 1 : count;
  Ptr32 entry = GetTrackEntry(header, track);
  int32_t instrument = entry ? TrackEntryRef(entry).Instrument() : 0;
  // The low byte of the position makes room for the status and bit 31 is cleared: 0x1234 is stored
  // as 0x1220.
  Ptr32 launch = InsertEventCells(header, 4, (static_cast<uint32_t>(position) & 0x7FFFFF00u) | kStatusLaunch,
                                  notify ? kInsertNotify : 0);
  if (!launch) {
    // Only a sequence made here is taken back; one handed in stays with the caller.
    if (created) DeleteSequence(sequence);
    EndSongEdit();
    SetCopyFailed(true);
    return 0;
  }
  MakeLaunch(launch, track, sequence, instrument);
  // MakeLaunch reset the first cell to position 0, so the position is written again.
  SetCellWord(launch, (static_cast<uint32_t>(position) & 0x7FFFFF00u) | kStatusLaunch);
  EndSongEdit();
  if (known) {
    // The Launch made before lies behind the new one when the new one was
    // put at or before it.
    Ptr32 list = ItemEventList(kSequenceList, folder);
    uint32_t previous = previousMade;
    // The insertion pushed the earlier Launch back by 24 bytes: from offset 48 to 72 when the new
    // one sits at 24 or 48, while a new one at 72 leaves it where it was.
    if (list && launch - list <= previous) previous += 4 * kEventCellSize;
    RefreshObjectsForNewLaunch(folder, launch, list ? list + previous : 0);
  } else {
    RefreshObjectsFromTracks(folder);
  }
  // Runs last, so that the stamp and the list bounds it stores are those after the edit and the
  // refresh.
  if (noOldLaunch) RememberMadeLaunchFolder(folder, launch);
  return launch;
}

// ---- Accessors ----

int32_t SeqLengthOf(Ptr32 header) {
  if (!header) return kSeqLengthMin;
  SequenceRef seq(header);
  int32_t length = seq.Length();
  // Reading also repairs: a zero or negative length is replaced by the minimum in the record
  // itself, not just in the answer.
  if (length <= 0) {
    length = kSeqLengthMin;
    seq.SetLength(length);
  }
  return length;
}

int32_t GetSeqLength(int32_t sequence) { return SeqLengthOf(SoundHeader(sequence)); }

int32_t GetEventLength(Ptr32 event) {
  CellSpan span = ListSpan(event);
  if (!span.Holds(event)) return 0;
  EventCellRef first(event);
  uint8_t status = first.Status();
  int cells = CountEventCellsIn(span, event);
  if ((status & 0xF0) == 0x90) return cells >= 2 ? NoteLengthOfCell(first.Next().Word()) : 0;
  // A placeholder has a fixed length, whatever sequence number its cells hold.
  if (status == kStatusPlaceholderLaunch) return kPlaceholderLaunchLength;
  if (status == kStatusLaunch) return cells >= 3 ? GetSeqLength(LaunchRef(event).Sequence()) : 0;
  if (cells < 2) return 0;
  // The second cell holds the negated length in its upper 24 bits: 0xFFFFF190 loses its low byte,
  // reads as -3840 and gives 3840. The negation is done in 64 bits because negating the lowest
  // 32-bit value would overflow.
  return static_cast<int32_t>(-static_cast<int64_t>(static_cast<int32_t>(first.Next().Word() & 0xFFFFFF00u)));
}

bool SetEventLength(Ptr32 event, int32_t length) {
  CellSpan span = ListSpan(event);
  if (!span.Holds(event)) return false;
  EventCellRef first(event);
  uint8_t status = first.Status();
  int cells = CountEventCellsIn(span, event);
  if ((status & 0xF0) == 0x90 && cells >= 2) {
    if (length <= 0) length = kMinNoteLength;
    EventCellRef lengthCell = first.Next();
    // The length cell's own status byte is handed back in, so only the length changes.
    lengthCell.SetWord(MakeNoteLengthCell(length, lengthCell.Status()));
    return true;
  }
  if (status == kStatusLaunch && cells >= 3) {
    Ptr32 header = SoundHeader(LaunchRef(event).Sequence());
    if (!header) return false;
    // The length belongs to the sequence, so other Launches playing the same sequence change with
    // this one. Placeholders are not handled here and answer false.
    SetSeqLength(header, length);
    return true;
  }
  return false;
}

int32_t GetSeqStart(int32_t sequence) {
  Ptr32 header = SoundHeader(sequence);
  // 0 stands for an unreadable sequence as well as for a start at 0.
  return header ? SequenceRef(header).AbsoluteStart() : 0;
}

int32_t GetAliasOriginal(int32_t sequence) {
  Ptr32 header = SoundHeader(sequence);
  return header ? SequenceRef(header).Alias() : 0;
}

// Shown at tick 1000, a text stays silent through 1199 and may appear again from 1200; a
// suppressed call answers 0. The signed difference keeps the comparison right when the tick
// counter wraps. Each text needs its own nextTime to be limited separately.
int ThrottledAlert(uint32_t& nextTime, const char* text) {
  uint32_t now = TickCount();
  // 0: not shown yet.
  if (nextTime != 0 && static_cast<int32_t>(now - nextTime) < 0) return 0;
  nextTime = now + 200;
  // 0 is reserved for "not shown yet", so a sum that wraps to exactly 0 is stored as 1.
  if (nextTime == 0) nextTime = 1;
  return Alert(1, text);
}

// ---- Visited marks ----

int32_t MarkAllUnvisited(SongListId list) {
  SongPtr song = CurrentSong();
  uint32_t size = ListSize(list);
  // Numbers advance by 4 while the answer counts slots: a size of 40 covers the numbers 0 to 36
  // and answers 10.
  for (uint32_t n = 0; n < size; n += 4) {
    Ptr32 header = GetItem(list, static_cast<int32_t>(n));
    if (!header || header == NullObjectOf(song) || !InSongBlock(song, header, MSEQ)) continue;
    SequenceRef seq(header);
    // This resets the unchanged flag together with the visit mark, so a walk that only wants fresh
    // marks sets both.
    seq.SetCompileFlags(seq.CompileFlags() | kSeqNotVisited | kSeqUnchanged);
  }
  return static_cast<int32_t>(size / 4);
}

int32_t MarkAllUnvisitedClearAliases(SongListId list) {
  SongPtr song = CurrentSong();
  int32_t slots = MarkAllUnvisited(list);
  for (int32_t n = 0; n < slots * 4; n += 4) {
    Ptr32 header = GetItem(list, n);
    if (!header || header == NullObjectOf(song) || !InSongBlock(song, header, MSEQ)) continue;
    SequenceRef(header).SetAliasCount(0);
  }
  return slots;
}

void MarkAllSeqsUnvisited() { MarkAllUnvisited(kSequenceList); }

// Clearing the visited state means setting kSeqNotVisited, after which the next visit to this
// sequence succeeds again.
void ClearVisited(Ptr32 header) {
  if (!header) return;
  SequenceRef seq(header);
  seq.SetCompileFlags(seq.CompileFlags() | kSeqNotVisited);
}

namespace {
// Answers 0 on the first visit and 1 afterwards. An unreadable header also gives 1, but without
// the alert, so a non-zero answer means "do not enter" rather than "circular".
int Visit(Ptr32 header, bool alert) {
  SongPtr song = CurrentSong();
  if (!header || header == NullObjectOf(song) || !InSongBlock(song, header, MSEQ)) return 1;
  SequenceRef seq(header);
  uint16_t flags = seq.CompileFlags();
  if (flags & kSeqNotVisited) {
    seq.SetCompileFlags(flags & ~kSeqNotVisited);
    return 0;
  }
  if (alert) ThrottledAlert(nextCircleAlert, kCircular);
  return 1;
}
}  // namespace

int VisitSeq(int32_t sequence) { return Visit(SoundHeader(sequence), false); }
int VisitSeqOrAlert(Ptr32 header) { return Visit(header, true); }
int VisitSeqInList(SongListId list, int32_t n) { return Visit(GetItem(list, n), true); }

// Climbs from b through the parents and answers the level at which a is met: 1 when b is a itself,
// 3 for a grandchild, 0 when the root is passed or the steps run out. A negative a, or a negative
// parent on the way, answers the level reached so far.
int SeqDepthBelow(int32_t a, int32_t b) {
  int32_t root = RootFolder();
  int level = 1;
  int32_t current = b;
  for (int step = 0; step <= kMaxFolderDepth; ++step) {
    if (a < 0 || current < 0) return level;
    if (current == a) return level;
    if (current == root || step == kMaxFolderDepth) return 0;
    Ptr32 header = SoundHeader(current);
    if (!header) return 0;
    current = SequenceRef(header).Parent();
    ++level;
  }
  return 0;
}

// Answers 1 when a selected Launch in item a plays b itself or a folder that contains b, found by
// climbing from b.
int checkseqmember(SongListId list, int32_t a, int32_t b) {
  if (a < 0 || b < 0) {
    Alert(1, "[1][checkseqmember|Undefined index][Exit]");
    return 0;
  }
  Ptr32 events = ItemEventList(list, a);
  if (!events) return 0;
  CellSpan span = ListSpan(events);
  for (Ptr32 c = SkipContinuations(span, events); !IsListEnd(span, c); c = NextEvent(span, c)) {
    if (CellStatus(c) != kStatusLaunch || !IsCellSelected(c) || CountEventCellsIn(span, c) < 3) continue;
    if (SeqDepthBelow(LaunchRef(c).Sequence(), b) != 0) return 1;
  }
  return 0;
}

// ---- Emptying folders ----

namespace {

// Folders are counted among the sequences too, so the total is sequences plus aliases, without
// adding folders.
struct EmptyCounts {
  int32_t folders = 0;
  int32_t sequences = 0;
  int32_t aliases = 0;
};

// Marks the chosen events of a folder deleted and deletes the sequences
// they play.  Memory moves with every deletion.
void EmptyFolderWalk(int32_t folder, bool all, EmptyCounts& counts, int depth) {
  if (CheckNestingDepth(depth) != 0) return;
  int32_t root = RootFolder();
  SequenceEventWalk walk(folder);
  while (Ptr32 c = walk.Next()) {
    if (!all && !IsCellSelected(c)) continue;
    uint8_t status = CellStatus(c);
    int32_t played = -1;
    if ((status == kStatusLaunch || status == kStatusPlaceholderLaunch) && CountEventCellsIn(walk.span(), c) >= 3)
      played = LaunchRef(c).Sequence();
    // Marked before anything is deleted, while c still points at the event.
    MarkEventDeleted(c);
    // The root folder, the trash and the folder itself are never deleted
    // through a Launch; a sequence met twice is deleted once.
    if (played <= 0 || (played & 3) || played == root || played == folder) continue;
    Ptr32 seq = SoundHeader(played);
    if (!seq || VisitSeq(played) != 0) continue;
    // An alias is deleted alone, without descending into anything.
    if (SequenceRef(seq).Alias() != 0) {
      ++counts.aliases;
    } else {
      ++counts.sequences;
      if (IsFolderHeader(seq)) {
        ++counts.folders;
        // The content goes first, because the folder's own list is gone once the folder is
        // deleted. Below the top level selection no longer matters.
        EmptyFolderWalk(played, true, counts, depth + 1);
      }
    }
    DeleteSequence(played);
  }
}

}  // namespace

int32_t EmptyFolder(int32_t folder, bool notify, bool all, bool report) {
  if (!SoundHeader(folder)) return 0;
  MarkAllSeqsUnvisited();
  EmptyCounts counts;
  // The events are marked deleted inside the lock: the engine may be
  // playing the folder.
  dirty();
  // Visiting the folder itself first means that a Launch deeper down leading back to it is skipped
  // instead of deleting it.
  if (VisitSeqInList(kSequenceList, folder) == 0) EmptyFolderWalk(folder, all, counts, 0);
  // Only this list needs compacting, since the folders below were deleted whole.
  CompactSeq(kSequenceList, folder, notify);
  EndSongEdit();
  if (report) FormatAlert(1, "[1][Folders emptied:%|Sequences deleted:%][OK]", counts.folders,
                          counts.sequences + counts.aliases);
  // Deleting one folder that holds two sequences and one alias answers 4.
  return counts.sequences + counts.aliases;
}

int DeletePlaceholderLaunches(int32_t folder, bool notify) {
  // Bit 0 records that a selected Launch or placeholder was met; bit 1 that a placeholder was
  // marked deleted or a selected Launch plays an alias. Bit 1 alone decides whether the list is
  // compacted.
  int result = 0;
  ForEachEventOf(folder, [&](const CellSpan& span, Ptr32 c) {
    uint8_t status = CellStatus(c);
    if ((status & 0xF0) != kStatusLaunch || !IsCellSelected(c)) return true;
    result |= 1;
    if (status == kStatusPlaceholderLaunch) {
      MarkEventDeleted(c);
      result |= 2;
    } else if (status == kStatusLaunch && CountEventCellsIn(span, c) >= 3 &&
               GetAliasOriginal(LaunchRef(c).Sequence()) != 0) {
      result |= 2;
    }
    return true;
  });
  if (result & 2) CompactSeq(kSequenceList, folder, notify);
  return result;
}

int DeleteLaunches(int32_t folder, bool notify) {
  // Placeholders go first, because EmptyFolder would follow the sequence number in their cells and
  // delete that sequence.
  DeletePlaceholderLaunches(folder, notify);
  EmptyFolder(folder, notify, false, false);
  SetCompileNeeded(1);
  return 0;
}

int32_t EmptyTrash(bool report) {
  CompileArrangement();
  // Sequence 0 is the trash; its events all go, selected or not.
  return EmptyFolder(0, true, true, report);
}

int32_t SelectLaunchesOnTrack(int32_t folder, int32_t track) {
  return SelectRange(folder, 0, 0x7F000000, track, 0, false);
}

int DeleteSelectedLaunches(int32_t folder) { return DeleteLaunches(folder, true); }

// ---- Deep selection and solo marks ----

namespace {

// Where the walk stands: outside the target folder, directly in it, or below one of its selected
// or unselected folder Launches, whose state everything underneath then takes on.
enum class DeepMode { kOutside, kInside, kSelect, kDeselect };

struct DeepState {
  int32_t target;
  bool deselect;
  bool changed = false;
};

void SetSoloMark(Ptr32 event, bool muted) {
  // Only the solo bit changes, so an event muted for another reason stays muted.
  LaunchRef launch(event);
  uint8_t mute = launch.Mute();
  launch.SetMute(muted ? static_cast<uint8_t>(mute | kMuteSolo) : static_cast<uint8_t>(mute & ~kMuteSolo));
}

void SelectDeep(int32_t folder, DeepMode mode, DeepState& state, int depth) {
  // A folder played by several Launches is walked through the first one met; for later ones only
  // their own selection is adjusted.
  if (CheckNestingDepth(depth) != 0 || VisitSeq(folder) != 0) return;
  ForEachEventOf(folder, [&](const CellSpan& span, Ptr32 c) {
    if (CellStatus(c) != kStatusLaunch || CountEventCellsIn(span, c) < 3) return true;
    bool selected = IsCellSelected(c);
    bool wanted = selected;
    if (mode == DeepMode::kSelect) wanted = true;
    if (mode == DeepMode::kDeselect || (mode == DeepMode::kOutside && state.deselect)) wanted = false;
    if (wanted != selected) {
      SetCellSelected(c, wanted);
      state.changed = true;
    }
    int32_t played = LaunchRef(c).Sequence();
    Ptr32 header = SoundHeader(played);
    if (IsFolderHeader(header)) {
      DeepMode below = mode;
      // In the target each Launch keeps its selection and passes it down: below a selected folder
      // everything is selected and loses its solo mute, below an unselected one everything is
      // deselected and gets it.
      if (mode == DeepMode::kInside) below = wanted ? DeepMode::kSelect : DeepMode::kDeselect;
      if (mode == DeepMode::kOutside && played == state.target) below = DeepMode::kInside;
      SelectDeep(played, below, state, depth + 1);
    } else {
      // Folder Launches get no solo mark; the muting happens at the sequences below them.
      SetSoloMark(c, !wanted);
    }
    return true;
  });
}

void ClearMarksDeep(int32_t sequence, int depth) {
  // Works like SelectDeep's walk, but removes solo marks only and leaves the selection as it is.
  if (CheckNestingDepth(depth) != 0 || VisitSeq(sequence) != 0) return;
  ForEachEventOf(sequence, [&](const CellSpan& span, Ptr32 c) {
    if (CellStatus(c) != kStatusLaunch || CountEventCellsIn(span, c) < 3) return true;
    int32_t played = LaunchRef(c).Sequence();
    if (IsFolderHeader(SoundHeader(played))) {
      ClearMarksDeep(played, depth + 1);
    } else {
      SetSoloMark(c, false);
    }
    return true;
  });
}

}  // namespace

void SelectLaunchesDeep(int32_t sequence, bool deselect) {
  int32_t root = RootFolder();
  if (!SoundHeader(root)) return;
  MarkAllSeqsUnvisited();
  DeepState state{sequence, deselect};
  // When the target is the root there is no outside, so the walk starts in the inside mode.
  SelectDeep(root, root == sequence ? DeepMode::kInside : DeepMode::kOutside, state, 0);
  if (state.changed) {
    // With the change queue nearly full, the notice names no sequence instead of this one.
    PostNoticeToWindow(CN_SELECTION, CurrentEditorWindow(), ChangeQueueNearlyFull() ? kNoSequence : sequence);
  }
  // Needed even when no selection changed, because solo marks may have changed on their own.
  SyncPlayTables();
}

void ClearLaunchMarkDeep(int32_t sequence, int depth) {
  MarkAllSeqsUnvisited();
  ClearMarksDeep(sequence, depth);
  SyncPlayTables();
}

// ---- Tracks ----

void RenumberTrack(int32_t folder, int32_t a, int32_t b, bool all) {
  int16_t from = TrackWord(a);
  int16_t to = TrackWord(b);
  ForEachEventOf(folder, [&](const CellSpan& span, Ptr32 c) {
    // Without `all`, selected Launches keep their track. Placeholders are renumbered as well.
    if (HasLaunchCells(span, c) && LaunchRef(c).TrackWord() == from && (all || !IsCellSelected(c)))
      LaunchRef(c).SetTrackWord(to);
    return true;
  });
  SetCompileNeeded(1);
}

namespace {

// Operation 0 finds the first track with channel c; 1 replaces instrument d by c; 3 clears the
// bits c in Flags2; 4 sets or clears bit 0 of Flags3 by c on each track, and 5 does so only where
// the instrument is d.
int32_t FolderTrackOperation(int32_t folder, int operation, int32_t c, int32_t d) {
  Ptr32 header = SoundHeader(folder);
  if (!IsFolderHeader(header)) return operation == 3 ? -1 : 0;
  int32_t count = TrackCount(header);
  int32_t result = operation == 3 ? -1 : 0;
  bool changed = false;
  for (int32_t k = 1; k <= count; ++k) {
    TrackEntryRef entry(GetTrackEntry(header, k));
    int16_t instrument = entry.Instrument();
    switch (operation) {
      case 0:
        // A negative channel is no channel: it never finds a track.
        if (c >= 0 && InstrumentChannelOf(instrument) == c) return k;
        break;
      case 1:
        if (instrument == d) {
          entry.SetInstrument(static_cast<int16_t>(c));
          changed = true;
        }
        break;
      case 3:
        if (entry.Flags2() & c) {
          entry.SetFlags2(static_cast<uint8_t>(entry.Flags2() & ~static_cast<uint32_t>(c)));
          // The answer names the track only if exactly one had the bits: -1 for none, the track
          // number for one, 0 for several.
          result = result == -1 ? k : 0;
        }
        break;
      case 4:
      case 5: {
        if (operation == 5 && instrument != d) break;
        uint8_t flags = entry.Flags3();
        uint8_t wanted = c ? (flags | 1) : (flags & ~1);
        if (wanted != flags) {
          entry.SetFlags3(wanted);
          changed = true;
        }
        break;
      }
      default:
        break;
    }
  }
  // Operations 3 and 4 change the table without refreshing the folder's objects.
  if (changed && (operation == 1 || operation == 5)) {
    EditorHooksTable().checkLaunchTrackNumbers(folder - 4);
    RefreshObjectsFromTracks(folder);
  }
  return result;
}

}  // namespace

int32_t TrackTableOperation(int32_t folder, int operation, int32_t c, int32_t d) {
  if (folder >= 0) return FolderTrackOperation(folder, operation, c, d);
  uint32_t size = ListSize(kSequenceList);
  int32_t result = operation == 3 ? -1 : 0;
  for (uint32_t n = 0; n < size; n += 4) {
    if (!IsFolder(static_cast<int32_t>(n))) continue;
    int32_t r = FolderTrackOperation(static_cast<int32_t>(n), operation, c, d);
    // The answer is the track alone; which folder it was found in is not reported.
    if (operation == 0 && r > 0) return r;
    // The one-track rule holds across folders too: tracks found in two folders, or several in one,
    // give 0.
    if (operation == 3 && r != -1) result = result == -1 ? r : 0;
  }
  return result;
}

int32_t FindTrackOfChannel(int32_t folder, int32_t channel) { return TrackTableOperation(folder, 0, channel, 0); }

}  // namespace orvandel
