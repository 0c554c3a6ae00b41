// MIDI events other programs send to our input ports, from the host's input
// check to the engine: each event goes through the check as the real
// backends take them, what the check takes is split as the input port calls
// split their bytes, and its bytes go on, one by one and port by port, to
// the engine's input parser, which writes the input ring, follows MIDI
// clock and time code, and keeps the held keys; the engine's drain then
// hands the ring's entries to the playing song's input.
//
// The promises checked: a stream of taken events never holds a stray data
// byte or a message cut short, and the check takes the continuation of a
// SysEx only while the splitter is inside one; every entry the user
// interface reads from the ring is a channel message with data bytes, a
// SysEx's first cell or one of its continuation cells, each continuation
// inside its SysEx; a key is held only on a channel a note-on pressed it;
// and releasing the held keys leaves none held.
//
// Input: an options byte (bit 0: a song plays, its position stamped on the
// entries and the drain feeding it; bit 1: the song follows MIDI clock,
// bit 2: MIDI time code; bits 3 and 4: the events go to one to four ports
// in turn; bit 5: the engine drains the ring after every event, so the
// ring wraps), then events, each a length byte (0 to 255) and that many
// bytes.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/external_sync.h"
#include "engine/input_ring.h"
#include "engine/midi_input_parser.h"
#include "engine/record_area.h"
#include "engine/sequencer_input.h"
#include "fuzz_support.h"
#include "host/mem/bytes.h"
#include "host/mm/midi_event_check.h"
#include "host/mm/midi_parse.h"
#include "platform/song_pointers.h"
#include "song/edit_lock.h"
#include "song/song_block.h"
#include "song/song_header.h"
#include "song/song_memory.h"

namespace {

using namespace orvandel;  // NOLINT(google-build-using-namespace): a target reads like the engine code
using orvandel::fuzz::FuzzInput;

constexpr uint32_t kBlockSize = 64 * 1024;
constexpr int32_t kSongAt = 0x980000;

// A new song, made once; each input starts from a copy of its bytes.
struct PlayedSong {
  SongPtr song = 0;
  std::vector<uint8_t> bytes;
};

const PlayedSong& Pristine() {
  static const PlayedSong played = [] {
    orvandel::fuzz::EnsureProcessState();
    PlayedSong p;
    Handle h = NewHandleClear(kBlockSize);
    FUZZ_CHECK(h != 0);
    HLock(h);
    p.song = HandleData(h);
    SongHeaderRef(p.song).SetBlockEnd(p.song + kBlockSize - kBlockEndGap);
    SetCurrentSong(p.song);
    NewSong();
    SongHeaderRef(p.song).SetPosition(kSongAt);
    const uint8_t* bytes = host::HostPtr(p.song);
    p.bytes.assign(bytes, bytes + kBlockSize);
    SetCurrentSong(0);
    return p;
  }();
  return played;
}

// The engine's drain, as a tick runs it: inside the playing song, or with
// no song playing, reading and dropping.
void Drain(SongPtr playing) {
  if (!playing) {
    DrainInputRing();
    return;
  }
  if (TryEnterSongForTick(playing) == TickEntry::kRefused) return;
  DrainInputRing();
  LeaveSongAfterTick(playing);
}

// What the user-interface reader finds in the ring.
struct ReadBack {
  std::array<uint16_t, 128> pressed{};  // channels a note-on pressed, per key
};

void CheckEntry(uint32_t word, uint16_t data, bool strict, bool& inSysEx, ReadBack& seen) {
  if (word & 0x80000000u) {
    // A continuation: inside a SysEx; its last cell carries the end mark.
    if (strict) FUZZ_CHECK(inSysEx);
    if (data & 0x80) inSysEx = false;
    return;
  }
  uint8_t status = static_cast<uint8_t>(word & 0xFF);
  FUZZ_CHECK(status >= 0x80 && (status < 0xF0 || status == 0xF0));
  // A status ends the SysEx before it with its end mark.
  if (strict) FUZZ_CHECK(!inSysEx);
  uint8_t kind = status & 0xF0;
  if (kind == 0xC0 || kind == 0xD0) {
    FUZZ_CHECK(data < 0x80);
  } else {
    FUZZ_CHECK((data & 0x8080) == 0);
  }
  if (status == 0xF0) inSysEx = true;
  if (kind == 0x90 && (data & 0x7F) > 0) seen.pressed[data >> 8] |= static_cast<uint16_t>(1u << (status & 0x0F));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const PlayedSong& pristine = Pristine();
  SongPtr song = pristine.song;
  std::memcpy(host::HostPtr(song), pristine.bytes.data(), kBlockSize);
  FuzzInput options(data, size);
  uint8_t flags = options.Byte();
  bool playing = flags & 0x01;
  int ports = 1 + ((flags >> 3) & 0x03);
  bool drainEach = flags & 0x20;
  ResetInputRing();
  ResetInputParsers();
  ResetSequencerInput();
  ResetRecordArea();
  ResetExternalSync();
  SetCurrentSong(song);
  SetPlayingSong(playing ? song : 0);
  SetSyncMode((flags & 0x02) ? kSyncMidiClock : (flags & 0x04) ? kSyncTimeCode : kSyncInternal);

  host::MidiEventCheck check;
  host::MidiStreamSplitter splitter;
  size_t at = size ? 1 : 0;
  int event = 0;
  while (at < size) {
    size_t length = data[at++];
    if (length > size - at) length = size - at;
    const uint8_t* bytes = data + at;
    at += length;
    int port = event++ % ports;
    if (!check.Take(bytes, length)) continue;
    for (size_t i = 0; i < length; ++i) {
      host::MidiParseResult r = splitter.Feed(bytes[i]);
      for (size_t e = 0; e < r.count; ++e) FUZZ_CHECK(r.events[e].kind != host::MidiParseEvent::Kind::Error);
      MidiInPortByte(port, bytes[i]);
    }
    FUZZ_CHECK(!check.InSysEx() || splitter.InSysEx());
    if (drainEach) Drain(PlayingSong());
  }

  // The entries the user interface reads.  The order of a SysEx's cells is
  // checked while one port's entries alone are there to read, none were
  // dropped (a dropped cell leaves its SysEx without the end) and the
  // reader was never passed.
  bool strict = ports == 1 && DroppedInputEntries() == 0;
  bool inSysEx = false;
  ReadBack seen;
  while (host::Addr32 entry = PopRecordEvent(1)) {
    CheckEntry(host::Load32(entry, 0), static_cast<uint16_t>(host::Load16(entry, 4)),
               strict && InputReaderResumes() == 0, inSysEx, seen);
  }
  if (InputReaderResumes() == 0 && DroppedInputEntries() == 0) {
    for (int key = 0; key < 128; ++key) {
      FUZZ_CHECK((HeldKeyChannels(key) & ~seen.pressed[static_cast<size_t>(key)]) == 0);
    }
  }
  FUZZ_CHECK(HeldNoteCount() >= 0);
  Drain(PlayingSong());
  ReleaseHeldKeys();
  for (int key = 0; key < 128; ++key) FUZZ_CHECK(HeldKeyChannels(key) == 0);

  SetPlayingSong(0);
  SetCurrentSong(0);
  ResetInputParsers();
  ResetExternalSync();
  return 0;
}
