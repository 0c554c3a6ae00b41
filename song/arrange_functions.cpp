/*
 * Carries out menu commands on the objects of a folder, the notes of a sequence, the song's
 * locators and the hyper-draw lanes, and builds the tables that tie menu entries to these
 * commands. A menu handler gets one integer that either carries a query bit, answered without
 * changing anything, or is the command's argument. Commands that move or resize objects open an
 * undo step, gather cell offsets and turn each offset back into an address just before use. They
 * restore the event order and post a notice only after the loop, because sorting earlier would
 * leave the remaining offsets pointing at other cells.
 */
#include "song/arrange_functions.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <vector>

#include "platform/alerts.h"
#include "platform/current_editor_window.h"
#include "platform/editor_window_record.h"
#include "platform/modifier_keys.h"
#include "platform/song_pointers.h"
#include "platform/window_hooks.h"
#include "platform/window_types.h"
#include "song/change_notices.h"
#include "song/change_queue.h"
#include "song/editor_hooks.h"
#include "song/engine_hooks.h"
#include "song/event_cells.h"
#include "song/event_edit.h"
#include "song/event_order.h"
#include "song/event_selection.h"
#include "song/event_value_changes.h"
#include "song/hyper_lane_definition.h"
#include "song/launch_flattening.h"
#include "song/launch_record.h"
#include "song/launch_walk.h"
#include "song/launches.h"
#include "song/notice_codes.h"
#include "song/object_placement.h"
#include "song/quantize.h"
#include "song/sequence_header.h"
#include "song/sequences.h"
#include "song/snap_position.h"
#include "song/song_header.h"
#include "song/song_layout.h"
#include "song/song_memory.h"
#include "song/track_objects.h"
#include "song/undo.h"

