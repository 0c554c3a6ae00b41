// The engine playing through the JACK backend on the real clock, against a
// JACK server the test starts itself (`jackd -d dummy` under a name of its
// own) with a small JACK client of ours on the other side of the port: the
// server is killed and started again under the playing song.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/engine_clock.h"
#include "engine/engine_commands.h"
#include "engine/engine_tick.h"
#include "engine/midi_ports.h"
#include "engine/midi_timer.h"
#include "host/kernel/clock.h"
#include "host/mm/jack_midi.h"
#include "host/mm/midi_backend.h"
#include "host/mm/midi_faults.h"
#include "host/mm/mm_timer.h"
#include "song/arrangement_compile.h"
#include "song/environment_object.h"
#include "song/environment_objects.h"
#include "song/launches.h"
#include "song/sequence_header.h"
#include "song/sequences.h"
#include "song/song_header.h"
#include "song/track_objects.h"
#include "song/track_tables.h"
#include "tests/engine/idle_poll_test_support.h"
#include "tests/host/jack_test_support.h"
#include "tests/song/event_test_support.h"

namespace orvandel {
namespace {

#if defined(ORVANDEL_HAVE_JACK)

using JackProbe = host::jack_testing::JackProbe;
using ProbeEvent = host::jack_testing::ProbeEvent;

class JackPlaybackTest : public testing::EventSongFixture {
 protected:
  static constexpr unsigned kPeriod = 256;
  static constexpr unsigned kRate = 48000;
  static constexpr int32_t kBar1 = 0x960000;
  static constexpr int32_t kEighth = 480 * 256;  // 250 ms at 120 BPM
  static constexpr int kNotes = 240;             // a minute of eighths

  // Note k of the song: an eighth at bar 1 + k eighths, its key telling k
  // apart from its neighbours.
  static int KeyOf(int k) { return 36 + k % 48; }

  // The full names of the ports connected to `port`, asked through `client`.
  static std::vector<std::string> Connections(jack_client_t* client, const std::string& port) {
    std::vector<std::string> names;
    jack_port_t* p = jack_port_by_name(client, port.c_str());
    if (!p) return names;
    if (const char** list = jack_port_get_all_connections(client, p)) {
      for (const char** n = list; *n; ++n) names.emplace_back(*n);
      jack_free(list);
    }
    return names;
  }

  // The keys of the note-ons among `events` from index `from` on.
  static std::vector<int> NoteOnKeys(const std::vector<ProbeEvent>& events, size_t from) {
    std::vector<int> keys;
    for (size_t i = from; i < events.size(); ++i) {
      const std::vector<host::BYTE>& b = events[i].bytes;
      if (b.size() == 3 && (b[0] & 0xF0) == 0x90 && b[2] != 0) keys.push_back(b[1]);
    }
    return keys;
  }

  void SetUp() override {
    if (!host::jack_testing::JackdInstalled()) GTEST_SKIP() << "jackd is not installed: JACK playback is not run";
    turn_ = std::make_unique<host::jack_testing::JackTestTurn>();
    EventSongFixture::SetUp();
    host::UseRealClock();
    static int serial = 0;
    std::string name = "orvandel-engine-test-" + std::to_string(getpid()) + "-" + std::to_string(++serial);
    std::string why;
    ASSERT_TRUE(server_.Start(name, kPeriod, kRate, false, &why, true)) << why;
    host::JackMidiOptions options;
    options.serverName = name;
    options.ports = host::MidiPortNames{{}, {"Out A"}};
    backend_ = host::OpenJackMidiBackend(options, &why);
    ASSERT_NE(backend_, nullptr) << why;
    ASSERT_TRUE(host::InstallMidiBackend(backend_.get()));
    ASSERT_TRUE(sink_.Open(name, "probe-sink", JackProbe::Direction::In));
    ASSERT_TRUE(sink_.Connect(backend_->OutputPortName(0), sink_.PortName()));
    testing::ResetIdlePollWorld();
    host::ResetMultimediaTimer();
    ResetEngineCommands();
    ResetEngineClock();
    OpenMidiPorts();
    ASSERT_EQ(MidiOutputRecordCount(), 1);
    StartEngineTick();
    SetPlayingSong(song);
    SetActiveSong(song);
    SongHeaderRef(song).SetTransportFlags(0x01);  // no MIDI clock or song position
    while (TrackCount(GetSeqPtr(root)) < 1) InsertTrack(root, -1, 0);
    Ptr32 slot = AllocEnvironmentObject(0, -1, 64, 0);
    ASSERT_NE(slot, 0u);
    InstrumentPartRef part(host::Load32(slot));
    part.SetChannel(0);
    part.SetPort(1);
    SyncPlayTables();
    std::vector<testing::Cell> cells;
    for (int k = 0; k < kNotes; ++k) {
      cells.push_back(testing::Note(kBar1 + k * kEighth, KeyOf(k), 100));
      cells.push_back(testing::Length(kEighth / 2));
    }
    int32_t n = NewSeqWith(cells);
    SequenceRef(GetSeqPtr(n)).SetLength(kNotes * kEighth);
    Ptr32 launch = CreateSeqOnTrack(root, SongHeaderRef(song).StartOffset(), n, 1, false);
    ASSERT_NE(launch, 0u);
    LaunchRef(launch).SetInstrument(64);
    SetTrackInstrument(root, 1, 64);
    CompileArrangement();
    SyncPlayTables();
  }

