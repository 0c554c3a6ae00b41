#include "engine/mixer_tracking.h"

#include <atomic>

#include "engine/bank_select.h"
#include "engine/mixer_record.h"
#include "host/mem/bytes.h"
#include "song/event_cell.h"
#include "song/event_cells.h"
#include "song/sequences.h"
#include "song/song_block.h"
#include "song/song_header.h"

namespace orvandel {
namespace {

constexpr int32_t kRecordItems[4] = {28, 80, 84, 88};

// Offsets inside a mixer record.
constexpr uint32_t kVolume = 2;        // 16 bytes, bit 7 muted
constexpr uint32_t kRowD = 18;         // 16 bytes (pan)
constexpr uint32_t kRowA = 34;
constexpr uint32_t kRowB = 50;
constexpr uint32_t kRowC = 66;
constexpr uint32_t kProgram = 82;
constexpr uint32_t kRowCController = 122;
constexpr uint32_t kRowBController = 123;
constexpr uint32_t kRowAController = 124;
constexpr uint32_t kActiveChannels = 136;     // u16
constexpr uint32_t kChangedChannels = 138;    // u16
constexpr uint32_t kChangedKinds = 140;       // u16
constexpr uint32_t kBanks = 142;              // 16 x 2 bytes, byte 1 bank + 1
constexpr uint32_t kActivityLight = 174;      // 16 bytes

constexpr uint16_t kChangedProgram = 0x01;
constexpr uint16_t kChangedVolume = 0x02;
constexpr uint16_t kChangedRowD = 0x04;
constexpr uint16_t kChangedRowA = 0x10;
constexpr uint16_t kChangedRowB = 0x20;
constexpr uint16_t kChangedRowC = 0x40;

std::atomic_ref<uint8_t> Byte(host::Addr32 record, uint32_t offset) {
  return std::atomic_ref<uint8_t>(*host::HostPtr(record + offset));
}
void Store(host::Addr32 record, uint32_t offset, uint8_t v) { Byte(record, offset).store(v, std::memory_order_relaxed); }
uint8_t Load(host::Addr32 record, uint32_t offset) { return Byte(record, offset).load(std::memory_order_relaxed); }
// Sets bits of a little-endian 16-bit field a byte at a time.
void OrBits(host::Addr32 record, uint32_t offset, uint16_t bits) {
  if (bits & 0xFF) Byte(record, offset).fetch_or(static_cast<uint8_t>(bits), std::memory_order_relaxed);
  if (bits >> 8) Byte(record, offset + 1).fetch_or(static_cast<uint8_t>(bits >> 8), std::memory_order_relaxed);
}

void RecordProgram(host::Addr32 record, int channel, int program) {
  Store(record, kProgram + static_cast<uint32_t>(channel), static_cast<uint8_t>(program & 0x7F));
  OrBits(record, kChangedKinds, kChangedProgram);
}

}  // namespace

host::Addr32 MixerRecordForPort(SongPtr song, int port) {
  if (!IsSong(song) || port < 0) return 0;
  int32_t item = kRecordItems[port <= 3 ? port : 0];
  host::Addr32 record = GetSongItem(song, kGlobalObjectList, item);
  if (!record || !InSongBlock(song, record, kMixerRecordMinSize)) return 0;
  if (MidiMixerRecordRef(record).Size() < kMixerRecordMinSize) return 0;
  return record;
}

void TrackSentMessage(int port, host::Addr32 event) {
  host::Addr32 record = MixerRecordForPort(PlayingSong(), port);
  if (!record || !event) return;
  EventCellRef cell(event);
  uint8_t status = cell.Status();
  uint8_t kind = status & 0xF0;
  uint32_t channel = status & 0x0F;
  uint16_t data = cell.Data();
  uint8_t data1 = Data1OfWord(data);
  uint8_t value = data & 0x7F;
  bool low = port <= 3;
  if (low) {
    Store(record, kActivityLight + channel, kind);
    OrBits(record, kActiveChannels, static_cast<uint16_t>(1u << channel));
  }
  if (kind != 0xB0 && kind != 0xC0) return;
  if (!low && !(kind == 0xB0 && (data1 == 7 || data1 == 10))) return;
  if (low) OrBits(record, kChangedChannels, static_cast<uint16_t>(1u << channel));
  if (kind == 0xC0) {
    RecordProgram(record, static_cast<int>(channel), value);
    return;
  }
  if (data1 == Load(record, kRowCController)) {
    Store(record, kRowC + channel, value);
    OrBits(record, kChangedKinds, kChangedRowC);
  } else if (data1 == Load(record, kRowBController)) {
    Store(record, kRowB + channel, value);
    OrBits(record, kChangedKinds, kChangedRowB);
  } else if (data1 == Load(record, kRowAController)) {
    Store(record, kRowA + channel, value);
    OrBits(record, kChangedKinds, kChangedRowA);
  }
  if ((data1 == 0 || data1 == 32) && host::InSpace(event, 2 * kEventCellSize)) {
    SongPtr song = PlayingSong();
    int bank = FindBankNumber(SongHeaderRef(song).BankSelectMethod(), event);
    if (bank >= 0) {
      Store(record, kBanks + 2 * channel + 1, static_cast<uint8_t>(bank + 1));
      OrBits(record, kChangedKinds, kChangedProgram);
    }
  } else if (data1 == 7) {
    uint8_t stored = Load(record, kVolume + channel);
    if (!(value == 0 && (stored & 0x80))) Store(record, kVolume + channel, value);
    OrBits(record, kChangedKinds, kChangedVolume);
  } else if (data1 == 10) {
    Store(record, kRowD + channel, value);
    OrBits(record, kChangedKinds, kChangedRowD);
  }
}

void TrackProgramInMixer(int port, int channel, int program) {
  host::Addr32 record = MixerRecordForPort(PlayingSong(), port);
  if (!record) return;
  RecordProgram(record, channel & 0x0F, program);
}

}  // namespace orvandel
