/*
 * Brings one song's display header up to date with its engine header and does the work that the
 * engine left for this thread. SequencerIdlePoll makes the active song current for the duration of
 * the call, and RunPoll counts a phase down that selects the block to enter; control then falls
 * through to the last block, so later blocks run more often. PollState keeps what the display
 * header has no field for: the phase, the activity displays, the locate count and the last
 * recorded word. The full block comes first because its alerts can move song blocks, after which
 * the song is looked up again.
 */
#include "engine/sequencer_idle_poll.h"

#include "engine/engine_alerts.h"
#include "engine/engine_clock.h"
#include "engine/engine_flags.h"
#include "engine/engine_window_hooks.h"
#include "engine/external_sync.h"
#include "engine/full_panic.h"
#include "engine/idle_poll_neighbours.h"
#include "engine/locate.h"
#include "engine/midi_ports.h"
#include "engine/mtc_assembly.h"
#include "engine/mtc_follow.h"
#include "engine/output_routing.h"
#include "engine/play_nodes.h"
#include "engine/playback_neighbours.h"
#include "engine/record_area.h"
#include "engine/recording.h"
#include "engine/sequencer_input.h"
#include "engine/transport_operations.h"
#include "host/mm/midi_backend.h"
#include "platform/alerts.h"
#include "platform/input_state.h"
#include "platform/interface_hooks.h"
#include "platform/preferences.h"
#include "platform/song_pointers.h"
#include "platform/tick_clock.h"
#include "song/arrangement_compile.h"
#include "song/change_notices.h"
#include "song/edit_lock.h"
#include "song/event_cell.h"
#include "song/event_cells.h"
#include "song/notice_codes.h"
#include "song/pending_sequence_update.h"
#include "song/sequence_header.h"
#include "song/slot_pool.h"
#include "song/song_block.h"
#include "song/song_header.h"
#include "song/song_load_hooks.h"
#include "song/song_memory.h"
#include "song/tempo_map.h"
#include "song/track_objects.h"

