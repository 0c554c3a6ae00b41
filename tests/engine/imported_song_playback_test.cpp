// A long Standard MIDI File imported as a new song plays to its end on the
// captured virtual ports in virtual time, and exports whole: the song end
// lies behind its last event, not at the 200 bars of a new song.
#include <gtest/gtest.h>

#include <vector>

#include "engine/engine_clock.h"
#include "engine/engine_tick.h"
#include "engine/midi_timer.h"
#include "engine/play_nodes.h"
#include "host/mm/virtual_midi.h"
#include "platform/handle_memory.h"
#include "song/edit_lock.h"
#include "song/environment_object.h"
#include "song/midi_file_export.h"
#include "song/midi_file_import.h"
#include "song/midi_file_reader.h"
#include "song/song_header.h"
#include "song/song_layout.h"
#include "tests/engine/playback_fixture.h"
#include "tests/song/midi_test_files.h"

namespace orvandel {
namespace {

using testing::Bytes;
using testing::PortMessage;

constexpr int kBars = 400;
constexpr int kDivision = 96;
constexpr uint32_t kBarTicks = 4 * kDivision;
// 480 beats a minute (125,000 microseconds a quarter): a 4/4 bar lasts
// half a second, the 400 bars 200 seconds.
constexpr int64_t kBarMicros = 500'000;

// One note on channel 1 at the start of every bar, a quarter long, key
// 36 + bar % 60, at 480 beats a minute.
Bytes LongFile() {
  Bytes events = testing::Meta(0, 0x51, {0x01, 0xE8, 0x48});
  for (int bar = 0; bar < kBars; ++bar) {
    Bytes on = testing::Ev(bar ? kBarTicks - kDivision : 0, {0x90, static_cast<uint8_t>(36 + bar % 60), 100});
    Bytes off = testing::Ev(kDivision, {0x80, static_cast<uint8_t>(36 + bar % 60), 0});
    events.insert(events.end(), on.begin(), on.end());
    events.insert(events.end(), off.begin(), off.end());
  }
  Bytes end = testing::EndOfTrack();
  events.insert(events.end(), end.begin(), end.end());
  return testing::File(1, kDivision, {testing::Track(events)});
}

class ImportedSongPlaybackTest : public testing::PlaybackFixture {
 protected:
  void SetUp() override {
    PlaybackFixture::SetUp();
    Bytes file = LongFile();
    ASSERT_EQ(BuildSongFromMidiBytes(&imported_, file.data(), static_cast<int64_t>(file.size())), 0);
    tune_ = CurrentSong();
    ASSERT_TRUE(IsSong(tune_));
    // Channel 1's instrument of the new song sounds on the first port.
    InstrumentPartRef(GetSongItem(tune_, kEnvObjectList, 64)).SetPort(1);
    SongHeaderRef(tune_).SetTransportFlags(0x01);
    SyncPlayTables();
    SetPlayingSong(tune_);
    SetActiveSong(tune_);
  }
  void TearDown() override {
    StopMidiTimer();
    SetPlayingSong(song);
    SetActiveSong(song);
    SetCurrentSong(song);
    if (imported_) DisposeHandle(imported_);
    PlaybackFixture::TearDown();
  }
  Handle imported_ = 0;
  SongPtr tune_ = 0;
};

TEST_F(ImportedSongPlaybackTest, AFourHundredBarFilePlaysToItsEndAndExportsWhole) {
  EXPECT_GE(SongHeaderRef(tune_).End(), kBar1 + kBars * kBar) << "the song end lies behind bar 400";

  for (int p = 0; p < 5; ++p) host::ClearVirtualMidiCapture(static_cast<host::UINT>(p));
  EngineLocate(tune_, kBar1);
  SongHeaderRef(tune_).SetPlaying(1);
  start = host::ClockMicros() + 1000;
  StartMidiTimer();
  // The whole file and two bars more.
  Run((kBars + 2) * kBarMicros);
  std::vector<PortMessage> ons;
  for (const PortMessage& m : Log(1)) {
    if (m.bytes.size() == 3 && m.bytes[0] == 0x90 && m.bytes[2] > 0) ons.push_back(m);
  }
  ASSERT_EQ(ons.size(), static_cast<size_t>(kBars)) << "every bar's note sounded";
  for (int bar : {0, 199, 200, 201, kBars - 1}) {
    SCOPED_TRACE(bar);
    EXPECT_EQ(ons[static_cast<size_t>(bar)].bytes[1], 36 + bar % 60);
    EXPECT_NEAR(static_cast<double>(ons[static_cast<size_t>(bar)].micros), static_cast<double>(bar * kBarMicros), 2000.0);
  }
  // The last note's note-off came too.
  bool lastOff = false;
  for (const PortMessage& m : Log(1)) {
    bool off = m.bytes.size() == 3 && ((m.bytes[0] == 0x80) || (m.bytes[0] == 0x90 && m.bytes[2] == 0));
    lastOff |= off && m.bytes[1] == 36 + (kBars - 1) % 60 && m.micros > (kBars - 1) * kBarMicros;
  }
  EXPECT_TRUE(lastOff);
  Finish();

  // The export holds every note, at its place.
  int tracks = 0;
  Bytes exported = BuildMidiFileBytes(tracks);
  ASSERT_GT(tracks, 0);
  RunningStatusAnswer answer = RunningStatusAnswer::kSkip;
  MidiFileImage image;
  ReadMidiFileImage(exported.data(), static_cast<int64_t>(exported.size()), answer, MidiReaderHooks{}, image);
  ASSERT_EQ(image.result, 0);
  std::vector<int32_t> positions;
  for (const MidiTrackImage& t : image.tracks) {
    for (size_t i = 0; i + kEventCellSize <= t.cells.size(); i += kEventCellSize) {
      const uint8_t* c = &t.cells[i];
      if ((c[3] & 0x80) || (c[0] & 0xF0) != 0x90) continue;
      positions.push_back(static_cast<int32_t>((uint32_t{c[1]} << 8 | uint32_t{c[2]} << 16 | uint32_t{c[3]} << 24)));
    }
  }
  ASSERT_EQ(positions.size(), static_cast<size_t>(kBars)) << "the whole file, not its first 200 bars";
  EXPECT_EQ(positions.back(), kBar1 + (kBars - 1) * kBar);
}

}  // namespace
}  // namespace orvandel
