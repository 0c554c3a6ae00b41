/*
 * Turns mixer settings into MIDI bytes and hands them to the engine. The byte builders answer an
 * empty vector when there is nothing to send, the event builders turn bytes into cells closed by
 * an end marker, and the senders post those cells. An address of 0 stands for "no event" along
 * this path, so a sender can pass a builder's result straight on. The ring's address and index are
 * plain variables without a lock, so the event builders belong on one thread.
 */
#include "engine/mixer_messages.h"

#include <algorithm>
#include <cstring>

#include "engine/engine_commands.h"
#include "engine/engine_window_hooks.h"
#include "host/mem/bytes.h"
#include "host/mem/global_heap.h"
#include "platform/song_pointers.h"
#include "song/event_cell.h"
#include "song/event_cells.h"
#include "song/song_block.h"
#include "song/song_header.h"
#include "song/song_layout.h"

namespace orvandel {
namespace {

constexpr uint32_t kMixerBuffers = 16;      // more than the command list can hold
constexpr uint32_t kMixerBufferBytes = 48;  // an 11-byte SysEx is three cells and an end cell

// 0 until the first event is built; a failed allocation leaves it 0, so the next call tries again.
host::Addr32 buffers = 0;
uint32_t nextBuffer = 0;

// Hands out the slots in turn: index 15 gives offset 720 of the 768 bytes, then the index wraps to
// 0. Clearing the slot removes the cells of the event it held before.
host::Addr32 NextBuffer() {
  if (!buffers) buffers = host::GlobalAlloc(host::GPTR, kMixerBuffers * kMixerBufferBytes);
  if (!buffers) return 0;
  host::Addr32 b = buffers + nextBuffer * kMixerBufferBytes;
  nextBuffer = (nextBuffer + 1) % kMixerBuffers;
  std::memset(host::HostPtr(b), 0, kMixerBufferBytes);
  return b;
}

// The low byte is cleared to leave room for a status byte: position 0x1234 gives 0x1200, and with
// status 0xB0 the cell holds 0x12B0.
int32_t SongPositionStamp() {
  SongPtr song = PlayingSong();
  return IsSong(song) ? SongHeaderRef(song).Position() & ~0xFF : 0;
}

// A choice's type bytes, or none when the value lies outside the table.
const EffectChoice* Choice(std::span<const EffectChoice> table, int value) {
  if (value < 0 || static_cast<size_t>(value) >= table.size()) return nullptr;
  return &table[static_cast<size_t>(value)];
}

std::vector<uint8_t> XgEffectMessage(uint8_t address, uint8_t msb, uint8_t lsb) {
  return {0xF0, 0x43, 0x10, 0x4C, 0x02, 0x01, address, msb, lsb, 0xF7};
}

}  // namespace

uint8_t RolandChecksum(std::span<const uint8_t> bytes) {
  unsigned sum = 0;
  for (uint8_t b : bytes) sum += b;
  // The outer remainder turns 128 into 0 when the sum is already a multiple of 128. For 40 00 7F
  // 00 the sum is 191, the remainder 63 and the checksum 65 (0x41).
  return static_cast<uint8_t>((128 - sum % 128) % 128);
}

std::vector<uint8_t> GsParameterMessage(uint8_t a1, uint8_t a2, uint8_t a3, uint8_t value) {
  // Masked before the checksum is taken, so that the sum covers the byte really sent. A data byte
  // with bit 7 set would break the SysEx.
  uint8_t v = value & 0x7F;
  const uint8_t body[] = {a1, a2, a3, v};
  return {0xF0, 0x41, 0x10, 0x42, 0x12, a1, a2, a3, v, RolandChecksum(body), 0xF7};
}

std::vector<uint8_t> GsResetMessage() { return GsParameterMessage(0x40, 0x00, 0x7F, 0x00); }
std::vector<uint8_t> XgSystemOnMessage() { return {0xF0, 0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0x00, 0xF7}; }

std::vector<uint8_t> XgPartMessage(uint8_t part, uint8_t parameter, uint8_t value) {
  return {0xF0, 0x43, 0x10, 0x4C, 0x08, static_cast<uint8_t>(part & 0x0F), static_cast<uint8_t>(parameter & 0x7F),
          static_cast<uint8_t>(value & 0x7F), 0xF7};
}

std::vector<uint8_t> MixerSysExBytes(uint8_t mode, MixerMaster field, int value) {
  if (mode == kMixerModeGS) {
    switch (field) {
      case MixerMaster::kMode:
        // Only a value equal to `mode` gives a message, so a caller changing the mode passes the
        // new one in both arguments.
        return value == kMixerModeGS ? GsResetMessage() : std::vector<uint8_t>{};
      case MixerMaster::kReverb:
        if (value < 0 || static_cast<size_t>(value) >= GsReverbChoices().size()) return {};
        // In GS the index itself is the data byte: value 3, "Hall 1", sends 03.
        return GsParameterMessage(0x40, 0x01, 0x30, static_cast<uint8_t>(value));
      case MixerMaster::kReverbTime:
        if (value < 0 || value > 127) return {};
        return GsParameterMessage(0x40, 0x01, 0x34, static_cast<uint8_t>(value));
      case MixerMaster::kChorus:
        if (value < 0 || static_cast<size_t>(value) >= GsChorusChoices().size()) return {};
        return GsParameterMessage(0x40, 0x01, 0x38, static_cast<uint8_t>(value));
      default:
        return {};
    }
  }
  if (mode == kMixerModeXG) {
    const EffectChoice* c = nullptr;
    switch (field) {
      case MixerMaster::kMode:
        return value == kMixerModeXG ? XgSystemOnMessage() : std::vector<uint8_t>{};
      case MixerMaster::kReverb:
        // In XG the index only selects a row: value 3, "Room 1", sends the type bytes 2 and 0.
        c = Choice(XgReverbChoices(), value);
        return c ? XgEffectMessage(0x00, c->msb, c->lsb) : std::vector<uint8_t>{};
      case MixerMaster::kReverbTime:
        if (value < 0 || value > 127) return {};
        // Written out here because the time is a single data byte, while `XgEffectMessage` always
        // carries two.
        return {0xF0, 0x43, 0x10, 0x4C, 0x02, 0x01, 0x02, static_cast<uint8_t>(value), 0xF7};
      case MixerMaster::kChorus:
        c = Choice(XgChorusChoices(), value);
        return c ? XgEffectMessage(0x20, c->msb, c->lsb) : std::vector<uint8_t>{};
      case MixerMaster::kVariation:
        c = Choice(XgVariationChoices(), value);
        return c ? XgEffectMessage(0x40, c->msb, c->lsb) : std::vector<uint8_t>{};
      default:
        return {};
    }
  }
  return {};  // General MIDI, or a mode byte no mode has
}

int32_t ExtendedControllerValue(const ExtendedController& entry, int32_t value14) {
  if (entry.maximum <= entry.minimum) return -1;
  int32_t v = std::clamp(value14, 0, 16383);
  // The largest product, 16383 x 16383, fits in 32 bits. The division rounds down: the range
  // 8192..8319 with control value 8192 gives 8192 + 63 = 8255, and 16383 gives exactly the
  // maximum.
  return entry.minimum + (entry.maximum - entry.minimum) * v / 16383;
}

// Splits the value into two 7-bit halves: 8255 goes out as 63 on controller 38 and 64 on
// controller 6. Entries with a negative `lsb` must not come here, since the mask would turn -1
// into parameter 127.
std::array<std::array<uint8_t, 2>, 4> ParameterControllers(const ExtendedController& entry, int32_t value) {
  bool rpn = (entry.parameter & kExtendedRpn) != 0;
  uint8_t v = static_cast<uint8_t>(value & 0x7F);
  uint8_t high = static_cast<uint8_t>((value >> 7) & 0x7F);
  return {{{static_cast<uint8_t>(rpn ? 100 : 98), static_cast<uint8_t>(entry.lsb & 0x7F)},
           {static_cast<uint8_t>(rpn ? 101 : 99), static_cast<uint8_t>(entry.parameter & 0x7F)},
           {38, v},
           {6, high}}};
}

host::Addr32 MixerChannelEvent(uint8_t status, uint8_t data1, uint8_t data2) {
  host::Addr32 b = NextBuffer();
  if (!b) return 0;
  EventCellRef cell(b);
  cell.Set(static_cast<uint32_t>(SongPositionStamp()) | status,
           static_cast<uint16_t>((data1 & 0x7F) << 8 | (data2 & 0x7F)));
  cell.Next(1).Set(kEndMarker, 0);
  return b;
}

host::Addr32 MixerSysExEvent(std::span<const uint8_t> message) {
  // The size test comes first because front() and back() need a non-empty span.
  if (message.size() < 2 || message.front() != 0xF0 || message.back() != 0xF7) return 0;
  std::vector<uint8_t> inner(message.begin() + 1, message.end() - 1);
  std::vector<uint8_t> cells = PackSysEx(SongPositionStamp(), inner);
  // Counts the end cell too, and runs before a slot is taken, so a message that is too long does
  // not advance the ring.
  if (cells.size() + kEventCellSize > kMixerBufferBytes) return 0;
  host::Addr32 b = NextBuffer();
  if (!b) return 0;
  std::memcpy(host::HostPtr(b), cells.data(), cells.size());
  EventCellRef(b + static_cast<uint32_t>(cells.size())).Set(kEndMarker, 0);
  return b;
}

void SendMixerEvent(MixerTarget target, host::Addr32 event) {
  if (!event) return;
  if (target.object == kMixerRecordInstrument) {
    EngineWindowHooksTable().sendToRecordInstrument(event);
    return;
  }
  // Only the address is posted; the cells stay in the ring slot, which must not be reused before
  // the engine has read them.
  PostEngineRecord(6, event, target.object, kInputNodeId, 0);
}

void SendSysExToEveryPort(std::span<const uint8_t> message) {
  host::Addr32 event = MixerSysExEvent(message);
  if (!event) return;
  PostEngineRecord(9, event, 0, 0, 0);
  WaitEngineIdle();
}

void SendExtendedController(MixerTarget target, uint8_t status, int number, int32_t value14) {
  const ExtendedController* entry = FindExtendedController(number);
  if (!entry) return;
  int32_t v = ExtendedControllerValue(*entry, value14);
  if (v < 0) return;
  uint8_t channel = status & 0x0F;
  if (entry->lsb < 0) {
    // An XG part parameter has one 7-bit data byte, so only the upper half of the 14-bit value is
    // sent: 8192 becomes 64.
    std::vector<uint8_t> m = XgPartMessage(channel, XgPartParameter(entry->lsb), static_cast<uint8_t>(v >> 7));
    SendMixerEvent(target, MixerSysExEvent(m));
    WaitEngineIdle();
    return;
  }
  uint8_t controller = static_cast<uint8_t>(0xB0 | channel);
  auto messages = ParameterControllers(*entry, v);
  for (size_t i = 0; i < messages.size(); ++i) {
    SendMixerEvent(target, MixerChannelEvent(controller, messages[i][0], messages[i][1]));
    // Waits once after the pair that selects the parameter and once after the pair that carries
    // its data, so the data cannot overtake the selection.
    if (i == 1 || i == 3) WaitEngineIdle();
  }
}

}  // namespace orvandel
