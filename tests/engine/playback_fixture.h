// A song that plays in virtual time to captured virtual ports: instruments
// on ports 1 and 2, sequences placed on tracks of the root folder, the
// engine tick driven by the multimedia-timer chain, and the short and long
// messages each port sent, with their microseconds since playback began.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/engine_clock.h"
#include "engine/engine_commands.h"
#include "engine/engine_tick.h"
#include "engine/midi_ports.h"
#include "engine/midi_timer.h"
#include "engine/output_routing.h"
#include "engine/record_area.h"
#include "engine/recording.h"
#include "engine/sysex_headers.h"
#include "host/kernel/clock.h"
#include "host/mm/mm_timer.h"
#include "host/mm/virtual_midi.h"
#include "song/arrangement_compile.h"
#include "song/environment_object.h"
#include "song/environment_objects.h"
#include "song/launches.h"
#include "song/song_header.h"
#include "tests/song/event_test_support.h"

namespace orvandel::testing {

// One message as a port sent it: microseconds after playback began, bytes.
struct PortMessage {
  int64_t micros;
  std::vector<uint8_t> bytes;
  bool operator==(const PortMessage&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const PortMessage& s) {
  os << s.micros << ":";
  char b[4];
  for (uint8_t x : s.bytes) {
    std::snprintf(b, sizeof b, " %02X", x);
    os << b;
  }
  return os;
}

// The microsecond, after a start at 120 BPM (960 ticks per quarter, 500
// ms), of the first millisecond tick at which an event `ticks` after the
// start is due: the clock rounds the song position to the nearest tick, so
// an event is due from half a tick before it, (2 ticks - 1) x 25 / 96 ms.
inline int64_t DueMicros(int64_t ticks) {
  if (ticks <= 0) return 0;
  return ((2 * ticks - 1) * 25 + 95) / 96 * 1000;
}

class PlaybackFixture : public EventSongFixture {
 protected:
  static constexpr int32_t kBar1 = 0x960000;
  static constexpr int32_t kQuarter = 960 * 256;
  static constexpr int32_t kBar = 4 * kQuarter;

  void SetUp() override {
    // The record input goes to no instrument and thru plays to none until
    // a test picks one: not to the one an earlier test's song had, nor to
    // the record object an earlier engine start chose (a new song takes
    // its record input from them).
    SetCurrentInstrumentNumber(-1);
    ResetRecordArea();
    EventSongFixture::SetUp();
    SetCurrentInstrumentNumber(-1);
    ResetRecordingForTesting();
    // No sample player change an earlier test's engine saw waits for the
    // mixer.
    TakeSamplePlayerMixerChanges();
    host::ResetMultimediaTimer();
    ResetEngineCommands();
    ResetEngineClock();
    host::ConfigureVirtualMidi({{}, {"Out A", "Out B", "Out C", "Out D", "Out E"}});
    host::SetVirtualMidiWireMicrosPerByte(0);
    OpenMidiPorts();
    ASSERT_EQ(MidiOutputRecordCount(), 5);
    StartEngineTick();
    SetPlayingSong(song);
    SetActiveSong(song);
    // No MIDI clock, start, continue, stop or song position unless a test
    // asks for them.
    SongHeaderRef(song).SetTransportFlags(0x01);
    while (TrackCount(GetSeqPtr(root)) < 4) InsertTrack(root, -1, 0);
  }

  void TearDown() override {
    StopMidiTimer();
    // The clock as SetUp found it: no reference a locate forces on the
    // next test's song.
    ResetEngineClock();
    SetPlayingSong(0);
    CloseMidiPorts();
    host::ConfigureVirtualMidi(host::MidiPortNames{{}, {"MIDI Out 1", "MIDI Out 2"}});
    SetCurrentInstrumentNumber(-1);
    ResetRecordingForTesting();
    EventSongFixture::TearDown();
  }

  // An instrument object at `number` on a channel (negative keeps the
  // event's) and a port.
  Ptr32 Instrument(int32_t number, int channel, int port) {
    Ptr32 slot = AllocEnvironmentObject(0, -1, number, 0);
    EXPECT_NE(slot, 0u);
    Ptr32 object = host::Load32(slot);
    InstrumentPartRef part(object);
    part.SetChannel(static_cast<int8_t>(channel));
    part.SetPort(static_cast<uint8_t>(port));
    SyncPlayTables();
    return object;
  }

  // A sequence of `cells`, `length` long, on a track of the root folder at
  // a song position, playing to an object.
  Ptr32 Place(const std::vector<Cell>& cells, int32_t length, int track, int32_t position, int32_t object) {
    int32_t n = NewSeqWith(cells);
    SequenceRef(GetSeqPtr(n)).SetLength(length);
    int32_t at = SongHeaderRef(song).StartOffset() + position - kBar1;
    Ptr32 launch = CreateSeqOnTrack(root, at, n, track, false);
    EXPECT_NE(launch, 0u);
    LaunchRef(launch).SetInstrument(object);
    CompileArrangement();
    SyncPlayTables();
    return FindLaunch(n);
  }

  // The Launch of sequence n in the root folder (addresses move on inserts).
  Ptr32 FindLaunch(int32_t n) {
    Ptr32 list = Events(root);
    CellSpan span = ListSpan(list);
    for (Ptr32 c = SkipContinuations(span, list); !IsListEnd(span, c); c = NextEvent(span, c)) {
      if (CellStatus(c) == 0x20 && LaunchRef(c).Sequence() == n) return c;
    }
    return 0;
  }

  // Locates to a position and starts playing; the capture's time 0 is the
  // first tick.
  void Play(int32_t position = kBar1) {
    for (int p = 0; p < 5; ++p) host::ClearVirtualMidiCapture(static_cast<host::UINT>(p));
    EngineLocate(song, position);
    SongHeaderRef(song).SetPlaying(1);
    start = host::ClockMicros() + 1000;  // the timer's first event comes after 1 ms
    StartMidiTimer();
  }

  void Stop() { SongHeaderRef(song).SetPlaying(0); }
  // Stops, lets the stopped tick run and stops the timer.
  void Finish() {
    Stop();
    Run(20'000);
    StopMidiTimer();
  }

  void Run(int64_t micros) { host::AdvanceVirtualClock(micros); }

  // What port p (1-based) sent: short messages, and long ones when asked.
  std::vector<PortMessage> Log(int port, bool withLong = false) {
    std::vector<PortMessage> out;
    for (const host::CapturedMidi& m : host::VirtualMidiCapture(static_cast<host::UINT>(port - 1))) {
      if (m.kind == host::CapturedMidi::Kind::Reset) continue;
      if (m.kind == host::CapturedMidi::Kind::Long && !withLong) continue;
      out.push_back({m.micros - start, m.bytes});
    }
    return out;
  }

  int64_t start = 0;
};

}  // namespace orvandel::testing
