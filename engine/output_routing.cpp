/*
 * Carries an event cell from the engine to its destination by calling the handler for the
 * destination object's type. The usual way out is RouteToObject, InstrumentHandler, ToObjectPort,
 * the all-ports object, PortHandler, PortOut and SendToOnePort, where the cell becomes a MIDI
 * message; CableOut fans an event out to several objects instead. Handlers share the routing
 * budget and edit the cell in place, so whatever one changes must be put back before it returns.
 * StartOutputRouting has to run first: without the all-ports object, events sent by way of it are
 * dropped.
 */
#include "engine/output_routing.h"

#include <algorithm>
#include <atomic>
#include <cstdint>

#include "engine/engine_commands.h"
#include "engine/external_sync.h"
#include "engine/input_ring.h"
#include "engine/midi_ports.h"
#include "engine/mixer_tracking.h"
#include "engine/play_nodes.h"
#include "engine/playback_neighbours.h"
#include "engine/sequencer_input.h"
#include "engine/sysex_output.h"
#include "host/kernel/arith.h"
#include "host/mem/bytes.h"
#include "host/mem/global_heap.h"
#include "host/mm/midi_out.h"
#include "media/wave/wave_player_interface.h"
#include "song/environment_object.h"
#include "song/event_cell.h"
#include "song/event_cells.h"
#include "song/sequences.h"
#include "song/song_block.h"
#include "song/song_header.h"