  void TearDown() override {
    if (backend_) {
      SongHeaderRef(song).SetPlaying(0);
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      StopMidiTimer();
      CloseMidiPorts();
      host::InstallMidiBackend(nullptr);
    }
    SetPlayingSong(0);
    sink_.Close();
    backend_.reset();
    server_.Stop();
    if (turn_) EventSongFixture::TearDown();
    turn_.reset();
  }

  // Runs the idle poll as the user-interface thread does (every 5 ms)
  // until `done` holds, at most `seconds`.
  template <class Done>
  bool PollUntil(Done done, double seconds) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
      testing::PollOnce();
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }

  std::unique_ptr<host::jack_testing::JackTestTurn> turn_;
  host::jack_testing::JackServer server_;
  std::unique_ptr<host::JackMidiPorts> backend_;
  JackProbe sink_;
};

TEST_F(JackPlaybackTest, ASongPlaysOnThroughAServerKilledAndStartedAgain) {
  const std::string port = backend_->OutputPortName(0);
  const std::string sinkPort = sink_.PortName();
  EngineLocate(song, kBar1);
  SongHeaderRef(song).SetPlaying(1);
  StartMidiTimer();
  ASSERT_TRUE(sink_.WaitFor(6, 10.0)) << "the song does not arrive";
  const std::vector<int> first = NoteOnKeys(sink_.Received(), 0);
  ASSERT_GE(first.size(), 2u);
  EXPECT_EQ(first[0], KeyOf(0));
  EXPECT_EQ(first[1], KeyOf(1));

  server_.Kill();
  for (int i = 0; i < 500 && !(backend_->ServerGone() && sink_.ServerGone()); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(backend_->ServerGone());
  ASSERT_TRUE(sink_.ServerGone());
  // Our probe of the server that went away is closed before the poll asks
  // for a new one.
  sink_.Close();
  const size_t before = sink_.Received().size();

  // The poll says so once, in the program's own words; the song plays on.
  ASSERT_TRUE(PollUntil([] { return !testing::AlertLog::Texts().empty(); }, 5.0));
  EXPECT_EQ(testing::AlertLog::Texts(),
            std::vector<std::string>{"[3][The JACK server has gone away!|Its MIDI and audio ports come back by themselves|"
                                     "as soon as a JACK server answers again.][OK]"});
  EXPECT_EQ(SongHeaderRef(song).Playing(), 1);
  EXPECT_TRUE(backend_->ServerGone());
  // The backend's first try (0.4 s after the server went) closes its dead
  // client (libjack would free it when the test opens its probe of the new
  // server).
  std::this_thread::sleep_for(std::chrono::milliseconds(1200));

  std::string why;
  ASSERT_TRUE(server_.Start(server_.Name(), kPeriod, kRate, false, &why, true)) << why;
  ASSERT_TRUE(PollUntil([&] { return !backend_->ServerGone(); }, 10.0)) << "the ports never came back";
  EXPECT_EQ(backend_->OutputPortName(0), port);
  // The other end comes back later; the poll connects it as it was.
  ASSERT_TRUE(sink_.Open(server_.Name(), "probe-sink", JackProbe::Direction::In));
  ASSERT_EQ(sink_.PortName(), sinkPort);
  ASSERT_TRUE(PollUntil([&] { return Connections(sink_.Client(), port).size() == 1; }, 10.0))
      << "the connection was not made again";
  EXPECT_EQ(Connections(sink_.Client(), port), std::vector<std::string>{sinkPort});

  // The song's notes arrive again, in the song's order, from where it has
  // got to.
  ASSERT_TRUE(PollUntil([&] { return NoteOnKeys(sink_.Received(), before).size() >= 3; }, 10.0))
      << "no notes after the restart";
  std::vector<int> again = NoteOnKeys(sink_.Received(), before);
  int k = -1;
  for (int i = 0; i < kNotes; ++i) {
    if (KeyOf(i) == again[0] && i >= static_cast<int>(first.size())) {
      k = i;
      break;
    }
  }
  ASSERT_GE(k, 0) << "not a note of the song: " << again[0];
  EXPECT_EQ(again[1], KeyOf(k + 1));
  EXPECT_EQ(again[2], KeyOf(k + 2));
  EXPECT_EQ(SongHeaderRef(song).Playing(), 1);
  EXPECT_EQ(testing::AlertLog::Texts().size(), 1u) << "coming back is not an alert";
  EXPECT_FALSE(host::TakeMidiSendFailure());
}

#endif

}  // namespace
}  // namespace orvandel
