/*
 * Writes the parameters of Launches into the events they play, turns loops into real copies and
 * merges selected objects. A command picks the folder, makes an undo step and starts a walk that
 * begins at the selected Launches and goes down through the sequences they play, adding up
 * parameters and delays on the way. Visited marks, cleared before each pass, keep a sequence from
 * being changed twice. Merging first works out which parameters the selected Launches share,
 * flattens the rest, resolves the loops that run into a later object, then packs the Launches and
 * gives the shared values to the new one.
 */
#include "song/launch_flattening.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/alerts.h"
#include "platform/current_editor_window.h"
#include "platform/song_pointers.h"
#include "song/arrangement_compile.h"
#include "song/change_notices.h"
#include "song/edit_lock.h"
#include "song/editor_hooks.h"
#include "song/environment_object.h"
#include "song/event_cells.h"
#include "song/event_edit.h"
#include "song/event_order.h"
#include "song/event_selection.h"
#include "song/launch_record.h"
#include "song/launches.h"
#include "song/list_items.h"
#include "song/notice_codes.h"
#include "song/object_placement.h"
#include "song/sequence_header.h"
#include "song/sequences.h"
#include "song/song_header.h"
#include "song/song_layout.h"
#include "song/song_memory.h"
#include "song/track_objects.h"
#include "song/track_tables.h"
#include "song/undo.h"