namespace orvandel {
namespace {

constexpr uint8_t kFlagNoPortOutput = 0x20;
constexpr uint32_t kAllPortsObjectBytes = 68;
constexpr int32_t kMaxSamplePlayerMs = 300;
constexpr int32_t kStartLatencyTicks = 100;

// Not atomic, unlike the values below that other threads read or set.
int16_t routingBudget = kRoutingBudget;
host::Addr32 allPorts = 0;    // the all-ports object
host::Addr32 systemCell = 0;  // the cell of system and reset messages (two cells)
std::atomic<uint32_t> lastWord{0};
std::atomic<uint16_t> lastData{0};
int singleCell = 0;
int playedAtOnce = 0;
std::atomic<int32_t> latencyTicks{kStartLatencyTicks};
std::atomic<uint8_t> samplePlayerChanges{0};
std::atomic<bool> resetSendsMixerReset{false};
std::atomic<bool> mixerResetRequested{false};
std::atomic<host::Addr32> editedControllerRow{0};

// The entry with status 0 ends the table, hence one more than kResetMessages. In the pitch bend
// entry 0x00 is the low and 0x40 the high seven bits: 64 * 128 = 8192, the centre.
constexpr ResetMessage kResetTable[kResetMessages + 1] = {
    {0xB0, 0x7B, 0x00}, {0xB0, 0x79, 0x00}, {0xB0, 0x40, 0x00}, {0xB0, 0x04, 0x00}, {0xB0, 0x02, 0x00},
    {0xB0, 0x01, 0x00}, {0xD0, 0x00, 0x00}, {0xE0, 0x00, 0x40}, {0x00, 0x00, 0x00}};

void DropEvent(host::Addr32, host::Addr32) {}

// Types without a case get DropEvent rather than null, so callers can call a table entry without
// testing it. SetObjectHandler keeps this true by putting the default in place of null.
ObjectHandler DefaultHandler(int type) {
  switch (type) {
    case 0:
      return &InstrumentHandler;
    case 1:
      return &PortHandler;
    case 9:
      return &ClickHandler;
    case 13:
      return &PhysicalInputHandler;
    case 14:
      return &SequencerInputObjectHandler;
    case 21:
      return &SamplePlayerHandler;
    default:
      return &DropEvent;
  }
}

struct HandlerTable {
  std::atomic<ObjectHandler> entries[32];
  HandlerTable() {
    for (int i = 0; i < 32; ++i) entries[i].store(DefaultHandler(i), std::memory_order_relaxed);
  }
};
// Built on the first call, so a handler can be installed before StartOutputRouting has run.
HandlerTable& Handlers() {
  static HandlerTable table;
  return table;
}

// Whether the object can be read as far as `bytes` (inside the playing
// song, or the all-ports object).
bool Readable(host::Addr32 object, uint32_t bytes) {
  if (!object) return false;
  // The all-ports object has its own memory outside the song block, so it is checked against its
  // own size.
  if (object == allPorts) return bytes <= kAllPortsObjectBytes;
  SongPtr song = PlayingSong();
  return IsSong(song) && InSongBlock(song, object, bytes);
}

// Decrements before testing, so a budget of 400 passes 399 deliveries and drops the 400th.
bool Deliver() { return --routingBudget > 0; }

void RecordLastSent(host::Addr32 event) {
  EventCellRef c(event);
  lastWord.store(c.Word(), std::memory_order_relaxed);
  lastData.store(c.Data(), std::memory_order_relaxed);
}

// Gives the address at which SysEx reading has to stop. The end of the current node's list serves
// when it lies above the event; otherwise the event is measured by its template span.
host::Addr32 ListEndFor(host::Addr32 event) {
  PlayNode* node = CurrentPlayNode();
  if (node && node->listEnd > event) return node->listEnd;
  return TemplateSpan(event).end;
}

void SendToOnePort(host::Addr32 event, int32_t port) {
  host::HMIDIOUT handle = MidiOutputHandle(port);
  if (!handle) return;
  EventCellRef c(event);
  uint32_t word = c.Word();
  // A continuation cell holds message data instead of a status, so this test has to come before
  // the status is looked at.
  if (IsContinuationWord(word)) {
    SendSysExCells(handle, event, ListEndFor(event), singleCell > 0);
    return;
  }
  uint8_t status = c.Status();
  uint16_t data = c.Data();
  uint32_t d1 = Data1OfWord(data);
  uint32_t d2 = data & 0x7F;
  if (status < 0x80) {
    // Below 0x80 just one form is sent: status 0x70..0x7F with first data byte 0x2F puts the low
    // data byte out raw. Other such cells send nothing.
    if (status >= 0x70 && d1 == 0x2F) {
      SendRawByte(handle, static_cast<uint8_t>(data & 0xFF));
      RecordLastSent(event);
    }
    return;
  }
  if (status < 0xF0) {
    uint32_t kind = status & 0xF0;
    // Packs status, first and second data byte from the low byte up: status 0x90 with data 0x3C64
    // becomes 0x643C90. Program change and channel pressure keep their value in the low data byte,
    // so it moves into the first position: 0xC1 with 0x0005 becomes 0x05C1.
    uint32_t message = (kind == 0xC0 || kind == 0xD0) ? (status | d2 << 8) : (status | d1 << 8 | d2 << 16);
    host::midiOutShortMsg(handle, message);
    RecordLastSent(event);
    // The release is scheduled with the port number in place of an object, which PortHandler
    // accepts. A note-on with velocity 0 is itself a release and schedules nothing.
    if (kind == 0x90 && d2 > 0) ScheduleNoteOff(event, port, &PortHandler);
    TrackSentMessage(port, event);
    return;
  }
  switch (status) {
    case 0xF0:
      RecordLastSent(event);
      SendSysExCells(handle, event, ListEndFor(event), singleCell > 0);
      break;
    case 0xF2:
      host::midiOutShortMsg(handle, status | d1 << 8 | d2 << 16);
      break;
    case 0xF1:
    case 0xF3:
      host::midiOutShortMsg(handle, status | d1 << 8);
      break;
    default:
      host::midiOutShortMsg(handle, status);
      break;
  }
}

void RouteThroughAllPorts(host::Addr32 event, int32_t port) {
  if (!allPorts) return;
  // The port byte is the argument: PortHandler reads it back from the object, so it must be set
  // before routing. Going through RouteToObject spends budget and respects a replaced type 1
  // handler. Back at 0, the object stands for every port again.
  EnvObjectRef(allPorts).SetPort(static_cast<uint8_t>(port));
  RouteToObject(event, allPorts);
  EnvObjectRef(allPorts).SetPort(0);
}

// Notes and polyphonic pressure through an instrument: the key and
// velocity ranges, the velocity offset and the transpose.  False when the
// event is dropped.
bool ApplyInstrumentToNote(EventCellRef cell, InstrumentPartRef part) {
  uint16_t data = cell.Data();
  int key = Data1OfWord(data);
  int velocity = Data2OfWord(data);
  if (key < part.KeyLow() || key > part.KeyHigh()) return false;
  // Velocity limits and offset apply to note-ons with a velocity above 0. Releases and polyphonic
  // pressure are tested by key alone, so a release is not lost because of its velocity.
  if ((cell.Status() & 0xF0) == 0x90 && velocity > 0) {
    if (velocity < part.VelocityLow() || velocity > part.VelocityHigh()) return false;
    // The lower bound is 1 because velocity 0 would turn the note-on into a release: velocity 5
    // with offset -20 plays at 1.
    velocity = std::clamp(velocity + static_cast<int8_t>(part.Parameter(0)), 1, 127);
  }
  int k = key + static_cast<int8_t>(part.Parameter(1));
  // Keys out of range move by whole octaves and keep their pitch class. 120 transposed by 12 gives
  // 132, then 16 % 12 + 116 = 120; a key of -3 becomes 9.
  if (k > 127) k = (k - 116) % 12 + 116;
  while (k < 0) k += 12;
  // Bit 15 of the data word is not part of the key and is carried over unchanged.
  cell.SetData(static_cast<uint16_t>((data & 0x8000) | k << 8 | (velocity & 0xFF)));
  return true;
}

// Mirrors a controller into the instrument's mixer fields and collects what changed: bit 0x200 for
// bank select (controllers 0 and 32), otherwise the bit of the row. The loop doesn't stop at the
// first match, so several rows assigned to one controller are all updated.
void TrackInstrumentController(InstrumentPartRef part, uint8_t number, uint8_t value) {
  uint16_t flags = 0;
  if (number == 0 || number == 32) {
    if (number == 0) part.SetLastController0(value);
    else part.SetLastController32(value);
    flags |= 0x200;
  }
  SongPtr song = PlayingSong();
  for (uint32_t row = 0; row < kInstrumentControllerRowCount; ++row) {
    if (!IsSong(song) || SongHeaderRef(song).MixerController(row) != number) continue;
    // Rows hold the value in their high byte, so 64 is stored as 0x4000.
    uint16_t v = static_cast<uint16_t>(value << 8);
    // The row the user is editing is flagged even when the value stays, so
    // the field shows what plays rather than what the user set.
    host::Addr32 field = part.ControllerRowAddress(row);
    bool edited = editedControllerRow.load(std::memory_order_acquire) == field;
    if (part.ControllerRow(row) != v || edited) {
      part.SetControllerRow(row, v);
      flags = static_cast<uint16_t>(flags | 1u << row);
    }
  }
  part.OrChangeFlags(flags);
}

}  // namespace

void SetEditedControllerRow(host::Addr32 field) { editedControllerRow.store(field, std::memory_order_release); }
host::Addr32 EditedControllerRow() { return editedControllerRow.load(std::memory_order_acquire); }

void SetRoutingBudget(int16_t b) { routingBudget = b; }
void RaiseRoutingBudget(int16_t atLeast) { routingBudget = std::max(routingBudget, atLeast); }
int16_t RoutingBudget() { return routingBudget; }

void StartOutputRouting() {
  if (!allPorts) {
    // One zeroed block holds the object and, behind it, the cells used for system messages. It is
    // kept across later starts; after a failed allocation both addresses stay 0 and the next start
    // tries again.
    allPorts = host::GlobalAlloc(host::GPTR, kAllPortsObjectBytes + 3 * kEventCellSize);
    systemCell = allPorts ? allPorts + kAllPortsObjectBytes : 0;
  }
  if (allPorts) {
    EnvObjectRef o(allPorts);
    o.SetSize(static_cast<uint16_t>(kAllPortsObjectBytes));
    o.SetType(1);
    // Fixed size equal to total size leaves no room for cables, and type 1 leads to PortHandler by
    // default.
    o.SetFixedSize(static_cast<int16_t>(kAllPortsObjectBytes));
    o.SetPort(0);
  }
  routingBudget = kRoutingBudget;
  singleCell = 0;
  playedAtOnce = 0;
  latencyTicks.store(kStartLatencyTicks, std::memory_order_relaxed);
}

void RouteToObject(host::Addr32 event, host::Addr32 object) {
  if (!Deliver()) return;
  if (!event || !Readable(object, kObjectTypePart)) return;
  // The mask keeps the index within the 32 entries whatever type the object carries.
  ObjectHandler h = Handlers().entries[EnvObjectRef(object).Type() & 0x1F].load(std::memory_order_acquire);
  h(event, object);
}

void CableOut(host::Addr32 event, host::Addr32 object) {
  if (!Deliver()) return;
  SongPtr song = PlayingSong();
  if (!IsSong(song) || !Readable(object, kObjectTypePart)) return;
  EnvObjectRef o(object);
  uint32_t size = o.Size();
  int32_t fixed = o.FixedSize();
  // The whole object is checked up to its stated size before a cable is read, since both sizes
  // come from song data.
  if (fixed < static_cast<int32_t>(kObjectTypePart) || !Readable(object, size)) return;
  // Cables fill the space between the fixed part and the end of the object. A remainder shorter
  // than one cable is not read.
  for (uint32_t at = static_cast<uint32_t>(fixed); at + kCableBytes <= size; at += kCableBytes) {
    int16_t number = EnvCableRef(object + at).Destination();
    // Destinations are non-negative multiples of 4; other values are passed over and the remaining
    // cables still get the event.
    if (number < 0 || (number & 3)) continue;
    host::Addr32 destination = GetSongItem(song, kEnvObjectList, number);
    if (!destination || !InSongBlock(song, destination, kObjectTypePart)) continue;
    ObjectHandler h = Handlers().entries[EnvObjectRef(destination).Type() & 0x1F].load(std::memory_order_acquire);
    h(event, destination);
  }
}

void ToObjectPort(host::Addr32 event, host::Addr32 object) {
  if (!Readable(object, EnvObjectRef::kBytesThroughPort)) return;
  if (EnvObjectRef(object).ObjectFlags() & kFlagNoPortOutput) return;
  RouteThroughAllPorts(event, EnvObjectRef(object).Port() & 0x7F);
}

void PortOut(host::Addr32 event, int32_t port) {
  int count = MidiOutputRecordCount();
  // Port numbers start at 1 here, so `port == count` is the last record and a higher number is
  // dropped.
  if (!event || port < 0 || count == 0 || port > count) return;
  if (port > 0) {
    SendToOnePort(event, port);
    return;
  }
  EventCellRef c(event);
  bool realtime = !IsContinuationWord(c.Word()) && c.Status() >= 0xF8;
  // Avoids doubles on multi-port interfaces. Once an "all" port has been sent to, the member ports
  // directly after it are skipped, as are further members once one has had a realtime byte. With
  // records all+member, member, member, plain, the event goes to ports 1 and 4. `skip` is worked
  // out anew after each port sent to.
  bool skip = false;
  for (int p = 1; p <= count; ++p) {
    const MidiOutPort* record = MidiOutputRecord(p - 1);
    uint32_t flags = record ? record->interfaceFlags : 0;
    bool member = (flags & kInterfaceMember) != 0;
    if (skip && member) continue;
    SendToOnePort(event, p);
    skip = (flags & kInterfaceAllPort) != 0 || (member && realtime);
  }
}

// Applies the instrument's ranges, transpose and channel to the cell, sends it to the object's
// port and restores the cell. SysEx cells and system messages skip the changes and go to the port
// as they are.
void InstrumentHandler(host::Addr32 event, host::Addr32 object) {
  if (!Readable(object, EnvObjectRef::kBytesThroughPort)) return;
  EventCellRef cell(event);
  uint32_t word = cell.Word();
  uint16_t data = cell.Data();
  uint8_t status = cell.Status();
  EnvObjectRef o(object);
  InstrumentPartRef part(object);
  if (!IsContinuationWord(word) && status >= 0x80 && status < 0xF0) {
    // An instrument whose fixed part holds the mixer fields.
    constexpr uint32_t kMixerBytes = InstrumentPartRef::kBytesThroughChangeFlags;
    // Both tests are needed: the first that the object has mixer fields at all, the second that
    // they lie in readable memory. Without them the event still plays but nothing is tracked.
    bool mixer = o.FixedSize() >= static_cast<int32_t>(kMixerBytes) && Readable(object, kMixerBytes);
    uint8_t kind = status & 0xF0;
    if (mixer) {
      part.SetLastStatus(status);
      part.OrChangeFlags(0x800);
    }
    // Covers note-off, note-on and polyphonic pressure, the kinds whose first data byte is a key.
    if (kind <= 0xA0) {
      if (!Readable(object, InstrumentPartRef::kBytesThroughVelocityHigh) || !ApplyInstrumentToNote(cell, part)) {
        cell.SetData(data);
        return;
      }
    } else if (kind == 0xB0 && mixer) {
      TrackInstrumentController(part, Data1OfWord(data), data & 0x7F);
    } else if (kind == 0xC0 && mixer) {
      // Replaces the low seven bits and keeps whatever the field holds above them.
      part.SetProgram(static_cast<uint16_t>((part.Program() & ~0x7F) | (data & 0x7F)));
      part.OrChangeFlags(0x100);
    }
    // A negative channel means the instrument sets none, and the event keeps its own.
    if (part.Channel() >= 0) cell.SetStatus(static_cast<uint8_t>(kind | (part.Channel() & 0x0F)));
  }
  ToObjectPort(event, object);
  // The cell has to read as before, because CableOut passes the same cell to the next cable's
  // destination.
  cell.SetWord(word);
  cell.SetData(data);
}

void ClickHandler(host::Addr32 event, host::Addr32 object) { ToObjectPort(event, object); }

void PortHandler(host::Addr32 event, host::Addr32 objectOrPort) {
  // Values below 255 are taken as port numbers, which is how scheduled note-offs arrive; anything
  // higher is the address of an object holding its port.
  if (objectOrPort < 255) {
    PortOut(event, static_cast<int32_t>(objectOrPort));
    return;
  }
  if (!Readable(objectOrPort, EnvObjectRef::kBytesThroughPort)) return;
  PortOut(event, EnvObjectRef(objectOrPort).Port());
}


void SequencerInputObjectHandler(host::Addr32 event, host::Addr32 object) { SequencerInputHandler(event, object); }

void SamplePlayerHandler(host::Addr32 event, host::Addr32 object) {
  EventCellRef cell(event);
  uint32_t word = cell.Word();
  uint8_t status = cell.Status();
  if (IsContinuationWord(word) || status < 0x80 || status >= 0xF0) return;
  SongPtr song = PlayingSong();
  // Stays 0 for events played at once and while a command is playing, or when no song is there to
  // give a tempo.
  int32_t ms = 0;
  if (!CommandPlaying() && playedAtOnce == 0 && IsSong(song)) {
    // The event comes the player's latency ahead of its time; the player
    // gets what remains of it.  An event handed over late (due at the start
    // of play or of a cycle, before it could be sent that far ahead) has
    // less left, and still sounds at its time.
    SongHeaderRef h(song);
    // The lower bound of 1 keeps the division below from dividing by zero.
    int64_t tempo = std::max<int32_t>(h.Tempo(), 1);
    // Times here count 256 units to a tick with the low byte cleared, so the latency in ticks is
    // scaled by 256 before it is added.
    int64_t due = int64_t{EventTime() & ~0xFFu} + 256 * int64_t{latencyTicks.load(std::memory_order_relaxed)};
    int64_t left = due - h.TransportPosition();
    // Ticks become milliseconds as ticks * 625000 / tempo; doubling, adding 1 and halving rounds
    // to the nearest. At tempo 1250000 with 100 ticks left, `left` is 25600, the quotient is 100
    // and (100 + 1) / 2 gives 50 ms. SamplePlayerLatencyTicks does the reverse.
    int64_t leftMs = left <= 0 ? 0 : (2 * left * 625'000 / (256 * tempo) + 1) / 2;
    // A late event gets 1 ms rather than 0, which is the value used for events played at once.
    ms = static_cast<int32_t>(std::clamp<int64_t>(leftMs, 1, kMaxSamplePlayerMs));
  }
  uint16_t data = cell.Data();
  int key = Data1OfWord(data);
  int velocity = data & 0x7F;
  WavePlayerMidiIn(status, key, velocity, ms);
  uint8_t kind = status & 0xF0;
  if (kind == 0xB0 && key == 7) samplePlayerChanges.fetch_or(0x01, std::memory_order_relaxed);
  if (kind == 0xB0 && key == 10) samplePlayerChanges.fetch_or(0x02, std::memory_order_relaxed);
  // The note's length sits in the cell after it, so two cells must be addressable before that one
  // is read.
  if (kind == 0x90 && velocity > 0 && host::InSpace(event, 2 * kEventCellSize)) {
    uint32_t lengthWord = cell.Next(1).Word();
    if (IsContinuationWord(lengthWord)) {
      // Summed in 64 bits and capped at 0x7FFFFFFF, so a long note near the end of the range can't
      // wrap to an early time.
      int64_t at = int64_t{EventTime() & ~0xFFu} + NoteLengthOfCell(lengthWord);
      ScheduleCallbackCell(&SamplePlayerHandler, static_cast<uint32_t>(std::min<int64_t>(at, 0x7FFFFFFF)),
                           (word & 0x7FFFFF00u) | status, static_cast<uint16_t>(key << 8), object, kNoteOffFlags);
    }
  }
}

ObjectHandler SetObjectHandler(int type, ObjectHandler handler) {
  int t = type & 0x1F;
  ObjectHandler next = handler ? handler : DefaultHandler(t);
  return Handlers().entries[t].exchange(next, std::memory_order_acq_rel);
}

void SendToPort(host::Addr32 event, int32_t port) {
  // Raises the budget without lowering a larger one, so an event started from outside still gets
  // through when earlier routing has used the budget up.
  RaiseRoutingBudget(10);
  if (!event) return;
  RouteThroughAllPorts(event, port & 0x7F);
}

void SendSystemMessage(int status, int data1, int data2) {
  if (!systemCell) return;
  EventCellRef c(systemCell);
  c.Set(static_cast<uint8_t>(status), static_cast<uint16_t>((data1 & 0x7F) << 8 | (data2 & 0xFF)));
  // The second cell ends the one-event list, so a reader that runs on past the message stops
  // there.
  c.Next(1).Set(kFirstFinishedTime, 0);
  PortOut(systemCell, 0);
}

void SendRealtime(int status) {
  SongPtr song = PlayingSong();
  // The sync setting belongs to the song; with no song playing the message is sent regardless.
  if (IsSong(song) && !SendsSyncMessages(song)) return;
  SendSystemMessage(status, 0, 0);
}

void SendWithStatus(host::Addr32 event, host::Addr32 object, int status, int data1, int data2) {
  if (!event) return;
  EventCellRef c(event);
  uint8_t savedStatus = c.Status();
  uint16_t savedData = c.Data();
  c.SetStatus(static_cast<uint8_t>(status));
  c.SetData(static_cast<uint16_t>((data1 & 0x7F) << 8 | (data2 & 0xFF)));
  // The cell carries the substituted message just for the length of this call, so handlers must
  // not count on finding it there later.
  RouteToObject(event, object);
  c.SetStatus(savedStatus);
  c.SetData(savedData);
}

SentEvent LastSentEvent() {
  return {lastWord.load(std::memory_order_relaxed), lastData.load(std::memory_order_relaxed)};
}

// A depth rather than a flag, so nested users don't switch the mode off for each other. Each enter
// needs its leave; a surplus leave at 0 does nothing.
void EnterSingleCellSysEx() { ++singleCell; }
int SingleCellSysExDepth() { return singleCell; }
void LeaveSingleCellSysEx() {
  if (singleCell > 0) --singleCell;
}

void EnterPlayedAtOnce() { ++playedAtOnce; }
void LeavePlayedAtOnce() {
  if (playedAtOnce > 0) --playedAtOnce;
}

int32_t SamplePlayerLatencyTicks(SongPtr song, bool ask) {
  if (ask && IsSong(song)) {
    int32_t ms = GetWavePlayerDelay();
    // A delay of 0 or less keeps the latency last stored. Larger ones are capped at 300 ms, the
    // same limit SamplePlayerHandler puts on the time it passes on.
    if (ms > 0) {
      ms = std::min(ms, kMaxSamplePlayerMs);
      int32_t tempo = SongHeaderRef(song).Tempo();
      // Works on doubled milliseconds to round to the nearest tick: 50 ms at tempo 1250000 gives
      // MulDiv(100, 1250000, 625000) = 200, and (200 + 1) / 2 = 100 ticks.
      latencyTicks.store((host::MulDiv(2 * ms, tempo, 625'000) + 1) / 2, std::memory_order_relaxed);
    }
  }
  return latencyTicks.load(std::memory_order_relaxed);
}

// Reads and clears in one step, so a change flagged by the timer thread in between is kept for the
// next call.
uint8_t TakeSamplePlayerMixerChanges() { return samplePlayerChanges.exchange(0, std::memory_order_acq_rel); }

const ResetMessage* ResetTable() { return kResetTable; }

namespace {

void SendToEveryChannel(uint8_t status, uint8_t data1, uint8_t data2) {
  if (!systemCell) return;
  EventCellRef c(systemCell);
  c.Next(1).Set(kFirstFinishedTime, 0);
  for (int channel = 0; channel < 16; ++channel) {
    // The status's own channel is replaced, so 0xB5 goes out as 0xB0 to 0xBF. SendToPort tops the
    // budget up for each channel, so a long series does not run dry.
    c.Set(static_cast<uint8_t>((status & 0xF0) | channel), static_cast<uint16_t>((data1 & 0x7F) << 8 | data2));
    SendToPort(systemCell, 0);
  }
}

}  // namespace

void SendResetMessages() {
  // Eight messages on 16 channels make 128 events, each to every open port.
  for (const ResetMessage* m = kResetTable; m->status != 0; ++m) SendToEveryChannel(m->status, m->data1, m->data2);
  if (resetSendsMixerReset.load(std::memory_order_relaxed)) mixerResetRequested.store(true, std::memory_order_release);
}

void SetResetSendsMixerReset(bool on) { resetSendsMixerReset.store(on, std::memory_order_relaxed); }
bool TakeMixerResetRequest() { return mixerResetRequested.exchange(false, std::memory_order_acq_rel); }

void SendAllChannelsMessage(host::Addr32 event) {
  if (!event || !host::InSpace(event, kEventCellSize)) return;
  EventCellRef c(event);
  // Just the three message bytes are taken over into the system cell, so the caller's event is
  // left unchanged.
  SendToEveryChannel(c.Status(), Data1OfWord(c.Data()), static_cast<uint8_t>(c.Data() & 0x7F));
}

void SendToEveryPort(host::Addr32 event) {
  if (!event || !host::InSpace(event, kEventCellSize)) return;
  SendToPort(event, 0);
}

void RouteCommandToObject(host::Addr32 event, int32_t object) {
  RaiseRoutingBudget(50);
  SongPtr song = PlayingSong();
  if (!event || !IsSong(song) || !host::InSpace(event, kEventCellSize)) return;
  // The result is passed on unchecked because RouteToObject drops an address of 0 or one outside
  // the song.
  RouteToObject(event, GetSongEnvObject(song, object));
}

}  // namespace orvandel
