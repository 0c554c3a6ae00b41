/*
 * Turns one stored event into routed messages or a change of transport. PlayEvent picks the
 * handler from the upper half of the status byte: notes, programs and plain messages are altered
 * in a WorkingEvent, entered in the monitor ring and passed to RouteThrough, while tempo and cycle
 * events act on the song and the engine. The two input routines set up one shared input node and
 * then take the same path. Copies need PrepareEventCopies to have run; until then events are
 * changed in place. Positions and lengths count 256 units to a tick.
 */
#include "engine/event_player.h"

#include <algorithm>
#include <atomic>

#include "engine/engine_clock.h"
#include "engine/engine_commands.h"
#include "engine/external_sync.h"
#include "engine/input_ring.h"
#include "engine/mixer_tracking.h"
#include "engine/monitor_ring.h"
#include "engine/mtc_follow.h"
#include "engine/output_routing.h"
#include "engine/playback_neighbours.h"
#include "engine/recording.h"
#include "engine/sequencer_input.h"
#include "engine/sound_card_names.h"
#include "host/mem/address_space.h"
#include "song/bank_select.h"
#include "song/environment_object.h"
#include "song/event_cell.h"
#include "song/event_cells.h"
#include "song/sequence_header.h"
#include "song/sequences.h"
#include "song/song_block.h"
#include "song/song_header.h"
#include "song/tempo_map.h"
#include "song/time_conversion.h"

namespace orvandel {
namespace {

// The low byte is zero, so a length or locator capped here is still a whole number of ticks.
constexpr int32_t kMaxLength = 0x7EF10000;
constexpr int kLegatoCells = 38;
// 7680 ticks of 256 units.
constexpr int32_t kLegatoLimit = 0x1E0000;

// The engine's working copies of the events it changes before it hands
// them on (a note's key, velocity and length, a program change made a bank
// select): the song's cells are never written while they play, so the user
// interface may read them outside the edit lock.  A copy holds the event's
// first one or two cells and an end cell, in the 32-bit space (the routing
// takes addresses); each thread that plays takes a row of them, one a
// nesting level.  The rows are made once, on the user-interface thread
// (PrepareEventCopies); a thread that finds none free changes the cells in
// place and puts them back, as before.
constexpr int kCopyRows = 16;
constexpr int kCopyLevels = 8;
constexpr uint32_t kWorkCopyBytes = 3 * kEventCellSize;
std::atomic<host::Addr32> copyRows{0};
std::atomic<uint32_t> rowsTaken{0};  // a bit a row

// The row of the calling thread, let go when the thread ends.
struct CopyRow {
  int row = -1;
  int depth = 0;
  ~CopyRow() {
    if (row >= 0) rowsTaken.fetch_and(~(uint32_t{1} << row), std::memory_order_acq_rel);
  }
  // Claims the lowest clear bit and keeps it for the thread's life, so later calls return at once.
  // With rows 0 and 2 taken (binary 101), row 1 is claimed and the mask becomes 111. A failed
  // exchange reloads `taken`, and the scan restarts because a row already passed may be free by
  // now. False means all 16 are in use.
  bool Take() {
    if (row >= 0) return true;
    uint32_t taken = rowsTaken.load(std::memory_order_acquire);
    for (int r = 0; r < kCopyRows; ++r) {
      const uint32_t bit = uint32_t{1} << r;
      if (taken & bit) continue;
      if (rowsTaken.compare_exchange_strong(taken, taken | bit, std::memory_order_acq_rel)) {
        row = r;
        return true;
      }
      r = -1;  // taken changed: look again from the start
    }
    return false;
  }
};
thread_local CopyRow copyRow;

// The event the player changes: a working copy when one is to be had,
// else the event itself, whose cells are put back on leaving.
class WorkingEvent {
 public:
  // `copyable` false: the event runs on in cells a copy does not hold (a
  // SysEx): it is changed in place.
  WorkingEvent(host::Addr32 event, bool second, bool copyable = true) : event_(event), second_(second) {
    EventCellRef from(event);
    const host::Addr32 rows = copyRows.load(std::memory_order_acquire);
    // Take comes last, so a thread claims a row only when it would use it. The row works as a
    // stack: routing can play further events while this one is alive, and each gets the next
    // level. Row 2 at depth 3 uses copy 2 * 8 + 3 = 19.
    if (copyable && rows && copyRow.depth < kCopyLevels && copyRow.Take()) {
      at_ = rows + static_cast<uint32_t>(copyRow.row * kCopyLevels + copyRow.depth) * kWorkCopyBytes;
      ++copyRow.depth;
      copied_ = true;
      EventCellRef to(at_);
      to.Set(from.Word(), from.Data());
      if (second) to.Next(1).Set(from.Next(1).Word(), from.Next(1).Data());
      // The end cell stops code that looks past the event from reading an older copy's cells.
      to.Next(second ? 2 : 1).Set(0x7FFFFFFFu, 0);
      return;
    }
    at_ = event;
    word_ = from.Word();
    data_ = from.Data();
    if (second) length_ = from.Next(1).Word();
  }
  // A copy only gives its level back. In place, the first cell's word and data and the second
  // cell's word are restored; the second cell's data is not saved, so users of this class must
  // leave it alone.
  ~WorkingEvent() {
    if (copied_) {
      --copyRow.depth;
      return;
    }
    EventCellRef cell(event_);
    cell.SetWord(word_);
    cell.SetData(data_);
    if (second_) cell.Next(1).SetWord(length_);
  }
  // A duplicate would give the same level back twice or restore the cells twice.
  WorkingEvent(const WorkingEvent&) = delete;
  WorkingEvent& operator=(const WorkingEvent&) = delete;