namespace orvandel {
namespace {

// Outlives the recursion of FlattenWalk, so the channel question comes up once and its answer
// holds for the sequences met later. Normalizing sets it back to not asked.
uint8_t channelAnswer = kChannelNotAsked;

// LoopToCopies makes one copy per length: a tiny length would flood the folder, and with a length
// of 0 its loop would never advance.
constexpr int32_t kFlattenMinLoopCopy = 10240;  // 40 ticks

int32_t FlattenStartOffset() {
  SongPtr song = CurrentSong();
  return IsSong(song) ? SongHeaderRef(song).StartOffset() : kDefaultStartOffset;
}

// Only these statuses carry a MIDI channel in the low nibble. System messages from 0xF0 up and the
// song's own events below 0x80 must keep theirs.
bool IsFlattenChannelEvent(uint8_t status) { return status >= 0x80 && status <= 0xEF; }

// The channel of an instrument object of type 0 or 5; -1 for other objects.
int FlattenInstrumentChannel(int32_t object) {
  Ptr32 address = object >= 0 ? GetEnvObject(object & 0x7FFC) : 0;
  if (!address || address == NullObjectOf(CurrentSong())) return -1;
  EnvObjectRef ref(address);
  // The size is tested before the channel is read, since a shorter record ends before that byte.
  if (ref.Size() < InstrumentPartRef::kBytesThroughChannel || (ref.Type() != 0 && ref.Type() != 5)) return -1;
  int8_t channel = InstrumentPartRef(address).Channel();
  return channel < 0 ? -1 : (channel & 0x0F);
}

Ptr32 FlattenInstrumentAddress(int32_t object) {
  Ptr32 address = object >= 0 ? GetEnvObject(object & 0x7FFC) : 0;
  return address == NullObjectOf(CurrentSong()) ? 0 : address;
}

// Whether every channel event of a sequence uses one channel.
bool FlattenOneChannelOnly(int32_t sequence) {
  // A missing list, or one without channel events, counts as one channel, so it never raises the
  // question. Played sequences are not looked into.
  Ptr32 list = ItemEventList(kSequenceList, sequence);
  if (!list) return true;
  CellSpan span = ListSpan(list);
  int seen = -1;
  for (Ptr32 c = SkipContinuations(span, list); !IsListEnd(span, c); c = NextEvent(span, c)) {
    uint8_t status = CellStatus(c);
    if (!IsFlattenChannelEvent(status)) continue;
    if (seen < 0) seen = status & 0x0F;
    if ((status & 0x0F) != seen) return false;
  }
  return true;
}

void FlattenClearPlaybackQuantize(int32_t sequence) {
  Ptr32 header = GetSeqPtr(sequence);
  if (!header || header == NullObjectOf(CurrentSong())) return;
  SequenceRef(header).ClearQuantizeModifiers();
}

// Whether a Launch-kind event on the same track follows the Launch.
bool FlattenFollowedOnTrack(Ptr32 launch) {
  // The search starts behind the Launch, which would otherwise find itself on its own track.
  CellSpan span = ListSpan(launch);
  return NextObjectOnTrack(NextEvent(span, launch), LaunchRef(launch).TrackWord()) != kNoNextObject;
}

}  // namespace

uint8_t ChannelAnswer() { return channelAnswer; }
void SetChannelAnswer(uint8_t answer) { channelAnswer = answer; }

// Folds a key that leaves 0..127 back by octaves, so the note name stays. 120 + 12 = 132 gives
// (132 - 116) % 12 + 116 = 120, and -1 gives 11 - (12 % 12) = 11.
int TransposeKey(int key, int semitones) {
  int k = key + semitones;
  if (k > 127) return (k - 116) % 12 + 116;
  if (k < 0) return 11 - ((11 - k) % 12);
  return k;
}

// Changes the events of one sequence and calls itself for what its Launches play. `parameters` and
// `timeOffset` (Position units, 256 per tick) are the sums from the Launches above, and `channel`
// is the instrument channel of the playing Launch, or -1 to leave channels alone. `allEvents` is
// false at the top, where the selection counts, and true below it.
void FlattenWalk(int32_t sequence, uint32_t flags, bool allEvents, const LaunchParameters& parameters,
                 int32_t timeOffset, int channel) {
  Ptr32 list = ItemEventList(kSequenceList, sequence);
  if (!list) return;
  // Whether channel events take the channel: decided at the first one.
  int channelDecision = -1;
  int velocity = static_cast<int8_t>(parameters[0]);
  int transpose = static_cast<int8_t>(parameters[1]);
  // The place in the list is kept as an offset, and the list address is fetched anew on each turn,
  // because inserting cells or copying sequences can move the song's blocks.
  uint32_t offset = static_cast<uint32_t>(SkipContinuations(ListSpan(list), list) - list);
  while (true) {
    list = ItemEventList(kSequenceList, sequence);
    if (!list) break;
    CellSpan span = ListSpan(list);
    Ptr32 c = list + offset;
    if (IsListEnd(span, c)) break;
    // The next offset is set before the event is handled, so that each `continue` below moves on.
    offset = static_cast<uint32_t>(NextEvent(span, c) - list);
    if (!allEvents && !IsCellSelected(c)) continue;
    uint8_t status = CellStatus(c);
    // 1. The delay moves every event but the Launches.
    if ((flags & kFlattenDelay) && status != kStatusLaunch && timeOffset != 0) {
      int64_t position = int64_t{PositionOfWord(CellWord(c))} + timeOffset;
      // The sum is taken in 64 bits and clamped, so a large delay can't wrap round. The mask then
      // keeps bit 31 and the status byte of the old word.
      position = std::clamp<int64_t>(position, 256, 0x7EFFFF00);
      SetCellWord(c, (CellWord(c) & 0x800000FFu) | (static_cast<uint32_t>(position) & 0x7FFFFF00u));
    }
    // 2. The channel.
    if (channel >= 0 && IsFlattenChannelEvent(status)) {
      bool set = false;
      if (flags & kFlattenChannelAsk) {
        // Decided once per sequence. One channel throughout is converted without asking; with
        // several, a set kFlattenChannel converts at once, and otherwise the stored answer counts,
        // with the alert shown only if there is none yet.
        if (channelDecision < 0) {
          bool one = FlattenOneChannelOnly(sequence);
          if (!one && channelAnswer == kChannelNotAsked && !(flags & kFlattenChannel)) {
            int button = Alert(2, "[1][Convert multiple|event MIDI channels to|instrument MIDI channel?][No|Convert]");
            channelAnswer = button == 2 ? 1 : 0;
          }
          channelDecision = (one || channelAnswer == 1 || (flags & kFlattenChannel)) ? 1 : 0;
        }
        set = channelDecision == 1;
      } else {
        set = (flags & kFlattenChannel) != 0;
      }
      if (set) SetCellWord(c, (CellWord(c) & ~0x0Fu) | static_cast<uint32_t>(channel & 0x0F));
      status = CellStatus(c);
    }
    // 3. A Launch: down into what it plays.
    if (status == kStatusLaunch && CountEventCellsIn(span, c) >= 4) {
      LaunchRef launch(c);
      int32_t child = launch.Sequence();
      // VisitSeq comes last because it also marks the sequence. A second Launch of the same
      // sequence stops here with its own parameters untouched, and a folder that leads back to
      // itself can't recurse without end.
      if (child < 0 || GetAliasOriginal(child) != 0 || VisitSeq(child) != 0) continue;
      LaunchParameters childParameters = parameters;
      if (flags & kFlattenParameters) {
        LaunchParameters own = ReadLaunchParameters(c);
        // The Launch's own values are read and combined before it is reset below. What goes down
        // into the events must leave the Launch, or it would be applied twice in playback; the
        // kept values stay on the Launch instead.
        CombineLaunchParameters(own, parameters, FlattenInstrumentAddress(launch.Instrument()),
                                flags & (kSkipDynamicsAndVelocity | kSkipTranspose));
        childParameters = own;
        if (!(flags & kFlattenKeepTranspose)) launch.SetTranspose(0);
        if (!(flags & kFlattenKeepVelocity)) {
          launch.SetVelocityOffset(0);
          launch.SetDynamics(0x86);
        }
        launch.SetGate(6);
      }
      int childChannel = FlattenInstrumentChannel(launch.Instrument());
      Ptr32 childHeader = GetSeqPtr(child);
      int32_t delay = childHeader ? SequenceRef(childHeader).Delay() : 0;
      uint32_t launchOffset = static_cast<uint32_t>(c - list);
      // Delays add up on the way down: an offset of 512 (2 ticks) and a child delay of 10 ticks
      // give 512 + 2560 = 3072 for the child's events.
      FlattenWalk(child, flags, true, childParameters, timeOffset + delay * 256, childChannel);
      // Tests for this flag alone, so a pass that combines it with others leaves the playback
      // quantize in place.
      if (flags == kFlattenFixQuantize && !IsFolder(child)) FlattenClearPlaybackQuantize(child);
      // The delay is now part of the event positions, so the header must not add it again.
      if ((flags & kFlattenDelay) && GetSeqPtr(child)) SequenceRef(GetSeqPtr(child)).SetDelay(0);
      list = ItemEventList(kSequenceList, sequence);
      if (!list) break;
      Ptr32 again = list + launchOffset;
      // Loops are resolved after the descent, so the copies take over the finished events. With
      // kFlattenFollowedLoops a loop that no later object on its track cuts off stays a loop.
      if ((flags & kFlattenLoops) && (LaunchRef(again).Flags() & 0x02) &&
          (!(flags & kFlattenFollowedLoops) || FlattenFollowedOnTrack(again))) {
        LoopToCopies(sequence, launchOffset, (flags & kFlattenLoopOtherCopy) != 0);
        list = ItemEventList(kSequenceList, sequence);
        if (!list) break;
        // The walk goes on behind the Launch; the copies play sequences
        // marked visited, so they are not flattened twice.
        offset = static_cast<uint32_t>(NextEvent(ListSpan(list), list + launchOffset) - list);
      }
      continue;
    }
    // 4. Chord symbols follow the transposition.
    if (status == 0x70 && Data1OfWord(CellData(c)) == 59 && transpose != 0 && (flags & kFlattenParameters) &&
        !(flags & kFlattenKeepTranspose)) {
      EditorHooksTable().transposeChordSymbol(c, transpose);
      continue;
    }
    // 5. Notes.
    uint8_t nibble = status & 0xF0;
    if (nibble == 0x90) {
      uint16_t data = CellData(c);
      // Status 0x90 with velocity 0 is a note-off in MIDI, so it has no length and its velocity is
      // left alone below.
      bool hasLength = CountEventCellsIn(span, c) >= 2 && Data2OfWord(data) != 0;
      if ((flags & kFlattenFixQuantize) && hasLength) SetCellData(c + kEventCellSize, 0);
      if (flags & kFlattenParameters) {
        bool marked = hasLength && (CellWord(c + kEventCellSize) & 0xFF) == kSkippedNoteMark;
        if (!marked && !(flags & kFlattenKeepVelocity) && Data2OfWord(data) != 0) {
          // The lower limit is 1, since 0 would turn the note into a note-off: 10 - 30 gives 1,
          // and 100 + 40 gives 127.
          int v = std::clamp(Data2OfWord(data) + velocity, 1, 127);
          data = static_cast<uint16_t>((data & 0xFF00) | v);
          SetCellData(c, data);
        }
      }
    }
    // Note-offs and key pressure carry a key as well and must move with their notes. The mask
    // 0x80FF keeps the top bit and data byte 2 while the new key goes in between.
    if ((flags & kFlattenParameters) && !(flags & kFlattenKeepTranspose) &&
        (nibble == 0x90 || nibble == 0x80 || nibble == 0xA0) && transpose != 0) {
      uint16_t data = CellData(c);
      int key = TransposeKey(Data1OfWord(data), transpose);
      SetCellData(c, static_cast<uint16_t>((data & 0x80FF) | (key << 8)));
    }
  }
  // Delays and clamping can leave events out of order. Sorting waits until the walk is done,
  // because it would make the stored offset point to another event.
  RestoreEventOrder(kSequenceList, sequence);
}

// Runs one pass over the selected Launches of a folder. The folder itself is marked visited, so a
// Launch inside that plays it is not entered, and the play tables and the arrangement are rebuilt
// after the changes.
void ApplyLaunchParameters(int32_t folder, uint32_t flags) {
  MarkAllSeqsUnvisited();
  VisitSeq(folder);
  FlattenWalk(folder, flags, false, kNeutralLaunchParameters, 0, -1);
  SyncPlayTables();
  CompileArrangement();
}

// Replaces one loop by Launches that play copies. In ticks from the Launch, a length of 960 and a
// loop end of 2400 give copies at 960 and 1920, the last cut to 480.
void LoopToCopies(int32_t folder, uint32_t eventOffset, bool otherCopyMode) {
  Ptr32 list = ItemEventList(kSequenceList, folder);
  Ptr32 folderHeader = GetSeqPtr(folder);
  if (!list || !folderHeader || !ListSpan(list).Holds(list + eventOffset)) return;
  Ptr32 launch = list + eventOffset;
  if (CellStatus(launch) != kStatusLaunch || CountEventCells(launch) < 4) return;
  LaunchRef l(launch);
  int32_t played = l.Sequence();
  int32_t e = GetSeqLength(played);
  if (e < kFlattenMinLoopCopy) return;
  int32_t position = PositionOfWord(CellWord(launch));
  // A folder length counts from the start offset, so the offset is added to compare it with
  // positions.
  int64_t loopEnd = int64_t{SequenceRef(folderHeader).Length()} + FlattenStartOffset();
  uint32_t loopWord = l.Cell(1).Word();
  if (loopWord != kLoopToEnd) {
    // The loop length is stored as a negative number in the upper 24 bits: 0xFFFF8800 is -30720,
    // so the loop ends 120 ticks after the Launch's position.
    int64_t own = int64_t{position} + (-static_cast<int64_t>(static_cast<int32_t>(loopWord & 0xFFFFFF00u)));
    loopEnd = std::min(loopEnd, own);
  }
  // The loop is taken off before the cells are saved, so the copies don't loop themselves.
  l.SetFlags(static_cast<uint8_t>(l.Flags() & ~0x02));
  l.Cell(1).SetWord(kLaunchCell1Word);
  // The Launch's cells as they stand, for the duplicates.
  uint8_t cells[kLaunchBytes];
  std::memcpy(cells, host::HostPtr(launch), kLaunchBytes);
  int64_t last = position;
  while (last < loopEnd - e) {
    int32_t copy = CopyObjectToList(0, kSequenceList, played, kSequenceList, -1, otherCopyMode ? 0x2001u : 1u);
    if (copy <= 0) break;
    // Marked visited so that the running walk passes over the copy, whose events are already
    // flattened.
    VisitSeq(copy);
    int64_t next = last + e;
    Ptr32 header = GetSeqPtr(folder);
    uint32_t key = (static_cast<uint32_t>(next) & 0x7FFFFF00u) | kStatusLaunch;
    // The Launch's cells are written inside the lock that inserts them, so
    // the engine never meets the space the insert leaves.
    dirty();
    Ptr32 made = header ? InsertEventCells(header, 4, key, kInsertKeepCells) : 0;
    if (!made) {
      EndSongEdit();
      // Without a Launch the copy would be left unplayed in the song, so it is removed again.
      // Copies placed earlier stay.
      DeleteSequence(copy);
      break;
    }
    std::memcpy(host::HostPtr(made), cells, kLaunchBytes);
    // The saved cells brought back the first Launch's position, so the new one is written over it.
    SetCellWord(made, key);
    SetCellSelected(made, false);
    LaunchRef(made).SetSequence(copy);
    if (next + e > loopEnd) SetSeqLength(GetSeqPtr(copy), static_cast<int32_t>(loopEnd - next));
    EndSongEdit();
    last = next;
  }
  SetCompileNeeded(1);
}

// Chooses the flags for a merge and runs the pass. A transposition or velocity setting shared by
// the selected Launches stays out of the events: with +3 on both, the notes keep their keys and
// the merged Launch gets the +3. Different instruments bring up the channel question. The flags
// are returned because the caller needs them to put the shared values back.
uint32_t NormalizeSequence(int32_t folder) {
  channelAnswer = kChannelNotAsked;
  uint32_t flags = kFlattenParameters | kFlattenDelay;
  Ptr32 list = ItemEventList(kSequenceList, folder);
  if (list) {
    CellSpan span = ListSpan(list);
    bool any = false, sameInstrument = true, sameTranspose = true, sameVelocity = true, folderPlayed = false;
    int16_t instrument = 0;
    int8_t transpose = 0, velocity = 0;
    uint8_t dynamics = 0;
    for (Ptr32 c = SkipContinuations(span, list); !IsListEnd(span, c); c = NextEvent(span, c)) {
      if (CellStatus(c) != kStatusLaunch || !IsCellSelected(c) || CountEventCellsIn(span, c) < 4) continue;
      LaunchRef l(c);
      if (IsFolder(l.Sequence())) folderPlayed = true;
      // The first selected Launch is the measure for the others.
      if (!any) {
        instrument = l.Instrument();
        transpose = l.Transpose();
        velocity = l.VelocityOffset();
        dynamics = l.Dynamics();
        any = true;
        continue;
      }
      sameInstrument &= l.Instrument() == instrument;
      sameTranspose &= l.Transpose() == transpose;
      sameVelocity &= l.VelocityOffset() == velocity && l.Dynamics() == dynamics;
    }
    if (!sameInstrument) flags |= kFlattenChannelAsk;
    // If one of them plays a folder, nothing is kept and the values go down into the events.
    if (any && !folderPlayed) {
      if (sameTranspose) flags |= kFlattenKeepTranspose;
      if (sameVelocity) flags |= kFlattenKeepVelocity;
    }
  }
  ApplyLaunchParameters(folder, flags);
  return flags;
}

int32_t ArrangeFolderOfWindow() {
  SongPtr song = CurrentSong();
  if (!IsSong(song)) return -1;
  int32_t shown = WindowShownSequence(CurrentEditorWindow());
  if (shown >= 0 && IsFolder(shown)) return shown;
  return SongHeaderRef(song).RootFolder();
}

namespace {

// The common end of the three commands.
void AfterFlatteningCommand(int32_t folder) {
  EditorHooksTable().loadSequenceParameterBox(folder, 0);
  PostSongNoticeValue(CN_SEQUENCE_CONTENT, folder);
  PostCurSeqNotice(CN_SEQUENCE_PARAMS);
}

}  // namespace

void NormalizeCommand(int argument) {
  int32_t folder = ArrangeFolderOfWindow();
  if (folder < 0) return;
  SetUndoName("Normalize Sequence Parameters");
  MakeUndoSeq(kUndoFolder, folder);
  channelAnswer = kChannelNotAsked;
  // Any argument other than 0 is used as the flag bits themselves.
  ApplyLaunchParameters(folder, argument ? static_cast<uint32_t>(argument) : 0xA6u);
  AfterFlatteningCommand(folder);
}

void FixQuantizeCommand() {
  int32_t folder = ArrangeFolderOfWindow();
  if (folder < 0) return;
  SetUndoName("Fix Quantize");
  MakeUndoSeq(kUndoFolder, folder);
  // The flag is passed alone because FlattenWalk clears the playback quantize only then.
  ApplyLaunchParameters(folder, kFlattenFixQuantize);
  AfterFlatteningCommand(folder);
}

void LoopsToCopiesCommand(int argument) {
  int32_t folder = ArrangeFolderOfWindow();
  if (folder < 0) return;
  SetUndoName("Turn Loops to Real Copies");
  MakeUndoSeq(kUndoFolder, folder);
  CropSeqsToBorders(folder);
  ApplyLaunchParameters(folder, argument ? 80u : 16u);
  AfterFlatteningCommand(folder);
}

// Narrows the selection to what can be merged, and deselects the rest for good, even if the user
// then aborts. The first object that is no alias sets the kind: of sequence, folder, sequence the
// folder is dropped and two remain, which is enough.
bool CheckMergeSelection(int32_t folder, bool quiet) {
  Ptr32 list = ItemEventList(kSequenceList, folder);
  if (!list) return false;
  CellSpan span = ListSpan(list);
  int kind = -1;  // 1 folder, 0 sequence
  bool excluded = false, deselected = false, mutedAsked = false, useMuted = true;
  int left = 0;
  for (Ptr32 c = SkipContinuations(span, list); !IsListEnd(span, c); c = NextEvent(span, c)) {
    if (CellStatus(c) != kStatusLaunch || !IsCellSelected(c) || CountEventCellsIn(span, c) < 3) continue;
    LaunchRef l(c);
    int32_t played = l.Sequence();
    bool drop = false;
    if (GetAliasOriginal(played) != 0) {
      drop = excluded = true;
    } else {
      int k = IsFolder(played) ? 1 : 0;
      if (kind < 0) kind = k;
      if (k != kind) drop = excluded = true;
    }
    if (!drop && (l.Mute() & 0x01)) {
      // Asked at the first muted object; the answer holds for the later ones.
      if (!mutedAsked) {
        mutedAsked = true;
        useMuted = Alert(1, "[1][Use also Muted Objects?][No|Yes]") == 2;
      }
      if (!useMuted) drop = true;
    }
    if (drop) {
      SetCellSelected(c, false);
      deselected = true;
    } else {
      ++left;
    }
  }
  if (deselected) PostSongNoticeValue(CN_SELECTION, folder);
  if (excluded && !quiet &&
      Alert(1, "[1][Folders and Sequences|or Aliases cannot be merged][Continue|Abort]") == 2)
    return false;
  return left >= 2;
}

void MergeSelectedObjects(int32_t folder, bool quiet, bool perTrack) {
  Ptr32 list = ItemEventList(kSequenceList, folder);
  if (!list) return;
  Ptr32 first = 0;
  int selected = 0;
  {
    CellSpan span = ListSpan(list);
    for (Ptr32 c = SkipContinuations(span, list); !IsListEnd(span, c); c = NextEvent(span, c)) {
      if (CellStatus(c) != kStatusLaunch || !IsCellSelected(c) || CountEventCellsIn(span, c) < 3) continue;
      if (!first) first = c;
      ++selected;
    }
  }
  LaunchParameters kept = kNeutralLaunchParameters;
  // Read before NormalizeSequence resets the Launch and packing replaces it.
  if (first && CountEventCells(first) >= 4) kept = ReadLaunchParameters(first);
  if (!quiet) MakeUndoSeq(kUndoFolder, folder);
  if (selected < 2) return;
  if (!CheckMergeSelection(folder, quiet)) return;
  CropSeqsToBorders(folder);
  uint32_t flags = NormalizeSequence(folder);
  // A pass of its own after normalizing, with fresh visited marks, so the copies are made from
  // finished sequences and reset Launches.
  ApplyLaunchParameters(folder, kFlattenLoops | kFlattenFollowedLoops);
  // Works on the Launch placed last, so it must follow its PackLaunches call before another one is
  // made.
  auto giveKept = [&](int32_t made) {
    Ptr32 launch = LastPlacedLaunch();
    if (made < 0 || !launch || CountEventCells(launch) < 4) return;
    LaunchRef l(launch);
    if (flags & kFlattenKeepTranspose) l.SetTranspose(static_cast<int8_t>(kept[1]));
    if (flags & kFlattenKeepVelocity) {
      l.SetVelocityOffset(static_cast<int8_t>(kept[0]));
      l.SetDynamics(kept[3]);
    }
    DeselectSeq(made, false);
  };
  int32_t result = -1;
  if (perTrack) {
    int32_t tracks = GetTrackCount(folder);
    for (int32_t k = 1; k <= tracks; ++k) {
      SetPackTrackFilter(k);
      int32_t made = PackLaunches(kSequenceList, folder, true, false, false);
      // Taken off after each track, so that later packing is not limited to it.
      SetPackTrackFilter(0);
      giveKept(made);
      // Tracks where nothing was packed are passed over; the last new sequence becomes the result.
      if (made >= 0) result = made;
    }
    PostSongNoticeValue(CN_EVENTS, folder);
  } else {
    result = PackLaunches(kSequenceList, folder, true, false, false);
    giveKept(result);
  }
  if (result < 0) return;
  SongPtr song = CurrentSong();
  if (IsSong(song)) SongHeaderRef(song).SetLastLaunchSequence(static_cast<uint32_t>(result));
  PostSongNoticeValue(CN_SELECTION, folder);
  SyncPlayTables();
  if (!quiet && IsFolder(result)) CheckObjectInstruments(result, false);
}

void MergeObjects() {
  SetUndoName("Merge Objects");
  MergeSelectedObjects(ArrangeFolderOfWindow(), false, false);
}

void MergeObjectsPerTrack() {
  SetUndoName("Merge Objects per Tracks");
  MergeSelectedObjects(ArrangeFolderOfWindow(), false, true);
}

}  // namespace orvandel
