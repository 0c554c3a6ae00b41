/*
 * Copies the channel messages sent to a port into that port's mixer record in the playing song.
 * MixerRecordForPort finds the record and checks its bounds, and both tracking calls do nothing
 * when it yields 0. TrackSentMessage decodes the event cell and writes each value before its bit
 * in kChangedKinds, while TrackProgramInMixer uses the same RecordProgram step for a program given
 * directly.
 */
#include "engine/mixer_tracking.h"

#include <atomic>

#include "engine/mixer_record.h"
#include "host/mem/bytes.h"
#include "song/bank_select.h"
#include "song/event_cell.h"
#include "song/event_cells.h"
#include "song/sequences.h"
#include "song/song_block.h"
#include "song/song_header.h"

namespace orvandel {
namespace {

constexpr int32_t kRecordItems[4] = {28, 80, 84, 88};

constexpr uint16_t kChangedProgram = 0x01;
constexpr uint16_t kChangedVolume = 0x02;
constexpr uint16_t kChangedRowD = 0x04;
constexpr uint16_t kChangedRowA = 0x10;
constexpr uint16_t kChangedRowB = 0x20;
constexpr uint16_t kChangedRowC = 0x40;

void RecordProgram(MidiMixerRecordRef record, int channel, int program) {
  record.SetProgram(channel, static_cast<uint8_t>(program & 0x7F));
  record.OrMask(MixerMask::kChangedKinds, kChangedProgram);
}

}  // namespace

host::Addr32 MixerRecordForPort(SongPtr song, int port) {
  if (!IsSong(song) || port < 0) return 0;
  int32_t item = kRecordItems[port <= 3 ? port : 0];
  host::Addr32 record = GetSongItem(song, kGlobalObjectList, item);
  // The item must lie inside the song block for the full minimum size before its own size field
  // can be read.
  if (!record || !InSongBlock(song, record, kMixerRecordMinSize)) return 0;
  if (MidiMixerRecordRef(record).Size() < kMixerRecordMinSize) return 0;
  return record;
}

void TrackSentMessage(int port, host::Addr32 event) {
  MidiMixerRecordRef record(MixerRecordForPort(PlayingSong(), port));
  if (!record || !event) return;
  EventCellRef cell(event);
  uint8_t status = cell.Status();
  uint8_t kind = status & 0xF0;
  int channel = status & 0x0F;
  uint16_t data = cell.Data();
  uint8_t data1 = Data1OfWord(data);
  uint8_t value = data & 0x7F;
  bool low = port <= 3;
  if (low) {
    record.SetActivity(channel, kind);
    record.OrMask(MixerMask::kActiveChannels, static_cast<uint16_t>(1u << channel));
  }
  if (kind != 0xB0 && kind != 0xC0) return;
  // From higher ports only controllers 7 and 10 get through, and they set neither activity nor
  // channel bits in the record they share with port 0.
  if (!low && !(kind == 0xB0 && (data1 == 7 || data1 == 10))) return;
  if (low) record.OrMask(MixerMask::kChangedChannels, static_cast<uint16_t>(1u << channel));
  if (kind == 0xC0) {
    RecordProgram(record, channel, value);
    return;
  }
  // The assignable rows are compared apart from the fixed controllers below: a row assigned to
  // controller 7 updates both the row and the volume. If two rows have the same controller, only
  // the first match in the order C, B, A is written.
  if (data1 == record.RowController(MixerRow::C)) {
    record.SetRow(MixerRow::C, channel, value);
    record.OrMask(MixerMask::kChangedKinds, kChangedRowC);
  } else if (data1 == record.RowController(MixerRow::B)) {
    record.SetRow(MixerRow::B, channel, value);
    record.OrMask(MixerMask::kChangedKinds, kChangedRowB);
  } else if (data1 == record.RowController(MixerRow::A)) {
    record.SetRow(MixerRow::A, channel, value);
    record.OrMask(MixerMask::kChangedKinds, kChangedRowA);
  }
  if ((data1 == 0 || data1 == 32) && host::InSpace(event, 2 * kEventCellSize)) {
    SongPtr song = PlayingSong();
    int bank = FindBankNumber(SongHeaderRef(song).BankSelectMethod(), event);
    if (bank >= 0) {
      // The bank is stored one higher, so bank 0 becomes 1.
      record.SetBankByte(channel, static_cast<uint8_t>(bank + 1));
      record.OrMask(MixerMask::kChangedKinds, kChangedProgram);
    }
  } else if (data1 == 7) {
    uint8_t stored = record.Volume(channel);
    // A sent volume of 0 doesn't replace a stored value with bit 7 set: 0xE4 stays 0xE4 on a 0,
    // but becomes 0x50 when 0x50 is sent.
    if (!(value == 0 && (stored & 0x80))) record.SetVolume(channel, value);
    record.OrMask(MixerMask::kChangedKinds, kChangedVolume);
  } else if (data1 == 10) {
    record.SetRow(MixerRow::D, channel, value);
    record.OrMask(MixerMask::kChangedKinds, kChangedRowD);
  }
}

void TrackProgramInMixer(int port, int channel, int program) {
  MidiMixerRecordRef record(MixerRecordForPort(PlayingSong(), port));
  if (!record) return;
  RecordProgram(record, channel & 0x0F, program);
}

}  // namespace orvandel