  host::Addr32 Address() const { return at_; }

 private:
  host::Addr32 event_;
  host::Addr32 at_ = 0;
  bool second_;
  bool copied_ = false;
  uint32_t word_ = 0;
  uint16_t data_ = 0;
  uint32_t length_ = 0;
};

int TransposeKey(int key) {
  // Keys out of range move by whole octaves, so the note name stays: 130 becomes 14 % 12 + 116 =
  // 118, and -5 becomes 7.
  if (key > 127) return (key - 116) % 12 + 116;
  while (key < 0) key += 12;
  return key;
}

NodeParameters ParametersOf(const PlayNode* node) { return node ? node->parameters : NodeParameters{}; }
host::Addr32 LaunchOf(const PlayNode* node) { return node ? node->launch : 0; }

void RouteThrough(host::Addr32 event, host::Addr32 object, PlayNode* node) {
  // Routing can come back into the player, so the previous node is put back afterwards; the outer
  // event would otherwise go on under the inner one's node.
  PlayNode* saved = CurrentPlayNode();
  SetCurrentPlayNode(node);
  RouteToObject(event, object);
  SetCurrentPlayNode(saved);
}

void SendBankMessage(host::Addr32 event, host::Addr32 object, void* node) {
  RouteThrough(event, object, static_cast<PlayNode*>(node));
}

host::Addr32 ListEndOf(const PlayNode* node, host::Addr32 event) {
  if (node && node->listEnd) return node->listEnd;
  return TemplateSpan(event).end;
}

void PlayNote(host::Addr32 event, host::Addr32 object, PlayNode* node) {
  host::Addr32 listEnd = ListEndOf(node, event);
  const EventCellRef original(event);
  bool hasLength = event + 2 * kEventCellSize <= listEnd && IsContinuationWord(original.Next(1).Word());
  // A marked note is dropped before anything is monitored or routed.
  if (hasLength && static_cast<uint8_t>(original.Next(1).Word()) == kSkippedNoteMark) return;
  WorkingEvent working(event, hasLength);
  EventCellRef cell(working.Address());
  NodeParameters p = ParametersOf(node);
  uint8_t status = cell.Status();
  uint16_t data = cell.Data();
  int key = TransposeKey(Data1OfWord(data) + p.transpose);
  int velocity = Data2OfWord(data);
  // A note-on of velocity 0 is a note-off in MIDI and stays 0. A sounding note never falls below
  // 1, or scaling would turn it into a release: velocity 40 in mode 12 gives 16, an offset of -20
  // makes it -4, and 1 is played.
  if ((status & 0xF0) == 0x90 && velocity > 0)
    velocity = std::clamp(p.velocityOffset + Dynamics(velocity, p.dynamics), 1, 127);
  cell.SetData(static_cast<uint16_t>(key << 8 | (velocity & 0xFF)));
  WriteMonitorEntry(LaunchOf(node), status, static_cast<uint8_t>(key), static_cast<uint8_t>(velocity));
  if (hasLength) {
    uint32_t lengthWord = cell.Next(1).Word();
    // The original address is passed, not the copy's: legato looks at the cells that follow the
    // note, which a copy does not hold.
    int64_t length = GateTime(NoteLengthOfCell(lengthWord), event, p.gate, listEnd);
    if (node && p.clip) {
      // The node's end less its offset is the end in the node's own time. With end 7680, offset
      // 3840 and a note at 2560, 1280 units are left; a negative rest becomes 0 below.
      int64_t room = int64_t{node->end} - node->offset - PositionOfWord(cell.Word());
      length = std::min(length, room);
    }
    // The cell holds whole ticks: a length is cut to them, never rounded up
    // past a clip.
    length = std::clamp<int64_t>(length, 0, kMaxLength) & ~int64_t{0xFF};
    // The length is stored negated in bits 8 to 30, while the top bit and the low byte keep their
    // old values. A length of 0x1E00 negates to 0xFFFFE200 and is stored as 0x7FFFE200 plus the
    // kept bits.
    uint32_t negated = static_cast<uint32_t>(-static_cast<int32_t>(length));
    cell.Next(1).SetWord((lengthWord & 0x800000FFu) | (negated & 0x7FFFFF00u));
  }
  RouteThrough(working.Address(), object, node);
}

void PlayProgramWithBank(host::Addr32 original, host::Addr32 object, PlayNode* node) {
  WorkingEvent working(original, false);
  const host::Addr32 event = working.Address();
  EventCellRef cell(event);
  uint16_t data = cell.Data();
  // Data byte 1 holds the bank plus one, since 0 means no bank: data 0x0305 is bank 2, program 5.
  int bank = Data1OfWord(data) - 1;
  int program = Data2OfWord(data) & 0x7F;
  uint8_t channel = cell.Status() & 0x0F;
  SongPtr song = PlayingSong();
  int method = IsSong(song) ? SongHeaderRef(song).BankSelectMethod() : 0;
  bool instrument = object && (EnvObjectRef(object).Type() & 0x1F) == 0;
  InstrumentPartRef part(object);
  // An instrument on a sound card port uses method 3 whatever the song says, even when the song's
  // method is 0.
  if (instrument && IsSoundCardPort(part.Port())) method = 3;
  if (method != 0) {
    if (instrument) {
      uint8_t ch = part.Channel() >= 0 ? static_cast<uint8_t>(part.Channel() & 0x0F) : channel;
      TrackProgramInMixer(part.Port(), ch, program);
    }
    // The copy becomes controller 32 carrying the bank; ExpandBankSelect works from it and sends
    // through the callback, with the node as its context.
    cell.SetStatus(static_cast<uint8_t>(0xB0 | channel));
    cell.SetData(static_cast<uint16_t>(32 << 8 | bank));
    ExpandBankSelect(method, event, object, &SendBankMessage, node);
  } else {
    // Method 0 sends the plain MIDI pair: controller 0 with value 0, then controller 32 with the
    // bank.
    cell.SetStatus(static_cast<uint8_t>(0xB0 | channel));
    cell.SetData(0);
    RouteThrough(event, object, node);
    cell.SetData(static_cast<uint16_t>(32 << 8 | bank));
    RouteThrough(event, object, node);
  }
  // The program change goes last, because a MIDI bank select takes effect with the program change
  // that follows it. Status and data are both rewritten, as the cell still holds a bank message.
  cell.SetStatus(static_cast<uint8_t>(0xC0 | channel));
  cell.SetData(static_cast<uint16_t>(program));
  PlayAndMonitor(event, object, node);
}

void PlayTempo(host::Addr32 event, host::Addr32 listEnd) {
  if (Data1OfWord(EventCellRef(event).Data()) != kTempoData1) return;  // a score symbol
  // All three cells must lie inside the list before the second and third are read.
  if (event + 3 * kEventCellSize > listEnd || !IsTempoEventCell(event)) return;
  EventCellRef c(event);
  TempoEvent t;
  t.cell = event;
  t.position = PositionOfWord(c.Word());
  t.frameTime = static_cast<int32_t>(c.Next(1).Word() & 0x7FFFFFFFu);
  t.tempo = static_cast<int32_t>(c.Next(2).Word() & 0x7FFFFFFFu);
  SetCurrentTempoEvent(t);
  // Under a manual hold the event is still remembered as the current one, but the engine's tempo
  // and the time code anchor stay as they are.
  if (ManualTempoHold()) return;
  SetEngineTempo(t.tempo);
  SongPtr song = PlayingSong();
  if (IsSong(song) && SongHeaderRef(song).SyncMode() != 1)
    SetMtcAnchorValues((t.position + ExternalPositionStep()) & ~0xFF, t.frameTime & ~1, t.tempo);
}

void PlayMeta(host::Addr32 event, host::Addr32 object, PlayNode* node) {
  EventCellRef c(event);
  uint16_t data = c.Data();
  switch (Data1OfWord(data)) {
    case 49:
      SetMetaEngineByte(Data2OfWord(data));
      break;
    case 50:
      // 0xF3 is MIDI Song Select, with data byte 2 as the song number.
      SendWithStatus(event, object, 0xF3, Data2OfWord(data), 0);
      break;
    case 51:
      JumpToCycleEntry(event);
      break;
    case 52:
      StopFromEngine();
      break;
    default:
      RouteThrough(event, object, node);
      break;
  }
}

}  // namespace

void PrepareEventCopies() {
  // A second call does nothing. Check and store are separate steps, so this relies on a single
  // calling thread; the release store pairs with the acquire load in WorkingEvent.
  if (copyRows.load(std::memory_order_acquire)) return;
  copyRows.store(host::SpaceAlloc(kCopyRows * kCopyLevels * kWorkCopyBytes, true), std::memory_order_release);
}

// Scales the distance from 64, which every mode leaves at 64. Modes 1 to 5 compress, 6 changes
// nothing, 7 and up expand: velocity 100 gives 82 in mode 2, 98 in mode 5, 102 in mode 7, 118 in
// mode 10 and 136 in mode 12. Results may leave the MIDI range, so PlayNote clamps them after
// adding the offset.
int Dynamics(int v, int mode) {
  switch (mode) {
    case 0:
      return 64;
    case 1:
      return v / 4 + 48;
    case 2:
    case 3:
    case 4:
    case 5:
      return v - ((v - 64) >> (mode - 1));
    case 6:
      return v;
    case 7:
    case 8:
    case 9:
    case 10:
      return v + ((v - 64) >> (11 - mode));
    case 11:
      return 2 * v - v / 4 - 48;
    case 12:
      return 2 * v - 64;
    case 13:
      return 3 * v - 128;
    default:
      return 4 * v - 192;
  }
}

int32_t GateTime(int32_t length, host::Addr32 event, int mode, host::Addr32 listEnd) {
  // Worked in 64 bits so that four times a long length cannot overflow before the final clamp. A
  // length of 960 ticks becomes 480 in mode 2, 900 in mode 5, 1020 in mode 7 and 1440 in mode 10;
  // mode 0 gives 60 ticks whatever the length.
  int64_t L = length;
  int64_t r = L;
  switch (mode) {
    case 0:
      r = 15360;
      break;
    case 1:
      r = L / 4;
      break;
    case 2:
    case 3:
    case 4:
    case 5:
      r = L - (L >> (mode - 1));
      break;
    case 6:
      r = L;
      break;
    case 7:
    case 8:
    case 9:
    case 10:
      r = L + (L >> (11 - mode));
      break;
    case 11:
      r = 2 * L - L / 4;
      break;
    case 12:
      r = 2 * L;
      break;
    case 13:
      r = 3 * L;
      break;
    case 14:
      r = 4 * L;
      break;
    default: {
      // Legato: up to the next note-on of the same status.
      if (!event) break;
      EventCellRef note(event);
      uint8_t status = note.Status();
      int64_t position = PositionOfWord(note.Word());
      // About half the note's length, in whole ticks. Notes starting sooner, such as the rest of a
      // chord, do not end it: a 960-tick note ignores starts less than 480 ticks after its own.
      int64_t from = position + (L >> 9) * 256;
      host::Addr32 c = event + 2 * kEventCellSize;
      for (int i = 0; i < kLegatoCells && c + kEventCellSize <= listEnd; ++i, c += kEventCellSize) {
        EventCellRef cell(c);
        uint32_t word = cell.Word();
        // Skipped cells still count toward the 38, so the search stays bounded on the timer
        // thread.
        if (IsContinuationWord(word)) continue;
        if (IsEndWord(word)) break;
        if (cell.Status() != status || Data2OfWord(cell.Data()) == 0) continue;
        int64_t at = PositionOfWord(word);
        if (at < from) continue;
        // The note ends two ticks before the next one: a start 1920 ticks later gives 1918. A gap
        // beyond the limit keeps the written length, and the search ends either way.
        int64_t d = at - position - 512;
        if (d <= kLegatoLimit) r = d;
        break;
      }
      break;
    }
  }
  return static_cast<int32_t>(std::clamp<int64_t>(r, INT32_MIN, kMaxLength));
}

void PlayAndMonitor(host::Addr32 event, host::Addr32 object, PlayNode* node) {
  const host::Addr32 listEnd = ListEndOf(node, event);
  // An event with further cells must be routed from its own address, or whoever reads on from it
  // would meet the copy's end cell instead.
  const bool runsOn = event + 2 * kEventCellSize <= listEnd && IsContinuationWord(EventCellRef(event).Next(1).Word());
  WorkingEvent working(event, false, !runsOn);
  EventCellRef c(working.Address());
  uint16_t data = c.Data();
  WriteMonitorEntry(LaunchOf(node), c.Status(), Data1OfWord(data), static_cast<uint8_t>(data & 0x7F));
  // Stored data bytes can carry a top bit, which MIDI does not allow in a data byte.
  c.SetData(data & 0x7F7F);
  RouteThrough(working.Address(), object, node);
}

host::Addr32 PlayEvent(host::Addr32 event, host::Addr32 object, PlayNode* node, int32_t limit) {
  if (!event) return event;
  // Each event starts with a full budget, except while the input ring is drained, when the running
  // one is kept.
  if (!InputRingDraining()) SetRoutingBudget(kRoutingBudget);
  EventCellRef c(event);
  uint32_t word = c.Word();
  uint8_t status = c.Status();
  host::Addr32 listEnd = ListEndOf(node, event);
  // A continuation cell has no status of its own, so it is routed as it is, without parameters or
  // a monitor entry.
  if (IsContinuationWord(word)) {
    RouteThrough(event, object, node);
    return event;
  }
  switch (status >> 4) {
    case 0x0:
      break;
    case 0x1:
      CycleEvent(event, listEnd);
      break;
    case 0x2:
      // All four cells of the launch must be inside the list, and data byte 2 must be 0, before a
      // child node is opened.
      if (status == kStatusLaunch && Data2OfWord(c.Data()) == 0 && event + 4 * kEventCellSize <= listEnd)
        OpenLaunchNode(event, node, limit);
      break;
    case 0x3:
    case 0x4:
    case 0x5:
      break;
    case 0x6:
      PlayTempo(event, listEnd);
      break;
    case 0x7:
      PlayMeta(event, object, node);
      break;
    case 0x8:
    case 0x9:
      PlayNote(event, object, node);
      break;
    case 0xC:
      if (Data1OfWord(c.Data()) > 0) {
        PlayProgramWithBank(event, object, node);
        break;
      }
      PlayAndMonitor(event, object, node);
      break;
    default:
      PlayAndMonitor(event, object, node);
      break;
  }
  return event;
}

void CycleEvent(host::Addr32 event, host::Addr32 listEnd) {
  EventCellRef c(event);
  if (c.Status() != 0x10 || !(c.Data() & 0x8000) || event + 2 * kEventCellSize > listEnd) return;
  uint32_t second = c.Next(1).Word();
  if (!IsContinuationWord(second)) return;
  // The target is stored negated: 0xFFFF0000 is -65536, so the jump goes to 65536, tick 256.
  int32_t target = static_cast<int32_t>(-static_cast<int64_t>(static_cast<int32_t>(second))) & ~0xFF;
  SongPtr song = PlayingSong();
  if (!IsSong(song)) return;
  SongHeaderRef h(song);
  // Events with upper data byte 0x81 jump only while cycle jumps are enabled and the sync mode is
  // 0; others skip this test.
  if (((c.Data() >> 8) & 0xFF) == 0x81 && !(CycleJumpEnabled() && h.SyncMode() == 0)) return;
  // In this mode the jump is not made here: the target is left pending before the records are
  // posted, playing stops, and the position moves on by 36 ticks (9216 units).
  if (h.SyncMode() == 8) {
    if (!(h.TransportFlags() & 0x04)) return;
    SetPendingCycleTarget(target);
    h.SetPlaying(0);
    PostEngineRecord(-1, 0, 0, 0, 0);
    PostEngineRecord(-5, 0, 0, 0, 0);
    h.SetPosition(h.Position() + 9216);
    return;
  }
  // Read before EngineLocate moves the position; the place left behind becomes the right locator
  // shown.
  int32_t previous = h.Position();
  EngineLocate(song, target);
  h.EngineFlagsAtomic().fetch_or(0x02, std::memory_order_acq_rel);
  SongBlockRef(song).Display().SetRightLocator(previous);
}

void JumpToCycleEntry(host::Addr32 event) {
  SongPtr song = PlayingSong();
  if (!IsSong(song)) return;
  // Data byte 1 holds the meta kind (51); the entry is data byte 2.
  int n = Data2OfWord(EventCellRef(event).Data()) & 0x7F;
  host::Addr32 events = SongListEvents(song, kCycleList, 4);
  if (!events) return;
  CellSpan span = ListSpanIn(song, events);
  host::Addr32 e = SkipContinuations(span, events);
  // Counts from zero: 0 takes the first entry. A number past the last entry reaches the list end,
  // and nothing moves.
  for (int i = 0; i < n && !IsListEnd(span, e); ++i) e = NextEvent(span, e);
  if (IsListEnd(span, e)) return;
  EngineLocate(song, PositionOfWord(EventCellRef(e).Word()));
  // Flag 4 only requests the new locators, as the position has just been set above.
  SetCycleFromRegion(e, 4, span.end);
}

void SetCycleFromRegion(host::Addr32 event, int flags, host::Addr32 listEnd) {
  SongPtr song = PlayingSong();
  if (!IsSong(song) || EventCellRef(event).Status() != 0x12) return;
  SongHeaderRef h(song);
  SongHeaderRef display = SongBlockRef(song).Display();
  int32_t left = PositionOfWord(EventCellRef(event).Word());
  int64_t length = -1;
  if (event + 2 * kEventCellSize <= listEnd) {
    int32_t second = static_cast<int32_t>(EventCellRef(event).Next(1).Word());
    // The length is stored negated too, and anything under 512 units counts as none: -7680 gives
    // 7680, while -256 falls through to the search below.
    if (second < -511) length = -int64_t{second};
  }
  if (length < 0) {
    host::Addr32 next = event + kEventCellSize;
    while (next + kEventCellSize <= listEnd && IsContinuationWord(EventCellRef(next).Word())) next += kEventCellSize;
    uint32_t word = next + kEventCellSize <= listEnd ? EventCellRef(next).Word() : 0x7FFFFFFFu;
    // Without a length the region runs to the next event, or to the song's end when it is the
    // last: left 7680 with the next event at 15360 gives 7680.
    int64_t to = IsEndWord(word) ? h.End() : PositionOfWord(word);
    length = to - left;
  }
  int64_t right = (int64_t{left} + std::max<int64_t>(length, 0)) & ~int64_t{0xFF};
  display.SetLeftLocator(left);
  display.SetRightLocator(static_cast<int32_t>(std::min<int64_t>(right, kMaxLength)));
  if (flags & 4) {
    RequestLocatorApply();
    return;
  }
  // Without flag 4 the locators are applied at once, and the position moves to the left one unless
  // flag 2 forbids it.
  ApplyLocatorsNow(song, flags);
  if (!(flags & 2)) EngineLocate(song, left);
}

void StopFromEngine() {
  SongPtr song = PlayingSong();
  // The notice, the time code reset and the two records go out even when no song is playing.
  RequestEngineStopNotice();
  // Internal sync (the sync lock keeps the mode) and no time code.
  if (IsSong(song)) TakeSyncMode(song, kSyncInternal);
  ClearTimeCodeState();
  if (IsSong(song)) SongHeaderRef(song).SetPlaying(0);
  PostEngineRecord(-1, 0, 0, 0, 0);
  PostEngineRecord(-5, 0, 0, 0, 0);
}

namespace {

// The input node set up for one event: the record track's parameters the
// recording side keeps for thru (`ThruParameters`, when they hold a
// parameter record: bit 7 of its dynamics byte is always set in one), the
// event's list end, the object number; no offset, never due.  The
// parameters change only while the engine is kept out of the song.
PlayNode* PrepareInputNode(host::Addr32 event, int32_t objectNumber) {
  PlayNode* node = InputNode();
  NodeParameters p;
  const uint8_t* thru = ThruParameters();
  // Without a parameter record the node gets neutral parameters, replacing those of the event
  // before. Offset and transpose are signed bytes, so 0xFB is -5.
  if (thru[3] & 0x80) {
    p.velocityOffset = static_cast<int8_t>(thru[0]);
    p.transpose = static_cast<int8_t>(thru[1]);
    p.gate = static_cast<uint8_t>(std::min(thru[2] & 0x0F, 15));
    p.dynamics = static_cast<uint8_t>(std::min(thru[3] & 0x0F, 14));
  }
  node->parameters = p;
  node->listEnd = TemplateSpan(event).end;
  node->objectNumber = static_cast<int16_t>(objectNumber & 0x7FFC);
  node->offset = 0;
  node->end = kFinishedNodeTime;
  return node;
}

}  // namespace

void PlayEventThroughNode(host::Addr32 event, int32_t object, uint32_t) {
  SongPtr song = PlayingSong();
  if (!IsSong(song) || !event || !host::InSpace(event, kEventCellSize)) return;
  PlayNode* node = PrepareInputNode(event, object);
  // The event time is set before playing, cut down to a whole tick.
  SetEventTime(static_cast<uint32_t>(SongHeaderRef(song).Position()) & ~0xFFu);
  PlayEvent(event, GetSongEnvObject(song, object), node, INT32_MAX);
  // The input node is shared and this end belongs to one event only; at 0, ListEndOf works the end
  // out from the event's address.
  node->listEnd = 0;
}

void PlayThroughInputNode(host::Addr32 event, host::Addr32 object, int32_t objectNumber, uint32_t time,
                          bool singleCellSysEx) {
  SongPtr song = PlayingSong();
  if (!IsSong(song) || !object || !event || !host::InSpace(event, kEventCellSize)) return;
  // The modes must be set before PlayEvent routes anything. Nothing returns between here and the
  // end, so each Enter meets its Leave, in reverse order.
  if (singleCellSysEx) EnterSingleCellSysEx();
  // The input is played as it comes in: nothing of it was sent ahead.
  EnterPlayedAtOnce();
  SetEventTime(time);
  PlayNode* node = PrepareInputNode(event, objectNumber);
  PlayEvent(event, object, node, INT32_MAX);
  node->listEnd = 0;
  LeavePlayedAtOnce();
  if (singleCellSysEx) LeaveSingleCellSysEx();
}

}  // namespace orvandel
