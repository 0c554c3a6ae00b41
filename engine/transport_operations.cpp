/*
 * Carries out the user's transport actions on the current song. The window's fields edit the
 * display copy of the header (Shown), and the handlers carry those values into the song's own
 * header (Header), then post notices or sync the play tables. Playback starts by setting the
 * playing byte, while moves go through the locate functions. Cycle, punch and locator changes meet
 * in UpdateLocatorMarkers, which derives the record window and rewrites the cycle list from them.
 * Winding, the record start and the temporary tempo are kept in one static state outside the song.
 */
#include "engine/transport_operations.h"

#include <algorithm>

#include "engine/engine_clock.h"
#include "engine/engine_commands.h"
#include "engine/engine_window_hooks.h"
#include "engine/locate.h"
#include "engine/playback_start.h"
#include "engine/scrub_playback.h"
#include "host/mem/bytes.h"
#include "platform/alerts.h"
#include "platform/current_editor_window.h"
#include "platform/input_state.h"
#include "platform/interface_hooks.h"
#include "platform/preferences.h"
#include "platform/window_hooks.h"
#include "song/arrange_functions.h"
#include "song/change_notices.h"
#include "song/change_queue.h"
#include "song/edit_lock.h"
#include "song/event_cells.h"
#include "song/event_order.h"
#include "song/first_tempo.h"
#include "song/launches.h"
#include "song/list_items.h"
#include "song/notice_codes.h"
#include "song/sequences.h"
#include "song/signature_sequence.h"
#include "song/signature_state.h"
#include "song/snap_position.h"
#include "song/song_block.h"
#include "song/song_memory.h"
#include "song/tempo_list_marks.h"
#include "song/time_conversion.h"