namespace orvandel {
namespace {

constexpr char kPollRecordingMemoryAlert[] =
    "[3][Recording has been finished|because of available memory!|You may empty the trash or|close and reopen "
    "songs][OK]";

// SongHeader +308 bit 1: the sync lock.
constexpr uint8_t kPollSyncLock = 0x02;
constexpr uint8_t kPollSyncClock = 1;
constexpr uint8_t kPollSyncTimeCode = 8;
constexpr uint8_t kPollSyncFollowsTimeCode = 0x18;  // bits 3 and 4
constexpr int kPollEngineSound = 129;
constexpr int kPollPoolLowEntries = 2;
constexpr int32_t kPollBar1 = 0x960000;
constexpr uint8_t kPollDragFromStart = 0x20;

// One activity display: what the engine last reported, the image the poll
// shows from (cleared when its hold has passed) and the shown copy.
struct ActivityRecord {
  ActivityCell source;
  ActivityCell image;
  ActivityCell shown;
  uint32_t holdUntil = 0;
};

struct PollState {
  // Starting at 1 makes the first call count down to 0 and so run every block at once.
  int16_t phase = 1;
  ActivityRecord received;
  ActivityRecord sent;
  // The value of LocateCounter at the last position notice.
  uint16_t postedLocates = 0;
  uint32_t recordWord = 0;
};

PollState& PollStateNow() {
  static PollState s;
  return s;
}

IdlePollObserver pollObserver = nullptr;

bool PollMouseButtonDown() { return Input().buttons != 0; }

// ---- 1. Drag display ----

// While an editor drags, the shown position follows the drag.
bool ShowDragPosition(SongBlockRef block) {
  int32_t drag = DragPosition();
  if (drag == 0) return false;
  SongHeaderRef display = block.Display();
  // The low byte of a drag position carries flags, not position, and is masked off. With flag
  // 0x20, a drag of 0x1220 and a start offset of 0x950000 give 0x1200 + 0x960000 - 0x950000 =
  // 0x11200. The sum is made in 64 bits so that it cannot overflow on the way.
  int64_t shown = static_cast<int64_t>(drag) & ~int64_t{0xFF};
  if ((drag & 0xF0) == kPollDragFromStart) shown += kPollBar1 - int64_t{block.Header().StartOffset()};
  // Only the display header is written. After the drag, PositionCheck finds it different from the
  // engine's position and shows the real one again.
  display.SetPosition(static_cast<int32_t>(shown));
  display.SetShownTime(static_cast<int32_t>(PositionToTime(display.Position())));
  PostSongNotice(CN_POSITION);
  return true;
}

// ---- 2. Every call ----

void EveryCall(SongBlockRef block) {
  TakeNoteOffFlushFlag();
  if (TakeTrackMixerStale()) {
    CountTrackMixerUpdate();
    EngineWindowHooksTable().updateTrackMixerFlags();
  }
  if (Input().eventKind == kEventBlink) PostSongNotice(CN_BLINK);
  RunPendingCompile();
  // Recording ends before the alert goes up, so that no more memory is used for events while the
  // alert is shown.
  if (block.Header().Recording() && IsTopSongMemoryLow()) {
    StopRecording();
    Alert(1, kPollRecordingMemoryAlert);
  }
}

// ---- 4. Full block ----

void FullBlock(SongBlockRef block) {
  // The next call counts this down to 4 and runs FourthBlock alone, which starts a new cycle.
  PollStateNow().phase = 5;
  ShowMidiInError();
  if (!ProgramInBackground()) ShowEngineAlerts();
  InterfaceHooksTable().releaseIdleOffscreen();
  // The stop is asked for first, so it is taken whichever way the preference is set.
  if (TakeTimeCodeStopped() && !Preferences().KeepRecordingOnTimeCodeStop()) PunchOut();
  SongHeaderRef h = block.Header();
  SongHeaderRef display = block.Display();
  // The tick claims take numbers from the pool inside the song: it is read
  // under the edit lock.
  auto poolLow = [] {
    // This must be paired with EndSongEditQuiet on every path, or the song edit lock would stay
    // held and keep the tick out.
    dirty();
    bool low = MasterpointerPoolLow(kPollPoolLowEntries);
    EndSongEditQuiet();
    return low;
  };
  // The recording byte is tested first, so the lock is taken here only while recording. Ending the
  // pass places the takes made so far; recording is then armed again.
  if (h.Recording() && poolLow()) {
    StopRecording();
    PrepareRecording();
  }
  // While the sync button is pressed the difference is left standing, so a later full block still
  // finds it after the release.
  if (h.SyncMode() != display.SyncMode() && !SyncButtonPressed()) {
    display.SetSyncMode(h.SyncMode());
    RememberSyncMode(h.SyncMode());
    PostSongNotice(CN_SYNC_MODE);
  }
  AdoptMtcFrameRate();
}

// ---- 5. The 1-2 block ----

void PendingUpdateBlock(SongBlockRef block) {
  // During a field click the pending work is not dropped; it waits for a later call.
  if (!FieldClickActive()) {
    FlushPendingSequenceUpdate(true);
    CheckTempoList();
    FlushCoalescedNotice();
  }
  if (TakeLocatorApplyRequest()) {
    SongHeaderRef display = block.Display();
    int32_t end = block.Header().End();
    // The locator edit is applied from the display header, so a right locator beyond the song end
    // is pulled back to the end beforehand.
    if (display.RightLocator() > end) display.SetRightLocator(end);
    ApplyLocatorEdit(LocatorField::kRight);
  }
}

// ---- 6. The 3 block ----

void PlayState(SongBlockRef block) {
  SongHeaderRef h = block.Header();
  SongHeaderRef display = block.Display();
  if (h.Playing() == display.Playing() && h.Running() == display.Running() && h.Paused() == display.Paused()) return;
  // The engine's header is corrected here too, not just copied: playing forces running on and
  // paused off, and a song neither playing nor paused is no longer running. A paused song keeps
  // its running byte. The display copies of paused and running are therefore made after these
  // corrections.
  display.SetPlaying(h.Playing());
  if (h.Playing()) {
    h.SetRunning(1);
    h.SetPaused(0);
  } else if (!h.Paused()) {
    h.SetRunning(0);
  }
  display.SetPaused(h.Paused());
  display.SetRunning(h.Running());
  PostSongNotice(CN_PLAY_STATE);
}

void ThirdBlock(SongBlockRef block) {
  if (TakeRootInstrumentResend()) ResendRootInstruments();
  if (TakeEngineSoundRequest()) PlaySystemSound(kPollEngineSound);
  if (!PollMouseButtonDown()) AllowNextEventPreview();
  // A positive value is announced at once, a negative one only when no mouse button is down, and
  // zero means nothing is pending. The notice also depends on ClearPendingSequenceContent
  // accepting the value read here.
  int32_t content = PendingSequenceContent();
  if ((content > 0 || (content < 0 && !PollMouseButtonDown())) && ClearPendingSequenceContent(content))
    PostChangeNotice(CN_SEQUENCE_CONTENT, 0, content, 0, 0, 0);
  PlayState(block);
  SongHeaderRef h = block.Header();
  SongHeaderRef display = block.Display();
  if (h.Recording() != display.Recording()) {
    display.SetRecording(h.Recording());
    PostSongNotice(CN_RECORD_STATE);
  }
  // One call is enough for any number of pending takes, since TakeRecording places all those made
  // since its last call.
  if (TakePendingTakes() != 0) TakeRecording();
}

// ---- 7. The 4 block (every call) ----

void PositionCheck(SongBlockRef block) {
  SongHeaderRef h = block.Header();
  SongHeaderRef display = block.Display();
  // Everything below, including the stop at the song's end, happens only when the position has
  // changed.
  if (h.Position() == display.Position()) return;
  display.SetPosition(h.Position());
  display.SetShownTime(static_cast<int32_t>(PositionToTime(display.Position())));
  if (h.SyncMode() != kPollSyncClock && !TemporaryTempoOverride()) {
    // While the song stands the engine's tempo event is the one it last
    // played (none since a load), and a tempo list edit has not reached
    // it: the tempo in force at the position comes from the list.
    const int32_t tempo = h.Playing() ? CurrentTempoEvent().tempo : TempoAt(h.Position(), CurrentSong()).tempo;
    if (tempo > 0) h.SetTempo(tempo);
  }
  uint16_t locates = LocateCounter();
  // The notice carries the number of locates since the last one. The 16-bit cast keeps the count
  // right when the counter wraps: from 65535 to 1 gives 2.
  PostSongNoticeValue(CN_POSITION, static_cast<uint16_t>(locates - PollStateNow().postedLocates));
  PollStateNow().postedLocates = locates;
  // A song that is recording is exempt, so a recording can run on past the song's end.
  if (h.End() < h.Position() && h.Playing() && !h.Recording()) {
    // The song ran past its end: it stops, and the forced sync lock keeps
    // the stop from switching an external sync mode off.
    uint8_t flags = h.TransportFlags();
    h.SetTransportFlags(static_cast<uint8_t>(flags | kPollSyncLock));
    StopSequencer(false);
    // Only the lock bit returns to its earlier state; the other bits keep whatever StopSequencer
    // made of them. With flags 0x00 before and 0x06 after the stop, the result is 0x04.
    h.SetTransportFlags(static_cast<uint8_t>((h.TransportFlags() & ~kPollSyncLock) | (flags & kPollSyncLock)));
  }
}

// The first event cell of the record area and its end, or {0, 0} when the
// song's record sequence or recvec lie outside where they can be read.
struct PollRecordSpan {
  Ptr32 first = 0;
  Ptr32 end = 0;
};

PollRecordSpan PollRecordArea(SongBlockRef block) {
  SongPtr song = block.Address();
  Ptr32 pseq = block.Pseq();
  if (!InSongBlock(song, pseq, kEventCellSize)) return {};
  int16_t sevstart = SequenceRef(pseq).Sevstart();
  if (sevstart < 0) return {};
  Ptr32 first = pseq + static_cast<uint32_t>(sevstart);
  Ptr32 end = block.Header().Recvec();
  // The order test comes first because the subtraction is unsigned. The span must consist of whole
  // cells, and the one cell behind its end must lie inside the song block as well. An empty area
  // passes, with first equal to end, so callers test for that separately.
  if (end < first || (end - first) % kEventCellSize != 0 || !InSongBlock(song, first, end - first + kEventCellSize))
    return {};
  return {first, end};
}

void RecordAreaCheck(SongBlockRef block) {
  SongHeaderRef h = block.Header();
  SongHeaderRef display = block.Display();
  uint32_t recvec = h.Recvec();
  if (recvec == display.Recvec()) return;
  PollRecordSpan area = PollRecordArea(block);
  // Normally the previous word is the one announced last; for the first events of a recording it
  // is the word of the area's first cell instead.
  uint32_t previous = PollStateNow().recordWord;
  if (FirstRecordedShown() && area.first && area.end > area.first) {
    previous = EventCellRef(area.first).Word();
    SetFirstRecordedShown(false);
    StopLoopsAtRecordPosition();
    // The pointer and the area are read again, so that the rest describes them as
    // StopLoopsAtRecordPosition left them.
    recvec = h.Recvec();
    area = PollRecordArea(block);
  }
  display.SetRecvec(recvec);
  uint32_t last = 0;
  if (area.first && area.end > area.first) {
    // The end lies behind the last cell, so the search starts one cell earlier and steps back over
    // continuation cells to the one that begins the event. For a note followed by two continuation
    // cells, it steps back twice and reports the note's word.
    Ptr32 cell = area.end - kEventCellSize;
    while (cell > area.first && IsContinuationWord(EventCellRef(cell).Word())) cell -= kEventCellSize;
    last = EventCellRef(cell).Word();
  } else {
    previous = 0;
  }
  PostChangeNotice(CN_RECORD_AREA, 0, 0, 0, previous, last);
  PollStateNow().recordWord = last;
  uint32_t blockEnd = h.BlockEnd();
  // The comparison keeps the unsigned subtraction from wrapping to a huge count when the record
  // pointer has reached the block's end.
  uint32_t free = blockEnd > recvec ? (blockEnd - recvec) / kEventCellSize : 0;
  h.SetFreeEventCells(free);
  display.SetFreeEventCells(free);
}

// The mask drops the channel, so 0x93 matches as 0x90 does. A note-on with velocity zero is a
// note-off in MIDI and does not count as sounding.
bool SoundingNoteOn(ActivityCell c) { return (c.word & 0xF0) == 0x90 && (c.data & 0x7F) != 0; }

// One activity display; answers whether it posted.
bool ActivityCheck(ActivityRecord& a, ActivityCell now, bool post) {
  uint32_t tick = TickCount();
  // A new report replaces the image, and an image that differs from the shown copy is shown and
  // held. The source is kept apart from the image so that an unchanged report does not refill an
  // image that has been cleared.
  if (!(now == a.source)) {
    a.source = now;
    a.image = now;
  }
  if (!(a.image == a.shown)) {
    a.shown = a.image;
    a.holdUntil = tick + kActivityHoldTicks;
    if (post) PostSongNotice(CN_MIDI_ACTIVITY);
    return post;
  }
  // A sounding note-on stays until another event replaces it. Anything else is cleared after its
  // hold, and the next call shows the empty image. The signed difference survives a wrap of the
  // tick counter: tick 0xFFFFFFF0 against holdUntil 0x10 gives -32, so the hold goes on.
  if (!a.image.Empty() && !SoundingNoteOn(a.image) && static_cast<int32_t>(tick - a.holdUntil) >= 0)
    a.image = ActivityCell{};
  return false;
}

void FourthBlock(SongBlockRef block) {
  SongHeaderRef h = block.Header();
  SongHeaderRef display = block.Display();
  if (h.SyncMode() == kPollSyncTimeCode && h.Playing() && QuarterFrameCycleWaiting()) AssembleMtcTime();
  if (FullPanicRunning()) FullPanicStep();
  if (h.Tempo() != display.Tempo()) {
    display.SetTempo(h.Tempo());
    PostSongNoticeValue(CN_TEMPO, h.Tempo());
  }
  // This may store a new tempo after the comparison above, which then is announced by the next
  // call that gets here.
  PositionCheck(block);
  // This must follow PositionCheck, which derives the shown time from the position; when following
  // time code, the received time replaces it.
  if ((h.SyncMode() & kPollSyncFollowsTimeCode) && MtcTime() != display.ShownTime()) {
    display.SetShownTime(MtcTime());
    PostSongNotice(CN_POSITION);
  }
  RecordAreaCheck(block);
  uint32_t report = h.EngineReport();
  if (report != 0) {
    PostSongNoticeValue(CN_ENGINE_REPORT, static_cast<int32_t>(report));
    h.SetEngineReport(0);
  }
  InputEventCell in = LastInputEvent();
  SentEvent out = LastSentEvent();
  bool posted = ActivityCheck(PollStateNow().received, ActivityCell{in.word, in.data}, true);
  // Both displays share one notice, so the sent one posts only if the received one did not. Its
  // shown copy is updated in either case.
  ActivityCheck(PollStateNow().sent, ActivityCell{out.word, out.data}, !posted);
}

// The alerts may redistribute song memory, which moves song blocks: the
// top song is looked up again after them and made current.
bool RefreshTop(SongBlockRef& block) {
  SongPtr top = ActiveSong();
  if (!IsSong(top)) return false;
  SetCurrentSong(top);
  block = SongBlockRef(top);
  return true;
}

void RunPoll(SongBlockRef block) {
  if (ShowDragPosition(block)) return;
  EveryCall(block);
  PollState& s = PollStateNow();
  --s.phase;
  // A larger phase set through SetPollPhase just counts down: 7 gives two calls with only the
  // every-call work before the cycle is entered at 4.
  if (s.phase < 0 || s.phase > 4) return;
  // The entry phase is copied because FullBlock sets the shared phase to 5, which would make the
  // comparisons below skip their blocks.
  int16_t from = s.phase;
  if (from == 0) {
    FullBlock(block);
    // The old block address may no longer be valid here, so without an active song the rest of the
    // call is given up.
    if (!RefreshTop(block)) return;
  }
  if (from <= 2) PendingUpdateBlock(block);
  if (from <= 3) ThirdBlock(block);
  FourthBlock(block);
}

}  // namespace

IdlePollObserver SetIdlePollObserver(IdlePollObserver o) {
  IdlePollObserver old = pollObserver;
  pollObserver = o;
  return old;
}

void SequencerIdlePoll() {
  if (pollObserver) pollObserver();
  // A MIDI backend whose server went away opens its ports again here.
  host::ServiceMidiBackend();
  SongPtr top = ActiveSong();
  if (!IsSong(top)) {
    RunPendingCompile();
    if (!FieldClickActive()) FlushCoalescedNotice();
    return;
  }
  SongPtr saved = CurrentSong();
  SetCurrentSong(top);
  RunPoll(SongBlockRef(top));
  // A current song that was the top song follows it when its block moved.
  SetCurrentSong(saved == top ? ActiveSong() : saved);
}

int16_t PollPhase() { return PollStateNow().phase; }
void SetPollPhase(int16_t phase) { PollStateNow().phase = phase; }
ActivityCell ShownReceivedEvent() { return PollStateNow().received.shown; }
ActivityCell ShownSentEvent() { return PollStateNow().sent.shown; }
uint32_t LastRecordAreaWord() { return PollStateNow().recordWord; }

void ResetSequencerIdlePoll() {
  PollStateNow() = PollState{};
  // Locates made before the reset are thereby left out of the count in the next position notice.
  PollStateNow().postedLocates = LocateCounter();
}

}  // namespace orvandel