namespace orvandel {
namespace {

// Positions and lengths count 256 units to a tick, so this is 240 ticks and the bar below is 3840
// ticks, sixteen times as long. Both serve as the shortest distance allowed between the locators;
// the bar is a fixed size whatever the signature.
constexpr int32_t kArrangeSixteenth = 61440;
constexpr int32_t kArrangeBar = 0xF0000;

int32_t ArrangeStartOffset() {
  SongPtr song = CurrentSong();
  return IsSong(song) ? SongHeaderRef(song).StartOffset() : kDefaultStartOffset;
}

bool IsArrangeLaunchKind(uint8_t status) { return (status & 0xF0) == kStatusLaunch; }

// The objects of a list: offsets of the Launch-kind events (or of the notes
// with `notes`) from the list's first cell.
std::vector<uint32_t> ArrangeObjectOffsets(int32_t sequence, bool notes, bool selectedOnly) {
  // Offsets are kept instead of addresses so that a caller can edit one object and still find the
  // next through ArrangeAt, as long as no cell changes its place in the list. A sequence without a
  // list gives an empty result.
  std::vector<uint32_t> out;
  Ptr32 list = ItemEventList(kSequenceList, sequence);
  if (!list) return out;
  CellSpan span = ListSpan(list);
  for (Ptr32 c = SkipContinuations(span, list); !IsListEnd(span, c); c = NextEvent(span, c)) {
    // A note needs a velocity above zero and its second cell, a Launch its third; shorter ones are
    // passed over, so callers may read lengths and played sequences from what they get.
    bool object = notes ? ((CellStatus(c) & 0xF0) == 0x90 && Data2OfWord(CellData(c)) != 0 &&
                           CountEventCellsIn(span, c) >= 2)
                        : (IsArrangeLaunchKind(CellStatus(c)) && CountEventCellsIn(span, c) >= 3);
    if (!object || (selectedOnly && !IsCellSelected(c))) continue;
    out.push_back(static_cast<uint32_t>(c - list));
  }
  return out;
}

// Answers 0 when the sequence has no list. The offset is not checked against the list's end, so it
// must come from ArrangeObjectOffsets for the same sequence, with no sorting or compacting in
// between.
Ptr32 ArrangeAt(int32_t sequence, uint32_t offset) {
  Ptr32 list = ItemEventList(kSequenceList, sequence);
  return list ? list + offset : 0;
}

int32_t ArrangePosition(Ptr32 c) { return PositionOfWord(CellWord(c)); }

// The shown sequence of the current window, -1 without one.
int32_t ArrangeShownSequence() {
  int32_t shown = WindowShownSequence(CurrentEditorWindow());
  return shown >= 0 && GetSeqPtr(shown) ? shown : -1;
}

// The order is restored first so that whoever receives the notice finds the list sorted by
// position again.
void AfterArrangeGeometry(int32_t folder) {
  RestoreEventOrder(kSequenceList, folder);
  PostSongNoticeValue(CN_OBJECT_GEOMETRY, folder);
}

}  // namespace

// The handler gets only the low byte, where W put the argument. An entry without a handler answers
// 0.
int RunArrangeEntry(const ArrangeMenuEntry& entry) {
  return entry.handler ? entry.handler(entry.word & 0xFF) : 0;
}

// ---- Locators ----

int SetLocatorsByObjects(int flags) {
  if (flags & (kQueryEnabled | kQueryChecked)) return 1;
  SongPtr song = CurrentSong();
  if (!IsSong(song)) return 0;
  SongHeaderRef header(song);
  int32_t source = ArrangeShownSequence();
  // With no sequence shown in the current window, the root folder's selection counts instead.
  if (source < 0) source = header.RootFolder();
  Ptr32 list = ItemEventList(kSequenceList, source);
  if (!list || CountSelected(list) == 0) return 0;
  // ContentFirstPosition takes no sequence, so it has to be read straight after the ContentEnd
  // call it belongs to; another ContentEnd in between would change whose content is meant.
  int32_t end = ContentEnd(source, false);
  int32_t first = ContentFirstPosition();
  int32_t absolute = GetSeqStart(source);
  // The first position already counts from kPositionBar1 while the end counts from zero, so only
  // the end gets that origin added. The sums are made in 64 bits, so a late sequence start cannot
  // overflow them.
  return SetLocatorsToRange(int64_t{first} + absolute, int64_t{end} + kPositionBar1 + absolute, flags);
}

int SetLocatorsToRange(int64_t start, int64_t stop, int flags) {
  SongPtr song = CurrentSong();
  if (!IsSong(song)) return 0;
  SongHeaderRef header(song);
  // The start as given is kept because locating without cycle goes to this exact place, not to the
  // bar line the left locator may be snapped to.
  const int64_t first = start;
  if (flags & kLocatorsSnapToBars) {
    // One tick is taken off before snapping up, so a stop that already lies on a bar line stays
    // there and does not gain a whole bar.
    stop = SnapPosition(static_cast<int32_t>(stop - 256), header.RootFolder(), 1 | kSnapUp);
    start = SnapPosition(static_cast<int32_t>(start), header.RootFolder(), 1 | kSnapDown);
  }
  int64_t minimum = (flags & kLocatorsSnapToBars) ? kArrangeBar : kArrangeSixteenth;
  if ((flags & kLocatorsCycleOn) && !header.Cycle()) {
    header.SetCycle(1);
    PostSongNotice(CN_CYCLE);
  }
  if (!(flags & kLocatorsKeep)) {
    header.SetLeftLocator(static_cast<int32_t>(start));
    // An empty or reversed range is widened to the minimum. With start 983040, stop 1000000 and no
    // bar snapping, the distance of 16960 is below 61440, so the right locator lands on 1044480.
    header.SetRightLocator(static_cast<int32_t>(start + std::max(stop - start, minimum)));
    PostSongNotice(CN_LOCATORS);
  }
  if (flags & kLocatorsLocate) {
    // The cycle state is read after the switch above, so a cycle turned on by this same call
    // already makes the song start at the left locator's place.
    int64_t to = header.Cycle() ? start : first;
    // The pre-roll is 10240 / 256 = 40 ticks; the clamp below keeps an early start from going
    // under the lowest allowed position.
    if (!(flags & kLocatorsNoPreRoll)) to -= 10240;
    header.SetPosition(static_cast<int32_t>(std::max<int64_t>(to, kMinSnapPosition)));
    PostSongNotice(CN_POSITION);
  }
  // Recording starts from the position just set; a running one goes on.
  if ((flags & kLocatorsRecord) && !SongHeaderRef(song).Recording()) EngineHooksTable().toggleRecording();
  return 0;
}

// ---- Sizes and positions ----

int SetOptimalObjectSizes(int argument) {
  if (argument & (kQueryEnabled | kQueryChecked)) return 1;
  int32_t folder = ArrangeFolderOfWindow();
  if (folder < 0) return 0;
  SetUndoName("Set Optimal Object Sizes");
  MakeUndoSeq(kUndoFolder, folder);
  // Holding one of the modifiers in mask 0x1C picks snap mode 2; otherwise mode 1, the one the
  // locators use for bars, applies to both the start and the end.
  int mode = (CurrentModifiers() & 0x1C) ? 2 : 1;
  int askedLooped = -1;  // -1 not asked, 0 No, 1 Change
  for (uint32_t offset : ArrangeObjectOffsets(folder, false, true)) {
    Ptr32 launch = ArrangeAt(folder, offset);
    // The gathered list holds every status of the Launch kind, whatever its low four bits; only
    // the exact Launch status plays a sequence that can be resized.
    if (!launch || CellStatus(launch) != kStatusLaunch) continue;
    int32_t played = LaunchRef(launch).Sequence();
    if (LaunchRef(launch).Flags() & 0x02) {
      // The question comes up at the first looped object and its answer holds for the rest of the
      // run. After No, looped objects are skipped while the others are still resized.
      if (askedLooped < 0)
        askedLooped = Alert(1, "[1][Change the size of|looped objects?|A change will affect the|loop length.][No|Change]") == 2;
      if (!askedLooped) continue;
    }
    ContentEnd(played, true);
    int32_t first = ContentFirstPosition();
    // First the start is fitted: if the content begins two bars in, grid lies 0x1E0000 units after
    // kPositionBar1 and the object is moved by 7680 ticks. Content that begins before the origin
    // gives a negative distance and moves the object earlier.
    int32_t grid = SnapPosition(first, played, mode | kSnapDown);
    if (grid != kPositionBar1) {
      MoveLaunchKeepEvents(launch, (grid - kPositionBar1) / 256, false);
      // The address is looked up again because the move may have touched the list; the offset
      // still fits, as sorting waits until the loop is done.
      launch = ArrangeAt(folder, offset);
    }
    int32_t position = ArrangePosition(launch);
    // The content is measured a second time, since the move above can shift the events against the
    // sequence's start and make the earlier end stale.
    int32_t end = ContentEnd(played, true);
    // The end is snapped in the folder's own time, not the sequence's, so that the object stops on
    // a grid line of the arrangement even when it starts between two. Subtracting the position
    // turns it back into a length; results of zero or less are dropped.
    int32_t length = SnapPosition(end + position, folder, mode | kSnapUp | kSnapLaunch) - position;
    if (length > 0 && length != GetSeqLength(played)) SetSeqLength(GetSeqPtr(played), length);
  }
  AfterArrangeGeometry(folder);
  return 0;
}

int SnapObjects(int argument) {
  if (argument & (kQueryEnabled | kQueryChecked)) return 1;
  int32_t folder = ArrangeFolderOfWindow();
  if (folder < 0) return 0;
  SetUndoName("Snap Objects");
  MakeUndoSeq(kUndoFolder, folder);
  for (uint32_t offset : ArrangeObjectOffsets(folder, false, true)) {
    Ptr32 launch = ArrangeAt(folder, offset);
    if (!launch || CellStatus(launch) != kStatusLaunch) continue;
    int32_t position = ArrangePosition(launch);
    // Snapping is downward only, so objects never move later. One that lies 4096 units past its
    // bar line is moved by -4096 / 256 = -16 ticks.
    int32_t snapped = SnapPosition(position, folder, 1 | kSnapDown | kSnapLaunch);
    if (snapped != position) MoveLaunchKeepEvents(launch, (snapped - position) / 256, false);
  }
  RestoreEventOrder(kSequenceList, folder);
  PostSongNoticeValue(CN_SEQUENCE_CONTENT, folder);
  return 0;
}

int RemoveOverlapsCommand(int argument) {
  if (argument & (kQueryEnabled | kQueryChecked)) return 1;
  int32_t shown = ArrangeShownSequence();
  // A plain sequence in the window is worked on itself, note by note; a shown folder, or no shown
  // sequence, leads to the window's folder and its Launches.
  int32_t folder = shown >= 0 && !IsFolder(shown) ? shown : ArrangeFolderOfWindow();
  if (folder < 0) return 0;
  bool notes = !IsFolder(folder);
  SetUndoName(argument == 2 ? "Tie Objects" : "Remove Overlaps");
  MakeUndoSeq(kUndoFolder, folder);
  for (uint32_t offset : ArrangeObjectOffsets(folder, notes, false)) {
    Ptr32 c = ArrangeAt(folder, offset);
    if (!c || !IsCellSelected(c)) continue;
    // Launches are compared only with later objects of their own track; notes have no track and
    // pass 0.
    int16_t word = notes ? 0 : LaunchRef(c).TrackWord();
    CellSpan span = ListSpan(c);
    int32_t next = NextObjectOnTrack(NextEvent(span, c), word);
    if (next == kNoNextObject) continue;
    int32_t position = ArrangePosition(c);
    int64_t end = int64_t{position} + GetEventLength(c);
    // Argument 2 always sets the length to the gap, while any other argument only shortens. With
    // an object at 0 and the next at 3840, a length of 5000 becomes 3840 either way, but a length
    // of 3000 grows to 3840 only with argument 2.
    if (argument == 2 || end > next) {
      // Objects that start together have a gap of zero and keep their lengths, as no positive
      // length could separate them.
      if (next - position > 0) SetEventLength(c, next - position);
    }
  }
  AfterArrangeGeometry(folder);
  return 0;
}

int TieWithinLocators(int argument) {
  if (argument & (kQueryEnabled | kQueryChecked)) return 1;
  SongPtr song = CurrentSong();
  int32_t folder = ArrangeFolderOfWindow();
  if (!IsSong(song) || folder < 0) return 0;
  SetUndoName("Tie Sequences within Locators");
  MakeUndoSeq(kUndoFolderTempo, folder);
  SongHeaderRef header(song);
  // The locators as Launch positions of the folder.
  int64_t toLaunch = int64_t{ArrangeStartOffset()} - kPositionBar1 - GetSeqStart(folder);
  int64_t left = header.LeftLocator() + toLaunch;
  int64_t right = header.RightLocator() + toLaunch;
  int32_t tracks = GetTrackCount(folder);
  // Tracks are handled one at a time because the neighbours that limit an object are those on its
  // own track. Unselected objects are gathered too: they are never changed, but they bound how far
  // selected ones may reach.
  for (int32_t k = 1; k <= tracks; ++k) {
    int16_t word = TrackWord(k);
    std::vector<uint32_t> onTrack;
    for (uint32_t offset : ArrangeObjectOffsets(folder, false, false)) {
      Ptr32 c = ArrangeAt(folder, offset);
      if (CellStatus(c) == kStatusLaunch && LaunchRef(c).TrackWord() == word) onTrack.push_back(offset);
    }
    size_t firstSelected = onTrack.size();
    for (size_t i = 0; i < onTrack.size(); ++i) {
      if (IsCellSelected(ArrangeAt(folder, onTrack[i]))) {
        firstSelected = i;
        break;
      }
    }
    if (firstSelected == onTrack.size()) continue;
    Ptr32 first = ArrangeAt(folder, onTrack[firstSelected]);
    int64_t start = ArrangePosition(first);
    if (start >= right) continue;
    // The first selected object may be pulled back to the left locator, but not into the object
    // before it. One that already starts at or before this floor is not moved.
    int64_t floor = left;
    if (firstSelected > 0) {
      Ptr32 before = ArrangeAt(folder, onTrack[firstSelected - 1]);
      floor = std::max<int64_t>(floor, int64_t{ArrangePosition(before)} + GetEventLength(before));
    }
    if (start > floor) MoveLaunchKeepEvents(first, static_cast<int32_t>((floor - start) / 256), false);
    // Each selected object is lengthened to the next object or the right locator. With locators at
    // 0 and 40000 and objects at 10240 and 25600, the first is moved by -40 ticks to 0 and gets
    // length 25600, the second gets 14400. An object that is already longer is not cut.
    for (size_t i = firstSelected; i < onTrack.size(); ++i) {
      Ptr32 c = ArrangeAt(folder, onTrack[i]);
      if (!IsCellSelected(c)) continue;
      int64_t position = ArrangePosition(c);
      // The offsets run in position order, so the first object at or past the right locator ends
      // the track.
      if (position >= right) break;
      int64_t limit = right;
      if (i + 1 < onTrack.size()) limit = std::min<int64_t>(limit, ArrangePosition(ArrangeAt(folder, onTrack[i + 1])));
      int64_t length = GetEventLength(c);
      if (limit - position > length) SetEventLength(c, static_cast<int32_t>(limit - position));
    }
  }
  AfterArrangeGeometry(folder);
  return 0;
}

int EraseDuplicatesCommand(int argument) {
  if (argument & (kQueryEnabled | kQueryChecked)) return 1;
  int32_t folder = ArrangeFolderOfWindow();
  if (folder < 0) return 0;
  SetUndoName("Erase Duplicated Events");
  MakeUndoSeq(kUndoFolder, folder);
  // The sequences are collected before any is changed, so that thinning and compacting cannot
  // disturb the walk. One played by several objects is listed once for each.
  std::vector<int32_t> sequences;
  WalkLaunches(folder, kStatusLaunch, [&](Ptr32 launch, int32_t) {
    int32_t played = LaunchRef(launch).Sequence();
    if (played >= 0 && !IsFolder(played)) sequences.push_back(played);
  }, 0);
  for (int32_t played : sequences) {
    if (!ThinRedundantEvents(played)) continue;
    CompactSeq(kSequenceList, played, false);
    PostSongNoticeValue(CN_EVENTS_REMOVED, played);
    // The queue is given a chance to empty after each notice, since a large folder can post one
    // for every sequence.
    DrainChangesIfQueueFull();
  }
  return 0;
}

// ---- View ----

namespace {

int ToggleArrangeViewBit(int argument, uint8_t bit) {
  EditorWindowPtr window = CurrentEditorWindow();
  // The bar asks for the check mark as a menu opens, outside the window:
  // the window whose menus are on the bar answers then.
  if (!IsEditorWindow(window) && (argument & kQueryChecked)) {
    if (EditorWindowPtr merged = WindowHooksTable().mergedMenuEditorWindow()) window = merged;
  }
  if (!IsEditorWindow(window)) return 0;
  EditorWindowRef ref(window);
  // The check mark is answered before the enabled query, so a call with both bits reports the view
  // bit. Without an editor window both queries get 0.
  if (argument & kQueryChecked) return (ref.ViewByte(1) & bit) ? 1 : 0;
  if (argument & kQueryEnabled) return 1;
  ref.SetViewByte(1, static_cast<uint8_t>(ref.ViewByte(1) ^ bit));
  PostCurWindowNotice(CN_FULL_REDRAW, ArrangeShownSequence());
  return 0;
}

// The sequences a hyper-draw change applies to: the plain sequence itself,
// or every selected object's sequence of a folder (folders and aliases
// answered with `skip`).
struct HyperDrawTarget {
  int32_t sequence;
  bool skip;
};
// Needs a valid sequence number. A folder with nothing selected gives an empty list, so the lane
// loops then change nothing.
std::vector<HyperDrawTarget> HyperDrawTargets(int32_t shown) {
  std::vector<HyperDrawTarget> out;
  if (!IsFolder(shown)) {
    out.push_back({shown, false});
    return out;
  }
  for (uint32_t offset : ArrangeObjectOffsets(shown, false, true)) {
    Ptr32 c = ArrangeAt(shown, offset);
    if (CellStatus(c) != kStatusLaunch) continue;
    int32_t played = LaunchRef(c).Sequence();
    out.push_back({played, IsFolder(played) || GetAliasOriginal(played) != 0});
  }
  return out;
}

}  // namespace

int ToggleGrid(int argument) { return ToggleArrangeViewBit(argument, kViewGrid); }
int ToggleWhiteBackground(int argument) { return ToggleArrangeViewBit(argument, kViewWhiteBackground); }

namespace {

// The place of a shown kind in the automatic choice's order: controllers by
// number, then channel pressure, pitch bend, program change and notes.
int HyperKindRank(int kind) {
  if (kind >= 0 && kind <= 127) return kind;
  switch (kind) {
    case kHyperChannelPressure: return 128;
    case kHyperPitchBend: return 129;
    case kHyperProgramChange: return 130;
    case kHyperNoteVelocity: return 131;
    default: return -1;
  }
}

// The shown kind of an event, -1 for events no lane shows.
int HyperKindOfEvent(Ptr32 c) {
  switch (CellStatus(c) & 0xF0) {
    case 0xB0: return Data1OfWord(CellData(c));
    case 0xD0: return kHyperChannelPressure;
    case 0xE0: return kHyperPitchBend;
    case 0xC0: return kHyperProgramChange;
    case 0x90: return kHyperNoteVelocity;
    default: return -1;
  }
}

}  // namespace

int HyperDrawAutoKind(int32_t sequence, int current, uint8_t* channel) {
  Ptr32 list = ItemEventList(kSequenceList, sequence);
  if (!list) return -1;
  // The first event of each kind present gives that kind's channel.
  std::array<int, 132> channelOfRank;
  // The slots are ranks: 0 to 127 for controllers and 128 to 131 for the four other kinds. The
  // value -1 marks a kind that does not occur, which keeps it apart from channel 0.
  channelOfRank.fill(-1);
  CellSpan span = ListSpan(list);
  for (Ptr32 c = SkipContinuations(span, list); !IsListEnd(span, c); c = NextEvent(span, c)) {
    int rank = HyperKindRank(HyperKindOfEvent(c));
    if (rank >= 0 && channelOfRank[static_cast<size_t>(rank)] < 0)
      channelOfRank[static_cast<size_t>(rank)] = CellStatus(c) & 0x0F;
  }
  auto kindOfRank = [](int rank) {
    static constexpr int kAfterControllers[] = {kHyperChannelPressure, kHyperPitchBend, kHyperProgramChange,
                                                kHyperNoteVelocity};
    return rank <= 127 ? rank : kAfterControllers[rank - 128];
  };
  // A current kind without a rank gives -1, so the first pass starts at rank 0. With controller 7
  // and pitch bend present, 7 leads to rank 129, and pitch bend finds nothing above it and wraps
  // to 7 in the second pass. A kind that is alone is chosen again.
  const int from = HyperKindRank(current);
  // The next kind after the current one, else the first of any kind.
  for (int pass = 0; pass < 2; ++pass) {
    for (int rank = pass == 0 ? from + 1 : 0; rank < static_cast<int>(channelOfRank.size()); ++rank) {
      if (channelOfRank[static_cast<size_t>(rank)] < 0) continue;
      if (channel) *channel = static_cast<uint8_t>(channelOfRank[static_cast<size_t>(rank)]);
      return kindOfRank(rank);
    }
  }
  return -1;
}

int SetHyperDrawKind(int kind) {
  if (kind & (kQueryEnabled | kQueryChecked)) return 1;
  int32_t shown = ArrangeShownSequence();
  if (shown < 0) return 0;
  for (const HyperDrawTarget& t : HyperDrawTargets(shown)) {
    Ptr32 header = GetSeqPtr(t.sequence);
    if (!header || header == NullObjectOf(CurrentSong())) continue;
    Ptr32 lane = EditorHooksTable().laneDefinition(header, CurrentEditorWindow());
    if (!lane) continue;
    LaneDefinitionRef definition(lane);
    if (t.skip) {
      // Folders and aliases get kind 0 here, whereas SetHyperDrawChannel leaves their lanes
      // untouched.
      definition.SetKind(0);
    } else if (kind == kHyperAutomatic) {
      // The kind after the shown one among the sequence's events, with the
      // channel of its first event; a sequence without such events keeps
      // its definition.
      uint8_t channel = 0;
      int chosen = HyperDrawAutoKind(t.sequence, definition.Kind(), &channel);
      if (chosen < 0) continue;
      definition.SetKind(static_cast<uint8_t>(chosen));
      // The low four bits hold the channel and 0x10 says that one is fixed; the upper three bits
      // are kept. A byte 0xE3 with channel 9 becomes 0xF9.
      definition.SetChannelByte(static_cast<uint8_t>((definition.ChannelByte() & ~0x1F) | 0x10 | channel));
    } else {
      definition.SetKind(static_cast<uint8_t>(kind));
    }
  }
  PostChangeNotice(CN_SEQUENCE_CONTENT, CurrentEditorWindow(), shown, 11, 0, 0);
  return 0;
}

int SetHyperDrawChannel(int channel) {
  if (channel & (kQueryEnabled | kQueryChecked)) return 1;
  int32_t shown = ArrangeShownSequence();
  if (shown < 0) {
    Alert(1, "[1][Please open or|top a window which|contains a sequence or folder][ OK ]");
    return 0;
  }
  for (const HyperDrawTarget& t : HyperDrawTargets(shown)) {
    if (t.skip) continue;
    Ptr32 header = GetSeqPtr(t.sequence);
    if (!header || header == NullObjectOf(CurrentSong())) continue;
    Ptr32 lane = EditorHooksTable().laneDefinition(header, CurrentEditorWindow());
    if (!lane) continue;
    LaneDefinitionRef definition(lane);
    uint8_t byte = definition.ChannelByte();
    // Values from 16 up clear all five bits, which drops the fixed channel: 0xF9 becomes 0xE0.
    // Lower values store the channel together with its 0x10 mark.
    byte = channel >= 16 ? static_cast<uint8_t>(byte & ~0x1F) : static_cast<uint8_t>((byte & ~0x1F) | 0x10 | channel);
    definition.SetChannelByte(byte);
  }
  PostChangeNotice(CN_SEQUENCE_CONTENT, CurrentEditorWindow(), shown, 11, 0, 0);
  return 0;
}

// ---- Tracks and objects ----

int SelectNeighbourTrack(int direction) {
  if (direction & (kQueryEnabled | kQueryChecked)) return 1;
  SongPtr song = CurrentSong();
  if (!IsSong(song)) return 0;
  SongHeaderRef header(song);
  int32_t count = GetTrackCount(header.RecordFolder());
  int32_t track = header.RecordTrack() + (direction ? 1 : -1);
  // The choice stops at both ends and does not wrap: going on from track 8 of 8 stays at 8. The
  // inner maximum keeps the upper bound at 1 for an empty folder, as std::clamp needs bounds in
  // order.
  track = std::clamp<int32_t>(track, 1, std::max<int32_t>(count, 1));
  // The track list's selection: the record track and its Launches.
  if (EditorHooksTable().selectTrack) EditorHooksTable().selectTrack(track, header.RecordFolder(), 0);
  else SetRecordTrack(track);
  PostSongNoticeValue(CN_TRACK_INSTRUMENT, header.RecordFolder());
  return 0;
}

int SelectNeighbourObject(int direction) {
  if (direction & (kQueryEnabled | kQueryChecked)) return 1;
  SongPtr song = CurrentSong();
  if (!IsSong(song)) return 0;
  SongHeaderRef header(song);
  // Unlike the track command, this one answers 1 when a neighbour was selected and 0 when there
  // was none.
  return SelectNeighbourLaunch(TrackWord(header.RecordTrack()), header.RecordFolder(), direction ? 1 : 0) ? 1 : 0;
}

// This and the next four handlers fit plain commands to the menu's calling form: a query gets 1
// and must return before the command, or merely opening a menu would run it.
int CreateTrackHandler(int argument) {
  if (argument & (kQueryEnabled | kQueryChecked)) return 1;
  CreateTrackCommand();
  return 0;
}
int DeleteTrackHandler(int argument) {
  if (argument & (kQueryEnabled | kQueryChecked)) return 1;
  DeleteTrackCommand();
  return 0;
}
int NormalizeHandler(int argument) {
  if (argument & (kQueryEnabled | kQueryChecked)) return 1;
  NormalizeCommand(argument);
  return 0;
}
int FixQuantizeHandler(int argument) {
  if (argument & (kQueryEnabled | kQueryChecked)) return 1;
  FixQuantizeCommand();
  return 0;
}
int LoopsToCopiesHandler(int argument) {
  if (argument & (kQueryEnabled | kQueryChecked)) return 1;
  LoopsToCopiesCommand(argument);
  return 0;
}

std::string ObjectName(Ptr32 event) {
  if (!event || CellStatus(event) != kStatusLaunch) return std::string();
  int32_t played = LaunchRef(event).Sequence();
  Ptr32 header = GetSeqPtr(played);
  if (!header || header == NullObjectOf(CurrentSong())) return std::string();
  std::string name = SeqName(header);
  // The first character is the sequence's mark.
  return name.empty() ? name : name.substr(1);
}

bool SelectObjectByName(const std::string& typed, bool tab, bool shift) {
  if (!tab && typed.empty()) return false;
  int32_t folder = ArrangeFolderOfWindow();
  if (folder < 0) return false;
  // Names are compared without regard to case and over 31 characters at most. Typed text is cut
  // the same way, so a longer entry can still match.
  auto lower = [](std::string s) {
    s.resize(std::min<size_t>(s.size(), 31));
    for (char& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return s;
  };
  std::vector<uint32_t> objects = ArrangeObjectOffsets(folder, false, false);
  Ptr32 found = 0;
  if (tab) {
    std::string current;
    bool haveCurrent = false;
    for (uint32_t offset : objects) {
      Ptr32 c = ArrangeAt(folder, offset);
      if (IsCellSelected(c)) {
        current = lower(ObjectName(c));
        haveCurrent = true;
        break;
      }
    }
    // Tab steps through the names in alphabetical order, Shift backwards, starting from the first
    // selected object. With bass, drums and piano and drums selected, Tab finds piano and Shift
    // finds bass; past either end nothing is found. Without a selection, Tab takes the first name
    // and Shift the last.
    std::string best;
    for (uint32_t offset : objects) {
      Ptr32 c = ArrangeAt(folder, offset);
      std::string name = lower(ObjectName(c));
      // Objects without a name have no place in the name order.
      if (name.empty() || (haveCurrent && name == current)) continue;
      bool beyond = !haveCurrent || (shift ? name < current : name > current);
      if (!beyond) continue;
      // The strict comparison lets the earliest object in the list win among equal names; the
      // others of that name are not reached by Tab.
      if (!found || (shift ? name > best : name < best)) {
        found = c;
        best = name;
      }
    }
  } else {
    std::string want = lower(typed);
    for (uint32_t offset : objects) {
      Ptr32 c = ArrangeAt(folder, offset);
      std::string name = lower(ObjectName(c));
      if (name.empty()) continue;
      // Typed text matches the start of a name, so "dr" finds "Drums", and the first match in list
      // order is taken.
      if (name.compare(0, want.size(), want) == 0) {
        found = c;
        break;
      }
    }
  }
  if (!found) return false;
  Ptr32 list = ItemEventList(kSequenceList, folder);
  int changed = ClickSelect(list, found, 0, true);
  PostNoticeWithEvent(CN_SELECTION, CurrentEditorWindow(), folder, found);
  (void)changed;
  SongPtr song = CurrentSong();
  // While the song is stopped its position goes to the chosen object, with the locators kept. This
  // has to follow ClickSelect, because SetLocatorsByObjects works from the selection and does
  // nothing without one.
  if (IsSong(song) && !SongHeaderRef(song).Playing())
    SetLocatorsByObjects(kLocatorsLocate | kLocatorsKeep | kLocatorsNoPreRoll);
  return true;
}

// With a buffer, the bytes are copied out of the window type's template; with a null buffer, that
// part of the template is set to zero. Answers 0, with nothing touched, when there is no template
// or the range leaves the record.
int CopyWindowTypeSettings(uint16_t type, uint32_t offset, uint8_t* buffer, uint32_t count) {
  EditorWindowPtr record = WindowTypeTemplate(type);
  // The offset is tested before the subtraction, which in unsigned arithmetic would otherwise wrap
  // to a huge room and let any count through.
  if (!record || offset > kEditorWindowSize || count > kEditorWindowSize - offset) return 0;
  uint8_t* bytes = host::HostPtr(record + offset);
  if (buffer) {
    std::memcpy(buffer, bytes, count);
  } else {
    std::memset(bytes, 0, count);
  }
  return 1;
}

void ShowSequenceInWindow(int32_t sequence) {
  EditorWindowPtr window = CurrentEditorWindow();
  if (!IsEditorWindow(window) || sequence < 0 || !GetSeqPtr(sequence)) return;
  EditorWindowRef ref(window);
  // A window that already shows the sequence is left alone, which spares it a full redraw.
  if (ref.Sequence() == sequence) return;
  ref.SetSequence(static_cast<int16_t>(sequence));
  // The window's title and content follow its new sequence.
  PostNoticeToWindow(CN_FULL_REDRAW, window, sequence);
}

void EmptyTrashCommand() { EmptyTrash(true); }

void ShowAboutAlert() {
  Alert(1, "[1][ORVANDEL 4.0|MIDI Recording & Notation|Seq:727Score:639][EXIT]");
}

// ---- Menus ----

namespace {

// The array reference accepts only keys of exactly two characters and the terminator; other
// lengths do not compile.
constexpr TextID T(const char (&key)[3]) { return MakeTextID('G', key); }
// Packs the argument into the low byte, with the query bits of the entry added to it;
// RunArrangeEntry takes the argument out again.
constexpr uint16_t W(int argument, uint16_t queries = 0) { return static_cast<uint16_t>(queries | (argument & 0xFF)); }

}  // namespace

const std::vector<ArrangeMenuEntry>& ArrangeFunctionsMenu() {
  // The table is built at the first call and lives until the program ends, so the returned
  // reference stays valid. RemoveOverlapsCommand stands in it twice, with argument 0 to remove
  // overlaps and 2 to tie.
  static const std::vector<ArrangeMenuEntry> menu = {
      {kMenuCommandKind, SetLocatorsByObjects, T("Qa"), W(0)},
      {kMenuCommandKind, SetOptimalObjectSizes, T("Qb"), W(0)},
      {kMenuCommandKind, SnapObjects, T("Qc"), W(0)},
      {kMenuCommandKind, RemoveOverlapsCommand, T("Qd"), W(0)},
      {kMenuCommandKind, RemoveOverlapsCommand, T("Qe"), W(2)},
      {kMenuCommandKind, TieWithinLocators, T("Qf"), W(0)},
      {kMenuCommandKind, NormalizeHandler, T("Qg"), W(0)},
      {kMenuCommandKind, FixQuantizeHandler, T("Qh"), W(0)},
      {kMenuCommandKind, LoopsToCopiesHandler, T("Qi"), W(0)},
      {kMenuCommandKind, EraseDuplicatesCommand, T("Qj"), W(0)},
  };
  return menu;
}

const std::vector<ArrangeMenuEntry>& ArrangeTrackMenu() {
  static const std::vector<ArrangeMenuEntry> menu = {
      {kMenuCommandKind, CreateTrackHandler, T("Qk"), W(0)},
      {kMenuCommandKind, DeleteTrackHandler, T("Ql"), W(0)},
  };
  return menu;
}

const std::vector<ArrangeMenuEntry>& ArrangeViewMenu() {
  static const std::vector<ArrangeMenuEntry> menu = {
      {kMenuCommandKind, ToggleGrid, T("Qm"), W(0, kMenuAsksChecked)},
      {kMenuCommandKind, ToggleWhiteBackground, T("Qn"), W(0, kMenuAsksChecked)},
  };
  return menu;
}

const std::vector<ArrangeMenuEntry>& ArrangeHyperDrawMenu() {
  // Built by a function because the sixteen channel entries come from a loop. Their arguments 0 to
  // 15 fix a channel, while the 16 in the fixed entry above them releases it.
  static const std::vector<ArrangeMenuEntry> menu = [] {
    std::vector<ArrangeMenuEntry> m = {
        {kMenuCommandKind, SetHyperDrawKind, T("Qo"), W(0, kMenuAsksEnabled)},
        {kMenuCommandKind, SetHyperDrawKind, T("Qp"), W(7, kMenuAsksEnabled)},
        {kMenuCommandKind, SetHyperDrawKind, T("Qq"), W(10, kMenuAsksEnabled)},
        {kMenuCommandKind, SetHyperDrawChannel, T("Qr"), W(16, kMenuAsksEnabled)},
    };
    // The channels " 1" .. " 16" are texts of their own numbers.
    for (int channel = 0; channel < 16; ++channel)
      m.push_back({kMenuCommandKind, SetHyperDrawChannel, 0, W(channel, kMenuAsksEnabled)});
    return m;
  }();
  return menu;
}

}  // namespace orvandel