namespace orvandel {
namespace {

// Transport fields outside the header's named part: the record window
// (+114, +118) and the shown copy of the typed bar position (+714).
constexpr uint8_t kModifierShift = 0x04;
constexpr uint8_t kModifierRightButton = 0x20;
constexpr int kPositionBarGrid = 1025;
constexpr char kStopFirst[] = "[1][You should stop the|sequencer to get a precise|Position][Cancel]";
constexpr char kMultipleTempo[] = "[1][Multiple Tempo!|Do you want to|open the Tempo List?][Cancel|Open]";

// Transport state that is not in the song header, shared by the functions here through
// Transport(). The scrub grid is set when a paused wind begins and is kept until the next one
// begins.
struct TransportState {
  bool fastWindActive = false;
  bool fastWindHold = false;
  int32_t scrubGrid = 0;
  int32_t recordStartPosition = 0;
  int32_t recordStartRequest = 0;
  int32_t divisionTicks = 240;
  bool temporaryTempo = false;
  TransportHookCounts hooks;
};

TransportState& Transport() {
  static TransportState state;
  return state;
}

SongHeaderRef Header() { return SongBlockRef(CurrentSong()).Header(); }
SongHeaderRef Shown() { return SongBlockRef(CurrentSong()).Display(); }
bool HaveSong() { return IsSong(CurrentSong()); }
uint32_t Window() { return CurrentEditorWindow(); }

// Takes 64 bits so that callers can add to or subtract from a position near either end without
// overflowing before the clamp.
int32_t ClampPosition(int64_t position) {
  return static_cast<int32_t>(std::clamp<int64_t>(position, 0, kHighestLocate));
}

// Codes above 14 use the last table entry, so a stray code such as 200 gives 1 tick instead of
// reading past the table.
int32_t DivisionTicksOf(uint8_t code) { return kDivisionTicks[std::min<uint8_t>(code, 14)]; }

void StartPlaying() {
  Header().SetPlaying(1);
  ResetSyncFollow();
}

// Finds the first event of a status (and data byte 1, when >= 0) in a
// list; 0 when none.
Ptr32 FindStatusEvent(Ptr32 first, uint8_t status, int data1) {
  CellSpan span = ListSpan(first);
  for (Ptr32 c = SkipContinuations(span, first); !IsListEnd(span, c); c = NextEvent(span, c)) {
    if (CellStatus(c) == status && (data1 < 0 || Data1OfWord(CellData(c)) == data1)) return c;
  }
  return 0;
}

Ptr32 CycleEvents() { return ListItemEvents(CurrentSong(), kCycleList, 0); }

// Inserts `cells` cells at the place for `position` in the cycle list;
// answers the first new cell (0 on failure).
Ptr32 InsertCycleCells(int32_t position, int cells) {
  Ptr32 first = CycleEvents();
  Ptr32 at = FindEventAtOrAfter(first, position);
  Ptr32 item = GetItem(kCycleList, 0);
  if (!at || !item) return 0;
  // The place is kept as an offset into the item, because the insert may move the item; a pointer
  // taken before it must not be used afterwards.
  uint32_t offset = at - item;
  if (InsertEventSpace(at, cells) != 0) return 0;
  item = GetItem(kCycleList, 0);
  return item ? item + offset : 0;
}

// The CYCLE event and the two punch markers of cycle list item 0.
void WriteCycleEvents(int32_t rangeStart, int32_t rangeEnd) {
  SongHeaderRef h = Header();
  // The edit opened here has to be closed on every way out, which is why both early returns call
  // EndSongEdit themselves.
  dirty();
  if (!GetCycleListItem(0)) {
    EndSongEdit();
    return;
  }
  uint32_t firstWord = CellWord(CycleEvents());
  // A list that begins with a continuation cell or with status 0 has no usable first event. The
  // item is deleted and then asked for again, and the edit is given up if that yields nothing.
  if (IsContinuationWord(firstWord) || StatusOfWord(firstWord) == 0) {
    seqdelete(kCycleList, 0);
    if (!GetCycleListItem(0)) {
      EndSongEdit();
      return;
    }
  }
  // The low byte is cleared because the status shares the word with the position. A right locator
  // of 0x10000 gives 0x10000 - 10496 = 0xD700, and with the status added the word is 0xD710.
  int32_t cyclePosition = ClampPosition(int64_t{h.RightLocator()} - kCycleEventOffset) & ~0xFF;
  Ptr32 cycle = FindStatusEvent(CycleEvents(), kStatusCycle, -1);
  // The left locator is stored in a second cell, so a one-cell CYCLE event is widened first. If
  // the insert fails, the pointer becomes 0 and the event is left unwritten.
  if (cycle && CountEventCells(cycle) < 2) {
    Ptr32 item = GetItem(kCycleList, 0);
    uint32_t offset = cycle - item;
    cycle = InsertEventSpace(cycle + kEventCellSize, 1) == 0 ? GetItem(kCycleList, 0) + offset : 0;
  } else if (!cycle) {
    cycle = InsertCycleCells(cyclePosition, 2);
  }
  if (cycle) {
    SetCellWord(cycle, static_cast<uint32_t>(cyclePosition) | kStatusCycle);
    SetCellData(cycle, h.Cycle() ? kSelectedBit : 0);
    // The continuation cell holds -(left - 10240); its continuation bit is
    // kept even for a left locator so early that the value is positive.
    uint32_t loop = static_cast<uint32_t>(-(int64_t{h.LeftLocator()} - kCycleLeftOffset));
    SetCellWord(cycle + kEventCellSize, loop | kContinuationBit);
    SetCellData(cycle + kEventCellSize, 0);
  }
  const int32_t marks[2] = {ClampPosition(rangeStart) & ~0xFF, ClampPosition(rangeEnd) & ~0xFF};
  // Marker 0 is the range's start and marker 1 its end. The number is stored in data byte 1, which
  // is how FindStatusEvent tells the two apart on the next update.
  for (int d = 0; d < 2; ++d) {
    Ptr32 mark = FindStatusEvent(CycleEvents(), kStatusPunchMarker, d);
    if (!mark) mark = InsertCycleCells(marks[d], 1);
    if (!mark) continue;
    SetCellWord(mark, static_cast<uint32_t>(marks[d]) | kStatusPunchMarker);
    SetCellData(mark, static_cast<uint16_t>(d << 8));
  }
  // Existing events had their positions changed in place and may now stand out of order, so the
  // order is restored after the last write and before the edit ends.
  RestoreEventOrder(CycleEvents(), Ptr32{0});
  EndSongEdit();
}

// The tempo list's single tempo takes the tempo, an empty list gets one;
// with several the user may open the tempo list.
void SetTransportFirstTempo(int32_t tempo) {
  if (SetFirstTempo(tempo, true) != 0 && Alert(1, kMultipleTempo) == 2) EngineWindowHooksTable().openTempoList();
}

}  // namespace

// ---- Entry points ----

const TransportHookCounts& TransportHookCalls() {
  // The sync counts are kept elsewhere and copied in on each call. The returned reference points
  // to shared state, so a caller holding on to it sees those three counts change only when this is
  // called again.
  TransportHookCounts& hooks = Transport().hooks;
  SyncModeCallCounts sync = SyncModeCalls();
  hooks.restoreSyncMode = sync.restoreSyncMode;
  hooks.dropExternalSync = sync.dropExternalSync;
  hooks.resetSyncFollow = sync.resetSyncFollow;
  return hooks;
}
void CountTransportHook(int TransportHookCounts::*counter) { ++(Transport().hooks.*counter); }
void ResetTransportForTesting() {
  Transport() = TransportState{};
  ResetSyncModeCalls();
}

int TransportClickCount() { return Input().clickCount; }
void SetTransportClickCount(int count) { Input().clickCount = static_cast<uint8_t>(count); }

// ---- Positions ----

int32_t RootFolderStart() {
  SongPtr song = CurrentSong();
  if (!IsSong(song)) return 0;
  Ptr32 root = GetSeqPtr(SongHeaderRef(song).RootFolder());
  if (!root || root == NullObjectOf(song)) return 0;
  return SequenceRef(root).AbsoluteStart();
}

// The locators are not kept in ascending order, so the lower one is the start, whichever field
// holds it.
int32_t LocatorStart() { return std::min(Header().LeftLocator(), Header().RightLocator()); }
int32_t LocatorEnd() { return std::max(Header().LeftLocator(), Header().RightLocator()); }
int32_t RecordWindowStart() { return SongHeaderRef(CurrentSong()).RecordWindowStart(); }
int32_t RecordWindowEnd() { return SongHeaderRef(CurrentSong()).RecordWindowEnd(); }

// The denominator is a power-of-two code: 2 stands for a quarter, 3840 >> 2 = 960 ticks, which
// shifted by 8 is 0x3C000. Limiting the code to 8 keeps the beat at 15 ticks or more, never zero.
int32_t BeatLength() {
  uint8_t code = std::min<uint8_t>(Header().SignatureDenominator(), 8);
  return (3840 >> code) << 8;
}
// A numerator of 0 counts as 1, so a bar is never empty. In 4/4 the result is 4 * 0x3C000 =
// 0xF0000.
int32_t BarLength() { return std::max<int32_t>(Header().SignatureNumerator(), 1) * BeatLength(); }
// Bars and beats by the signatures in force in the song's root folder.
int SnapDirection(Snap snap) { return snap == Snap::kDown ? kSnapDown : snap == Snap::kUp ? kSnapUp : 0; }
// The low bits choose the grid, 1 for bars and 2 for beats. The direction bits are added to them,
// and none are added for the nearest line.
int32_t SnapToBar(int32_t position, Snap snap) { return SnapPosition(position, kSignatureOfRoot, 1 | SnapDirection(snap)); }
int32_t SnapToBeat(int32_t position, Snap snap) { return SnapPosition(position, kSignatureOfRoot, 2 | SnapDirection(snap)); }

// ---- Play, stop, pause ----

void PlayButton() {
  if (!HaveSong()) return;
  EndFastWind();
  SongHeaderRef h = Header();
  int clicks = TransportClickCount();
  // Play during a recording punches out. A single click ends there; with more clicks the press
  // goes on to the cases below, whose order decides which one applies.
  if (h.Recording() && h.Playing()) {
    PunchOut();
    if (clicks < 2) return;
  }
  RestoreSyncMode();
  if (h.Paused()) {
    h.SetPaused(0);
    StartPlaying();
    return;
  }
  if (h.Cycle() && h.LeftLocator() <= h.RightLocator()) {
    LocateSongPositionAndRemember(h.LeftLocator(), 0);
    StartPlaying();
    return;
  }
  // From stop, one click plays from where the song stands. A single click while already playing
  // passes this test and reaches the return to an earlier position at the end.
  if (!h.Playing() && clicks < 2) {
    StartPlaying();
    return;
  }
  // The third click only moves to bar 1 of the root folder and leaves the playing byte as the
  // earlier clicks set it.
  if (clicks >= 3) {
    LocateSongPosition(RootFolderStart() + kPositionBar1, 0);
    return;
  }
  // While recording, the return goes to the stored record start, otherwise to the last locate
  // target, and playback is then switched on whatever its state was.
  LocateSongPosition(h.Recording() ? Transport().recordStartPosition : LastLocateTarget(), 0);
  RestoreSyncMode();
  h.SetRunning(1);
  h.SetPlaying(1);
  h.SetPaused(0);
}

void StopButton() { StopSequencer(true); }

void StopSequencer(bool update) {
  if (!HaveSong()) return;
  SongHeaderRef h = Header();
  // Read before the playing byte is cleared, because it decides below whether this press found the
  // song already stopped. Only then, and when not paused either, does the song jump back; a first
  // stop leaves it in place.
  bool wasPlaying = h.Playing() != 0;
  bool passes = update && InterfaceHooksTable().windowRecordExists();
  h.SetPlaying(0);
  PostEngineCommand(1);
  MarkSongChanged();
  if (passes) uperiodic();
  if (h.Recording()) {
    PunchOut();
  } else {
    UpdateLocatorMarkers();
    if (!wasPlaying && !h.Paused()) {
      ClearRecordArea();
      StopWhileStopped();
    }
    h.SetPaused(0);
  }
  if (passes) uperiodic();
  DropExternalSync();
}

void StopWhileStopped() {
  if (!HaveSong()) return;
  SongHeaderRef h = Header();
  if (h.Playing() && h.Recording()) {
    // With a click count of 2, PlayButton does not return after its punch-out but carries on with
    // its later cases.
    SetTransportClickCount(2);
    PlayButton();
    return;
  }
  if (h.Cycle() && h.LeftLocator() != h.Position()) {
    LocateSongPosition(h.LeftLocator(), 0);
  } else {
    LocateSongPosition(RootFolderStart() + kPositionBar1, 0);
  }
}

void PauseButton() {
  if (!HaveSong()) return;
  SongHeaderRef h = Header();
  bool wasPlaying = h.Playing() != 0;
  h.SetPaused(h.Paused() ? 0 : 1);
  if (h.Paused()) {
    h.SetPlaying(0);
    // Paused from stop the song stays not running: releasing starts nothing.
    if (wasPlaying) h.SetRunning(1);
  } else if (Shown().Running()) {
    RestoreSyncMode();
    StartPlaying();
  }
  uperiodic();
}

// The old state picks the sync call before the byte is flipped: external sync is dropped on the
// way to stop and the sync mode restored on the way to play.
void TogglePlayStop() {
  if (!HaveSong()) return;
  SongHeaderRef h = Header();
  if (h.Playing()) {
    DropExternalSync();
  } else {
    RestoreSyncMode();
  }
  h.SetPlaying(h.Playing() ? 0 : 1);
}

void ContinueFromPosition(int mode) {
  if (!HaveSong()) return;
  Header().SetPlaying(0);
  // The playing byte stays clear while the position changes. The last locate target is used only
  // when SetLocatorsByObjects answers false.
  if (!SetLocatorsByObjects(mode | kLocatorsLocate)) LocateSongPositionAndRemember(LastLocateTarget(), 0);
  Header().SetPlaying(1);
}

// ---- Cycle, punch, locators ----

void CycleCommand() {
  if (!HaveSong()) return;
  SongHeaderRef h = Header();
  // The notice carries the song's old switches, so it has to be posted before the shown ones are
  // copied over them.
  PostChangeNotice(CN_CYCLE, Window(), h.Cycle(), h.Punch(), 0, 0);
  h.SetCycle(Shown().Cycle());
  h.SetPunch(Shown().Punch());
  UpdateLocatorMarkers();
}

void CycleButton(bool a, bool b) {
  if (!HaveSong()) return;
  SongHeaderRef shown = Shown();
  if (a && !b && shown.Punch()) {
    shown.SetPunchIn(shown.LeftLocator());
    shown.SetPunchOut(shown.RightLocator());
  }
  CycleCommand();
}

// The field only selects which notice goes out. UpdateLocatorMarkers then takes over both locators
// and both punch values, and since it overwrites the song's old values, the notice that carries
// them comes first.
void ApplyLocatorEdit(LocatorField field) {
  if (!HaveSong()) return;
  SongHeaderRef h = Header();
  SongHeaderRef shown = Shown();
  if (shown.RightLocator() > kHighestLocate) shown.SetRightLocator(kHighestLocate);
  if (field == LocatorField::kPunchIn || field == LocatorField::kPunchOut) {
    PostChangeNotice(CN_PUNCH, Window(), 0, 0, static_cast<uint32_t>(h.PunchIn()), static_cast<uint32_t>(h.PunchOut()));
  } else {
    PostChangeNotice(CN_LOCATORS, Window(), 0, 0, static_cast<uint32_t>(h.LeftLocator()),
                     static_cast<uint32_t>(h.RightLocator()));
  }
  UpdateLocatorMarkers();
}

void UpdateLocatorMarkers() {
  SongPtr song = CurrentSong();
  if (!IsSong(song)) return;
  SongHeaderRef h = Header();
  SongHeaderRef shown = Shown();
  // Kept so that the play tables are synced only when a locator really changed; this function also
  // runs on a plain stop.
  int32_t oldLeft = h.LeftLocator();
  int32_t oldRight = h.RightLocator();
  h.SetLeftLocator(shown.LeftLocator());
  h.SetRightLocator(shown.RightLocator());
  // Punch values entered in reverse are put in order in the song's header, while the shown copy
  // keeps them as typed. The locators are copied unsorted, and PlayButton tests for a left one
  // beyond the right.
  h.SetPunchIn(std::min(shown.PunchIn(), shown.PunchOut()));
  h.SetPunchOut(std::max(shown.PunchIn(), shown.PunchOut()));
  // The separate punch values count only with cycle and punch both on. With punch alone, the
  // locators themselves bound the recording.
  bool punchRange = h.Cycle() && h.Punch();
  int32_t rangeStart = punchRange ? h.PunchIn() : h.LeftLocator();
  int32_t rangeEnd = punchRange ? h.PunchOut() : h.RightLocator();
  // The closed window starts at 0x7F000000 and ends at 0, so no position can lie inside it. It
  // stays like this unless the song is recording.
  int32_t windowStart = kRecordWindowClosed;
  int32_t windowEnd = 0;
  if (h.Recording()) {
    if (h.Punch()) {
      windowStart = rangeStart;
      windowEnd = rangeEnd;
    } else {
      windowStart = ClampPosition(int64_t{RootFolderStart()} + h.StartOffset());
      windowEnd = kRecordWindowOpenEnd;
    }
  }
  SongHeaderRef(song).SetRecordWindowStart(windowStart);
  SongHeaderRef(song).SetRecordWindowEnd(windowEnd);
  WriteCycleEvents(rangeStart, rangeEnd);
  if (h.LeftLocator() != oldLeft || h.RightLocator() != oldRight) SyncPlayTables();
}

// ---- Winding ----

void EndFastWind() {
  // The hold has to be cleared first, because FinishFastWind does nothing while it is set.
  Transport().fastWindHold = false;
  FinishFastWind();
}
bool FastWindActive() { return Transport().fastWindActive; }
void SetFastWindHold(bool hold) { Transport().fastWindHold = hold; }

void FinishFastWind() {
  TransportState& s = Transport();
  if (s.fastWindHold) return;
  if (s.fastWindActive) {
    // The move kept back for the song to reach is made before the scrub
    // ends, so the song stands where the user last wound to.
    ResumeDeferredLocate();
    EndScrubPlayback();
  }
  s.fastWindActive = false;
}

void ScrubStep(int32_t step) {
  if (!HaveSong()) return;
  TransportState& s = Transport();
  int32_t from;
  if (!s.fastWindActive) {
    RestoreSyncMode();
    // The start is rounded to a beat so that later steps of one beat stay on the beat.
    from = SnapToBeat(Header().Position(), Snap::kNearest);
    BeginScrubPlayback(from, kScrubAtRate);
    Header().SetPlaying(1);
    s.fastWindActive = true;
    s.scrubGrid = BeatLength();
  } else {
    // From where the last step asked the song to go: a forward step only
    // moves the limit the song plays up to.
    from = DeferredLocateTarget();
  }
  // Only the sign of the step matters, not its size; a step of 0 moves forward.
  int64_t to = int64_t{from} + (step < 0 ? -int64_t{s.scrubGrid} : int64_t{s.scrubGrid});
  LocateDeferred(ClampPosition(to));
}

namespace {

// The held-button loop of a wind button: the further the mouse is dragged
// from the button's edge in the winding direction, the larger and faster
// the steps.  Runs until the buttons of the press are released.
void WindWhileHeld(int32_t step, const WindFieldEdges& field) {
  // The buttons of the press are noted once. The loop ends as soon as the live state differs from
  // them, whether a button is released or another added, or when the rounds run out.
  const int buttons = Input().buttons;
  InterfaceHooks& hooks = InterfaceHooksTable();
  host::HWND previous = hooks.beginPortCapture();
  for (int round = 0; round < kAutoRepeatRounds; ++round) {
    if (!buttons || hooks.mouseButtons() != buttons) break;
    int32_t x = Input().mouseX;
    // With a forward button whose left edge is at 100 and the mouse at 120, d is 20: the song
    // moves 20 steps and the wait is 30. Dragging past that edge makes d negative and turns the
    // direction round. From 40 pixels on, the wait stays at 10.
    int64_t d = step > 0 ? int64_t{x} - field.left : int64_t{field.right} - x;
    int64_t target = int64_t{Header().Position()} + int64_t{step} * d;
    // Inside the song's positions; a move outside them is no move.
    if (target >= 0) LocateSongPositionAndRemember(ClampPosition(target), 0);
    int64_t wait = 50 - std::min<int64_t>(d < 0 ? -d : d, 40);
    hooks.stampMouseDown();
    hooks.autoRepeatWhileHeld(static_cast<int>(wait));
  }
  hooks.endMouseCapture(previous);
}

}  // namespace

void WindBy(int32_t step, int snapMode, const WindFieldEdges* pressed) {
  if (!HaveSong()) return;
  if (pressed && Input().eventKind == kEventMousePress && Input().buttons) {
    WindWhileHeld(step, *pressed);
    return;
  }
  if (Header().Paused()) {
    ScrubStep(step);
    return;
  }
  int32_t target = ClampPosition(int64_t{Header().Position()} + step);
  // In 4/4, a quarter-note step forward from a bar line lands inside the bar and is rounded up to
  // the next line; a step back lands in the bar before and is rounded down to its start. The
  // commands thus move by whole bars.
  LocateSongPositionAndRemember(SnapToBar(target, step <= 0 ? Snap::kDown : Snap::kUp), snapMode);
}

void RewindCommand() { WindBy(-kRewindStep, 1); }
void ForwardCommand() { WindBy(kRewindStep, 1); }
void RewindButton(const WindFieldEdges& pressed) { WindBy(-kRewindStep, 1, &pressed); }
void ForwardButton(const WindFieldEdges& pressed) { WindBy(kRewindStep, 1, &pressed); }

void FastWindCommand(int which) {
  if (!HaveSong()) return;
  // While paused the eight bars come down to a single beat, since WindBy then passes the step to
  // ScrubStep.
  int64_t eight = int64_t{BarLength()} * 8;
  WindBy(static_cast<int32_t>(which ? eight : -eight), 1);
}

void GoToBarOrStart() {
  if (!HaveSong()) return;
  int32_t position = Header().Position();
  int32_t bar = SnapToBar(position, Snap::kDown);
  // Pressed inside a bar, this goes to the bar's start. Pressed again on the bar line, it goes on
  // to the left locator or to bar 1, this time without remembering the target.
  if (bar != position) {
    LocateSongPositionAndRemember(bar, 0);
    return;
  }
  SongHeaderRef h = Header();
  if (h.Cycle() && h.LeftLocator() != h.Position()) {
    LocateSongPosition(h.LeftLocator(), 0);
  } else {
    LocateSongPosition(RootFolderStart() + kPositionBar1, 0);
  }
}

void MemoryLocateButton(int32_t* stored) {
  if (!HaveSong() || !stored) return;
  if (Input().buttons & kButtonRight) {
    int32_t position = Header().Position();
    *stored = (Input().modifiers & kModifierShift) ? position : SnapToBar(position, Snap::kDown);
    PostCurWindowNotice(CN_LOCATORS, 0);
  } else {
    LocateSongPositionAndRemember(*stored, 0);
  }
}

// ---- Record start ----

int32_t PreRollLength(int8_t code) {
  if (code <= 0) return 0;
  if (code <= 6) return BarLength() * code;
  // 15 << 14 is 0x3C000, a quarter note whatever the signature. Code 6 still means six bars, while
  // code 7 means two quarter notes, 0x78000.
  return (code - 5) * (15 << 14);
}

int32_t RecordStartPosition() { return Transport().recordStartPosition; }
int32_t RecordStartRequest() { return Transport().recordStartRequest; }
void SetRecordStartPosition(int32_t position) { Transport().recordStartPosition = position; }
void SetRecordStartRequest(int32_t position) { Transport().recordStartRequest = position; }

void LocateWithPreRoll(int32_t position) {
  if (!HaveSong()) return;
  RestoreSyncMode();
  SetLastLocateTarget(position);
  int8_t code = Header().PreRoll();
  int64_t result = position;
  if (code != 0) {
    int32_t snapped = code > 0 ? SnapToBar(position, Snap::kNearest) : SnapToBeat(position, Snap::kDown);
    SetLastLocateTarget(snapped);
    result = int64_t{snapped} - PreRollLength(code);
  }
  TransportState& s = Transport();
  int32_t start = ClampPosition(result);
  // Zero stands for no stored start. The first call records where it began and what was asked for,
  // and later calls keep both until the stored start is set back to 0.
  if (s.recordStartPosition == 0) {
    s.recordStartPosition = start;
    s.recordStartRequest = position;
  }
  LocateSongPosition(start, 0);
  ClearRecordArea();
}

// ---- Tempo, signature, song end, solo, click ----

bool TemporaryTempoOverride() { return Transport().temporaryTempo; }

void SetTransportTempo(int32_t tempo) {
  SongPtr song = CurrentSong();
  if (!IsSong(song)) return;
  // The comparison is exact: the right button together with another modifier takes the normal
  // path. The override changes the header and the running rate but leaves the tempo list alone.
  if (Input().modifiers == kModifierRightButton) {
    Header().SetTempo(tempo);
    SetTempoRate(tempo, song);
    Transport().temporaryTempo = true;
    return;
  }
  Transport().temporaryTempo = false;
  SetTransportFirstTempo(tempo);
  Header().SetTempo(tempo);
  SetTempoRate(tempo, song);
  Shown().SetPosition(0);
  // The next tempo list check puts the real times of the later tempo
  // events on the new tempo.
  MarkTempoChanged();
}

void ApplySignatureEdit() {
  if (!HaveSong()) return;
  SongHeaderRef h = Header();
  // A refused edit changes neither the signature list nor the song's header.
  if (h.Playing()) {
    Alert(1, kStopFirst);
    return;
  }
  SongHeaderRef shown = Shown();
  // At the bar line at or before the song position, by the signatures in
  // force (the song's signature list, item 0).
  int32_t barLine = SnapPosition(h.Position(), kSignatureOfRoot, 1 | kSnapDown);
  AddTimeSignature(0, barLine, shown.SignatureNumerator(), shown.SignatureDenominator(), shown.Division(), 0, true);
  h.SetSignatureNumerator(shown.SignatureNumerator());
  h.SetSignatureDenominator(shown.SignatureDenominator());
  h.SetDivision(shown.Division());
  Transport().divisionTicks = DivisionTicksOf(h.Division());
  SyncPlayTables();
}

// Unlike a signature edit, this is allowed during playback and adds no event to the signature
// list.
void ApplyDivisionEdit() {
  if (!HaveSong()) return;
  Header().SetDivision(Shown().Division());
  Transport().divisionTicks = DivisionTicksOf(Header().Division());
  SyncPlayTables();
  PostCurWindowNotice(CN_TRANSPORT_FIELDS, 0);
  PostCurWindowNotice(CN_POSITION, 0);
}

void SetSongEnd(int32_t position) {
  SongPtr song = CurrentSong();
  if (!IsSong(song)) return;
  // Both headers get the limited value, so an end typed out of range is corrected on display too.
  position = std::clamp(position, kLowestSongEnd, kHighestSongEnd);
  Header().SetEnd(position);
  Shown().SetEnd(position);
  Ptr32 root = GetSeqPtr(Header().RootFolder());
  if (root && root != NullObjectOf(song))
    SetSeqLength(root, ClampPosition(int64_t{position} - RootFolderStart() - kPositionBar1));
}

void SoloButton() {
  if (!HaveSong()) return;
  SongHeaderRef h = Header();
  h.SetSolo(Shown().Solo());
  int32_t shown = WindowShownSequence(Window());
  if (h.Solo()) {
    // A negative answer means there is no sequence to use, and the root folder takes its place.
    SelectLaunchesDeep(shown >= 0 ? shown : h.RootFolder(), false);
  } else {
    SelectLaunchesDeep(h.RootFolder(), true);
  }
  PostCurWindowNotice(CN_SOLO, 0);
}

void SetSoloMode(int mode) {
  if (!HaveSong()) return;
  // Odd modes switch solo on. Mode 3 also leaves a click count of 2, and the count is set even
  // when solo does not change and SoloButton is not run.
  SetTransportClickCount(mode == 3 ? 2 : 1);
  Shown().SetSolo(static_cast<uint8_t>(mode & 1));
  if (Shown().Solo() != Header().Solo()) SoloButton();
}

namespace {

// The click and record switches are read by the engine while it plays:
// the song's own bytes change under the edit lock.
void StoreSwitchLocked(void (*store)(SongHeaderRef header, SongHeaderRef shown)) {
  // The headers are fetched after the lock is taken and passed in as arguments, since a plain
  // function pointer accepts only lambdas without captures.
  dirty();
  store(Header(), Shown());
  EndSongEdit();
}

}  // namespace

void RecordRestartButton() {
  if (!HaveSong()) return;
  StoreSwitchLocked([](SongHeaderRef h, SongHeaderRef shown) { h.SetRecordRestart(shown.RecordRestart()); });
  PostCurWindowNotice(CN_SOLO, 0);
}

void ClickButton(bool held) {
  if (!HaveSong()) return;
  if (held) {
    // A held press is no switch: the shown switches keep the song's value,
    // and the click popup opens under the mouse.
    Shown().SetClickSwitches(Header().ClickSwitches());
    EngineWindowHooksTable().openClickPopup();
    return;
  }
  StoreSwitchLocked([](SongHeaderRef h, SongHeaderRef shown) { h.SetClickSwitches(shown.ClickSwitches()); });
  SyncPlayTables();
  uperiodic();
  PostCurWindowNotice(CN_RECORD_STATE, 0);
  uperiodic();
}

void ToggleClickForMode() {
  if (!HaveSong()) return;
  StoreSwitchLocked([](SongHeaderRef h, SongHeaderRef shown) {
    // Recording and normal playback have separate click bits, and only the one in use is flipped:
    // 0x03 becomes 0x02 when not recording. The shown copy is updated as well, or a later
    // ClickButton would bring back the old value.
    const uint8_t bit = h.Recording() ? 0x02 : 0x01;
    h.SetClickSwitches(static_cast<uint8_t>(h.ClickSwitches() ^ bit));
    shown.SetClickSwitches(h.ClickSwitches());
  });
  PostCurWindowNotice(CN_RECORD_STATE, 0);
  SyncPlayTables();
}

int32_t MaximumVolumeCommand(uint32_t flags) {
  if (flags & 0x300) return HaveSong() ? 1 : 0;
  PostEngineCommand(8);
  return 0;
}

// ---- The song position bar ----

int32_t PositionBarPosition(int32_t x, int32_t barLeft, int32_t barWidth) {
  if (!HaveSong()) return 0;
  // A width below 1 counts as 1, which keeps the division defined, and x is held within the bar.
  // On a bar 200 wide with a span of 7680 ticks, x 50 from the left gives 50 * 7680 / 200 = 1920
  // ticks past bar 1.
  int64_t width = std::max<int64_t>(barWidth, 1);
  int64_t dx = std::clamp<int64_t>(int64_t{x} - barLeft, 0, width);
  int64_t span = std::max<int64_t>((int64_t{Header().End()} - kPositionBar1) >> 8, 0);
  int64_t ticks = dx * span / width + RootFolderStart() / 256 + (kPositionBar1 >> 8);
  return ClampPosition(ticks << 8);
}

void PositionBarDrag(int32_t x, int32_t barLeft, int32_t barWidth) {
  LocateSongPosition(PositionBarPosition(x, barLeft, barWidth), kPositionBarGrid);
}

int32_t PositionBarFill(int32_t barWidth) {
  if (!HaveSong() || barWidth <= 0) return 0;
  // Both distances are shifted by the same 10 bits, so their ratio is kept apart from rounding. A
  // quarter of the span on a bar 200 wide fills 50, and a position before bar 1 fills nothing.
  int64_t span = (int64_t{Header().End()} - kPositionBar1) >> 10;
  if (span <= 0) return 0;
  int64_t done = (int64_t{Header().Position()} - RootFolderStart() - kPositionBar1) >> 10;
  return static_cast<int32_t>(std::clamp<int64_t>(int64_t{barWidth} * done / span, 0, barWidth));
}

void SetTypedPosition(int32_t ticks) {
  SongPtr song = CurrentSong();
  if (!IsSong(song)) return;
  int32_t position = ClampPosition(int64_t{ticks} * 256);
  LocateSongPositionAndRemember(position, 0);
  // The field gets the clamped position back, so a value typed out of range is replaced by the one
  // actually located.
  SongBlockRef(song).Display().SetTypedPosition(position);
}

}  // namespace orvandel
