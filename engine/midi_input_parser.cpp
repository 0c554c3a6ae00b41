/*
 * Turns the raw bytes of each MIDI input port into input entries, clock calls and time-code calls.
 * MidiInPortByte picks the port's state and ParseMidiIn sends the byte to the status or the data
 * routine. Finished channel messages leave through WriteInputEvent and SysEx in chunks through
 * WriteInputSysEx, while clock, song position and quarter frames go straight to their followers.
 * Accepted notes are also kept in a table of held keys shared by all ports, which ReleaseHeldKeys
 * turns back into note-offs. ResetInputParsers gives each state its source number.
 */
#include "engine/midi_input_parser.h"

#include <algorithm>
#include <array>
#include <bit>

#include "engine/clock_follow.h"
#include "engine/engine_clock.h"
#include "engine/engine_commands.h"
#include "engine/mtc_follow.h"
#include "engine/sequencer_input.h"
#include "platform/engine_song_scope.h"
#include "song/edit_lock.h"
#include "song/event_cell.h"
#include "song/song_block.h"
#include "song/song_header.h"

namespace orvandel {
namespace {

constexpr int32_t kParserSysExChunkEnd = 8;
constexpr int32_t kParserSysExChunkStart = 3;

std::array<MidiInParserState, kInputParserStates> parserStates;
std::atomic<MidiInByteObserver> parserByteObserver{nullptr};

// One word per key with one bit per channel: a note-on 0x92 for key 60 sets bit 2 of entry 60.
std::array<std::atomic<uint16_t>, 128> parserHeldKeys{};
std::atomic<int16_t> parserHeldCount{0};
std::atomic<int32_t> parserLastPosition{0};

// The song position of the top song after a clock read; the last one read
// while the song is locked; 0 with no song.
int32_t ParserStampPosition() {
  SongPtr song = PlayingSong();
  if (!song) return 0;
  EngineSongScope current(song);  // the input thread works in the song it plays
  // Only tries to enter, so a locked song does not hold up the input; the entry then carries the
  // last position read. Once entered, the song is left again even if it proves not to be valid.
  if (TryEnterSongForInput(song)) {
    if (IsSong(song)) {
      ReadEngineClock(song);
      parserLastPosition.store(SongHeaderRef(song).Position(), std::memory_order_relaxed);
    }
    LeaveSongAfterInput(song);
  }
  return parserLastPosition.load(std::memory_order_relaxed);
}

uint8_t ParserPortByte(const MidiInParserState& s) {
  return static_cast<uint8_t>(s.portBase + s.cable.load(std::memory_order_relaxed));
}

void ParserDecrementHeldCount() {
  int16_t n = parserHeldCount.load(std::memory_order_relaxed);
  // A failed exchange reloads n, so the test against 0 is repeated on the fresh value and the
  // count cannot go below 0 when a note-off has no matching note-on.
  while (n > 0 && !parserHeldCount.compare_exchange_weak(n, static_cast<int16_t>(n - 1), std::memory_order_relaxed)) {
  }
}

void ParserFollowHeldKeys(uint8_t status, uint8_t key, uint8_t velocity) {
  uint8_t kind = status & 0xF0;
  auto bit = static_cast<uint16_t>(1u << (status & 0x0F));
  if (kind == 0x90 && velocity > 0) {
    parserHeldCount.fetch_add(1, std::memory_order_relaxed);
    parserHeldKeys[key & 0x7F].fetch_or(bit, std::memory_order_relaxed);
  } else if (kind == 0x80 || kind == 0x90) {
    // A note-on with velocity 0 arrives here too and counts as a release.
    ParserDecrementHeldCount();
    parserHeldKeys[key & 0x7F].fetch_and(static_cast<uint16_t>(~bit), std::memory_order_relaxed);
  }
}

void ParserStatusByte(uint8_t byte, MidiInParserState& s) {
  // A cable prefix holds only for the byte right after it, so any status byte cancels it; 0xF5
  // sets it again below.
  s.cablePrefix = 0;
  if (byte < 0xF0 || byte == 0xF0) {
    // Has to run before the running status is replaced, because EndInputSysEx recognises an open
    // SysEx by that very field.
    EndInputSysEx(s);
    s.runningStatus = byte;
    uint8_t kind = byte & 0xF0;
    s.expectedIndex = kind == 0xC0 || kind == 0xD0 ? 1 : byte == 0xF0 ? kParserSysExChunkEnd : 2;
    // Data bytes are stored from index 1, and expectedIndex is the index of the last one: 1 for
    // 0xC0 and 0xD0, 2 for the other channel messages.
    s.byteIndex = 1;
    return;
  }
  switch (byte) {
    case 0xF1:
    case 0xF2:
      EndInputSysEx(s);
      s.runningStatus = byte;
      s.byteIndex = 1;
      s.expectedIndex = byte == 0xF1 ? 1 : 2;
      break;
    case 0xF3:
    case 0xF4:
    case 0xF6:
      // A system common message ends an open SysEx; song select is not read.
      EndInputSysEx(s);
      // Index 0 makes ParserDataByte ignore what follows, such as the song number after 0xF3,
      // until the next status byte that starts a message.
      s.byteIndex = 0;
      break;
    case 0xF5:
      s.cablePrefix = 1;
      break;
    case 0xF7:
      EndInputSysEx(s);
      break;
    // The clock messages leave running status and byte index alone, so they may fall between the
    // bytes of a note or a SysEx without breaking it.
    case 0xF8:
    case 0xFB:
    case 0xFC:
      ClockMessageIn(byte, -1);
      break;
    case 0xFA:
      ClockMessageIn(byte, kSongStartPosition);
      break;
    default:
      break;  // 0xF9, 0xFD, 0xFE, 0xFF
  }
}

void ParserDataByte(uint8_t byte, MidiInParserState& s) {
  if (s.cablePrefix) {
    s.cablePrefix = 0;
    s.cable.store(byte, std::memory_order_relaxed);
    return;
  }
  // Keeps the store below within data[1] to data[8], and drops data bytes that belong to no
  // message.
  if (s.byteIndex <= 0 || s.byteIndex > kParserSysExChunkEnd) return;
  int32_t index = s.byteIndex++;
  s.data[index] = byte;
  if (index < s.expectedIndex) return;
  switch (s.runningStatus) {
    case 0xF0:
      // A full chunk is written and collecting resumes at index 3. On failure the index stays at
      // the 0 WriteInputSysEx left, so the rest of the SysEx is ignored.
      if (WriteInputSysEx(s, false)) s.byteIndex = kParserSysExChunkStart;
      break;
    case 0xF1:
      MtcQuarterFrame(s.data[1]);
      s.byteIndex = 0;
      break;
    case 0xF2: {
      int32_t sixteenths = s.data[2] << 7 | s.data[1];
      ClockMessageIn(0xF2, kSongStartPosition + sixteenths * kSixteenthUnits);
      s.byteIndex = 0;
      break;
    }
    default:
      WriteInputEvent(s);
      // Running status: going back to index 1 with the status kept lets 0x90 60 100 62 100 give
      // two notes.
      s.byteIndex = 1;
      break;
  }
}

// The first cell of an event: status, position, data word.
InputEntry ParserFirstCell(const MidiInParserState& s, uint8_t status, uint16_t data) {
  auto position = static_cast<uint32_t>(ParserStampPosition());
  return InputEntry{(position & 0x7FFFFF00u) | status, data, ParserPortByte(s), s.source};
}

}  // namespace

MidiInByteObserver SetMidiInByteObserver(MidiInByteObserver observer) {
  return parserByteObserver.exchange(observer, std::memory_order_acq_rel);
}

MidiInParserState& InputParserState(int port) {
  return parserStates[static_cast<size_t>(std::clamp(port, 0, kInputParserStates - 1))];
}

void MidiInPortByte(int port, uint8_t byte) {
  if (MidiInByteObserver observer = parserByteObserver.load(std::memory_order_acquire)) observer(byte);
  ParseMidiIn(byte, InputParserState(port));
}

void ParseMidiIn(uint8_t byte, MidiInParserState& state) {
  if (byte & 0x80) {
    ParserStatusByte(byte, state);
  } else {
    ParserDataByte(byte, state);
  }
}

bool WriteInputEvent(MidiInParserState& s) {
  uint8_t status = s.runningStatus;
  bool oneByte = s.expectedIndex == 1;
  // Two data bytes are packed high byte first, so key 60 with velocity 100 is 0x3C64; a single one
  // sits in the low byte, so program 5 is 0x0005.
  auto data = static_cast<uint16_t>(oneByte ? s.data[1] : (s.data[1] << 8 | s.data[2]));
  if (!WriteInputEntry(ParserFirstCell(s, status, data))) return false;
  // Follows only an accepted entry, so a note that was not written is not held. After a one-byte
  // message data[2] is left over from earlier, but only 0x80 and 0x90 use it.
  if (status < 0xF0) ParserFollowHeldKeys(status, s.data[1], s.data[2]);
  return true;
}

// The first cell carries status 0xF0 and the first two data bytes, and each later cell up to six
// more. Any refused entry abandons the whole message through `drop`.
bool WriteInputSysEx(MidiInParserState& s, bool final) {
  auto drop = [&s] {
    s.byteIndex = 0;
    s.runningStatus = 0;
    s.sysExStarted = 0;
    return false;
  };
  if (!s.sysExStarted) {
    // Nothing is written until three data bytes have arrived, so a shorter SysEx disappears
    // without an entry.
    if (s.byteIndex < 4) return true;
    if (s.data[1] == 0x7F && PlayingSong()) return drop();
    if (!WriteInputEntry(ParserFirstCell(s, 0xF0, static_cast<uint16_t>(s.data[1] << 8 | s.data[2])))) return drop();
    s.sysExStarted = 1;
  }
  int32_t n = std::clamp(s.byteIndex - kParserSysExChunkStart, 0, 6);
  if (n == 0 && !final) return true;
  uint8_t b[6] = {};
  std::copy(s.data + kParserSysExChunkStart, s.data + kParserSysExChunkStart + n, b);
  // The top bit of the word marks a continuation; ParserFirstCell masks it out of first cells.
  b[3] |= 0x80;
  // Data bytes are below 0x80, so the high bits are free for marks: in b[5] for a short count, in
  // b[4] for the last cell. A last chunk of 1, 2, 3 gives word 0x80030201 and data 0x8380. If the
  // data ended exactly on a full chunk, an empty cell with count 0 closes the message.
  if (n < 6) b[5] = static_cast<uint8_t>(n | 0x80);
  if (final) b[4] |= 0x80;
  InputEntry cell{static_cast<uint32_t>(b[0] | b[1] << 8 | b[2] << 16 | uint32_t{b[3]} << 24),
                  static_cast<uint16_t>(b[4] | b[5] << 8), ParserPortByte(s), s.source};
  if (!WriteInputEntry(cell)) return drop();
  return true;
}

// Does nothing unless a SysEx is open, so status bytes may call it freely. The result of the write
// is ignored because the state is cleared either way.
void EndInputSysEx(MidiInParserState& s) {
  if (s.runningStatus != 0xF0) return;
  WriteInputSysEx(s, true);
  s.sysExStarted = 0;
  s.byteIndex = 0;
  s.runningStatus = 0;
}

void ResetInputCable() {
  for (MidiInParserState& s : parserStates) s.cable.store(1, std::memory_order_relaxed);
}

void ResetInputParsers() {
  for (size_t i = 0; i < parserStates.size(); ++i) {
    MidiInParserState& s = parserStates[i];
    s.byteIndex = 0;
    s.expectedIndex = 0;
    s.portBase = 0;
    s.cablePrefix = 0;
    s.cable.store(1, std::memory_order_relaxed);
    s.sysExStarted = 0;
    s.runningStatus = 0;
    std::fill(std::begin(s.data), std::end(s.data), 0);
    s.source = static_cast<uint8_t>(i);
  }
  for (auto& k : parserHeldKeys) k.store(0, std::memory_order_relaxed);
  parserHeldCount.store(0, std::memory_order_relaxed);
  parserLastPosition.store(0, std::memory_order_relaxed);
}

uint16_t HeldKeyChannels(int key) {
  return key >= 0 && key < 128 ? parserHeldKeys[static_cast<size_t>(key)].load(std::memory_order_relaxed) : 0;
}
int16_t HeldNoteCount() { return parserHeldCount.load(std::memory_order_relaxed); }
int32_t LastInputPosition() { return parserLastPosition.load(std::memory_order_relaxed); }

void ReleaseHeldKeys() {
  host::Addr32 buffer = InputScratch(InputScratchBuffer::kHeldKeys);
  SongPtr song = PlayingSong();
  uint32_t position = IsSong(song) ? static_cast<uint32_t>(SongHeaderRef(song).Position()) & 0x7FFFFF00u : 0;
  for (int key = 0; key < 128; ++key) {
    // Taking and clearing the bits in one step hands each held key out once; a note arriving
    // afterwards sets a new bit and stays held.
    uint16_t bits = parserHeldKeys[static_cast<size_t>(key)].exchange(0, std::memory_order_relaxed);
    // Without a scratch buffer no note-off is sent, but the table and the count are still cleared
    // of these keys.
    for (int channel = 0; channel < 16 && buffer; ++channel) {
      if (!(bits & (1u << channel))) continue;
      EventCellRef c(buffer);
      // A note-off with velocity 0: key 60 on channel index 2 gets status 0x82 and data 0x3C00.
      // The end word in the next cell closes the list.
      c.Set(position | (0x80u | static_cast<uint32_t>(channel)), static_cast<uint16_t>(key << 8));
      c.Next().Set(kInputEndWord, 0);
      ThruEvent(buffer);
    }
    for (int i = std::popcount(bits); i > 0; --i) ParserDecrementHeldCount();
  }
}

}  // namespace orvandel
