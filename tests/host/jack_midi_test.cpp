// The JACK MIDI backend against a JACK server the test starts itself
// (`jackd -d dummy` under a name of its own), with small JACK clients of
// ours on the other side of the ports.
#include "host/mm/jack_midi.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "host/kernel/clock.h"
#include "host/mm.h"
#include "host/mm/jack_client.h"
#include "tests/host/jack_test_support.h"
#include "tests/host/mm_test_support.h"
#include "tests/host/system_midi_test_support.h"

#if defined(__SANITIZE_THREAD__)
// The probes of these tests are JACK clients of this process: what a probe
// writes into its port's buffer (libjack's jack_midi_event_write) in its
// process callback, the backend reads in its own once the server has run
// the graph in order.  JACK keeps that order with futexes in shared memory,
// which ThreadSanitizer does not see, so it reports the buffer's write and
// read as a race that is none.
extern "C" const char* __tsan_default_suppressions() { return "race:jack_midi_event_write\n"; }
#endif

namespace host {
namespace {

#if defined(ORVANDEL_HAVE_JACK)

using jack_testing::JackProbe;
using jack_testing::JackServer;
using jack_testing::ProbeEvent;
using mm_testing::Buffer;
using mm_testing::InstanceOf;
using mm_testing::Recorder;
using mm_testing::RecordingCallback;

// A period long against the timer's jitter, so a message written at the
// start of its cycle instead of at its own frame shows as a spacing error
// of many milliseconds.
constexpr unsigned kPeriod = 1024;
constexpr unsigned kRate = 48000;
// How far a message's time may move on its way: the rounding to a frame
// (21 µs) on each side and the server's clock estimate, which it corrects
// each cycle (by tens of microseconds on a quiet machine, by some hundreds
// on a loaded one, where a cycle can also start while the one before is
// still being processed).  A message written at the start of its cycle
// instead of at its own frame would be off by anything up to a period
// (21.3 ms), which this bound still tells apart.
constexpr int64_t kTimeBound = 3000;

class JackMidiTest : public mm_testing::SystemMidiTest {
 protected:
  void SetUp() override {
    if (!jack_testing::JackdInstalled()) GTEST_SKIP() << "jackd is not installed: the JACK round trip is not run";
    turn_ = std::make_unique<jack_testing::JackTestTurn>();
    static int serial = 0;
    std::string name = "orvandel-test-" + std::to_string(getpid()) + "-" + std::to_string(++serial);
    std::string why;
    ASSERT_TRUE(server_.Start(name, kPeriod, kRate, false, &why, true)) << why;
    JackMidiOptions options;
    options.serverName = name;
    options.ports = MidiPortNames{{"MIDI In 1"}, {"MIDI Out 1", "MIDI Out 2"}};
    backend_ = OpenJackMidiBackend(options, &why);
    ASSERT_NE(backend_, nullptr) << why;
    ASSERT_TRUE(InstallMidiBackend(backend_.get()));
    ASSERT_TRUE(sink_.Open(name, "probe-sink", JackProbe::Direction::In));
    ASSERT_TRUE(sink_.Connect(backend_->OutputPortName(0), sink_.PortName()));
    TakeMidiSendFailure();
    TakeMidiErrorCode();
  }

  void TearDown() override {
    CloseBackendPorts();
    sink_.Close();
    source_.Close();
    backend_.reset();
    server_.Stop();
    turn_.reset();
  }

  std::unique_ptr<jack_testing::JackTestTurn> turn_;
  JackServer server_;
  std::unique_ptr<JackMidiPorts> backend_;
  JackProbe sink_;
  JackProbe source_;
};

TEST_F(JackMidiTest, PortsCarryTheConfiguredNamesAndOnePeriodOfLatency) {
  EXPECT_EQ(midiOutGetNumDevs(), 2u);
  EXPECT_EQ(midiInGetNumDevs(), 1u);
  MIDIOUTCAPS caps;
  ASSERT_EQ(midiOutGetDevCaps(1, &caps, sizeof caps), MMSYSERR_NOERROR);
  EXPECT_STREQ(caps.szPname, "MIDI Out 2");
  EXPECT_EQ(backend_->OutputPortName(1), backend_->ClientName() + ":MIDI Out 2");
  EXPECT_EQ(backend_->InputPortName(0), backend_->ClientName() + ":MIDI In 1");
  EXPECT_EQ(backend_->PeriodFrames(), kPeriod);
  EXPECT_EQ(backend_->SampleRate(), kRate);
  EXPECT_EQ(backend_->LatencyMicros(), int64_t{kPeriod} * 1'000'000 / kRate);
}

// What the timer callback sends: note k at the k-th tick of a periodic
// event, with the host time it was sent at.
using Player = mm_testing::TimerNotes<24>;

TEST_F(JackMidiTest, NotesPlayedByTheTimerArriveInOrderWithTheirSpacing) {
  Player player;
  player.out = OpenOut(0);
  // 7 ms apart: not a multiple of the period (21.3 ms), so the notes fall
  // at every place inside their cycles.
  UINT timer = timeSetEvent(7, 1, Player::Tick, reinterpret_cast<DWORD_PTR>(&player), TIME_PERIODIC);
  ASSERT_NE(timer, 0u);
  bool arrived = sink_.WaitFor(Player::kNotes, 5.0);
  timeKillEvent(timer);
  ASSERT_TRUE(arrived) << sink_.Received().size() << " of " << Player::kNotes << " arrived";
  const std::vector<ProbeEvent>& got = sink_.Received();
  ASSERT_EQ(got.size(), static_cast<size_t>(Player::kNotes));
  const int64_t latency = backend_->LatencyMicros();
  for (int k = 0; k < Player::kNotes; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(got[k].bytes, (std::vector<BYTE>{0x90, static_cast<BYTE>(60 + k), 100}));
    // Each arrives one period after it was sent, to the frame: so the
    // spacing of any two is the spacing they were sent with.
    EXPECT_NEAR(static_cast<double>(got[k].micros - player.sentAt[k].load()), static_cast<double>(latency),
                static_cast<double>(kTimeBound));
    if (k > 0) {
      int64_t sentSpacing = player.sentAt[k].load() - player.sentAt[k - 1].load();
      int64_t gotSpacing = got[k].micros - got[k - 1].micros;
      EXPECT_NEAR(static_cast<double>(gotSpacing), static_cast<double>(sentSpacing), static_cast<double>(kTimeBound));
    }
  }
  EXPECT_FALSE(TakeMidiSendFailure());
}

TEST_F(JackMidiTest, SysExArrivesWholeAndItsHeaderComesBack) {
  Recorder& recorder = recorder_;
  HMIDIOUT out = OpenOut(0, &recorder);
  std::vector<BYTE> sysex(1000);
  for (size_t i = 0; i < sysex.size(); ++i) sysex[i] = static_cast<BYTE>(i % 128);
  sysex.front() = 0xF0;
  sysex.back() = 0xF7;
  Buffer& buffer = KeepBuffer(sysex.size(), sysex);
  ASSERT_EQ(midiOutPrepareHeader(out, &buffer.header, sizeof(MIDIHDR)), MMSYSERR_NOERROR);
  ASSERT_EQ(midiOutLongMsg(out, &buffer.header, sizeof(MIDIHDR)), MMSYSERR_NOERROR);
  ASSERT_EQ(midiOutShortMsg(out, 0x00403C90), MMSYSERR_NOERROR);
  ASSERT_TRUE(sink_.WaitFor(2, 5.0));
  ASSERT_EQ(sink_.Received().size(), 2u);
  EXPECT_EQ(sink_.Received()[0].bytes, sysex);
  EXPECT_EQ(sink_.Received()[1].bytes, (std::vector<BYTE>{0x90, 0x3C, 0x40}));
  ASSERT_TRUE(WaitForCalls(recorder, MOM_DONE, 1));
  EXPECT_EQ(recorder.Calls(MOM_DONE)[0].param1, reinterpret_cast<DWORD_PTR>(&buffer.header));
  EXPECT_FALSE(TakeMidiSendFailure());
}

TEST_F(JackMidiTest, AMessageNoPortBufferCanHoldSetsTheSendFailureFlag) {
  Recorder& recorder = recorder_;
  HMIDIOUT out = OpenOut(0, &recorder);
  // The process callback has run at least once: the buffers' size is known.
  ASSERT_EQ(midiOutShortMsg(out, 0x00403C90), MMSYSERR_NOERROR);
  ASSERT_TRUE(sink_.WaitFor(1, 5.0));
  std::vector<BYTE> sysex(65536, 0x11);
  sysex.front() = 0xF0;
  sysex.back() = 0xF7;
  Buffer& buffer = KeepBuffer(sysex.size(), sysex);
  ASSERT_EQ(midiOutPrepareHeader(out, &buffer.header, sizeof(MIDIHDR)), MMSYSERR_NOERROR);
  ASSERT_EQ(midiOutLongMsg(out, &buffer.header, sizeof(MIDIHDR)), MMSYSERR_NOERROR);
  ASSERT_TRUE(WaitForCalls(recorder, MOM_DONE, 1));
  EXPECT_TRUE(TakeMidiSendFailure());
  // What follows still goes.
  ASSERT_EQ(midiOutShortMsg(out, 0x00003C80), MMSYSERR_NOERROR);
  ASSERT_TRUE(sink_.WaitFor(2, 5.0));
  EXPECT_EQ(sink_.Received().back().bytes, (std::vector<BYTE>{0x80, 0x3C, 0x00}));
  EXPECT_EQ(sink_.Received().size(), 2u);
}

TEST_F(JackMidiTest, ResetEndsTheSoundingNotesThenSilencesEveryChannel) {
  HMIDIOUT out = OpenOut(0);
  ASSERT_EQ(midiOutShortMsg(out, 0x00504191), MMSYSERR_NOERROR);  // channel 2, key 0x41
  ASSERT_TRUE(sink_.WaitFor(1, 5.0));
  ASSERT_EQ(midiOutReset(out), MMSYSERR_NOERROR);
  ASSERT_TRUE(sink_.WaitFor(2 + 32, 5.0));
  const std::vector<ProbeEvent>& got = sink_.Received();
  ASSERT_EQ(got.size(), 34u);
  EXPECT_EQ(got[1].bytes, (std::vector<BYTE>{0x81, 0x41, 0x00}));
  for (int channel = 0; channel < 16; ++channel) {
    EXPECT_EQ(got[2 + 2 * channel].bytes, (std::vector<BYTE>{static_cast<BYTE>(0xB0 | channel), 64, 0}));
    EXPECT_EQ(got[3 + 2 * channel].bytes, (std::vector<BYTE>{static_cast<BYTE>(0xB0 | channel), 123, 0}));
  }
}

class JackMidiInputTest : public JackMidiTest {
 protected:
  void SetUp() override {
    JackMidiTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(source_.Open(server_.Name(), "probe-source", JackProbe::Direction::Out));
    ASSERT_TRUE(source_.Connect(source_.PortName(), backend_->InputPortName(0)));
    HMIDIIN in = 0;
    ASSERT_EQ(midiInOpen(&in, 0, RecordingCallback, InstanceOf(recorder_), CALLBACK_FUNCTION), MMSYSERR_NOERROR);
    ins_.push_back(in);
    Buffer& buffer = KeepBuffer(256);
    ASSERT_EQ(midiInPrepareHeader(in, &buffer.header, sizeof(MIDIHDR)), MMSYSERR_NOERROR);
    ASSERT_EQ(midiInAddBuffer(in, &buffer.header, sizeof(MIDIHDR)), MMSYSERR_NOERROR);
    ASSERT_EQ(midiInStart(in), MMSYSERR_NOERROR);
  }
};

TEST_F(JackMidiInputTest, InputArrivesAsShortAndLongDataOnTheInputThread) {
  ASSERT_TRUE(source_.Send({0x90, 0x3C, 0x64}));
  ASSERT_TRUE(source_.Send({0xF0, 0x7D, 0x01, 0x02, 0xF7}));
  ASSERT_TRUE(source_.Send({0x80, 0x3C, 0x00}));
  ASSERT_TRUE(WaitForCalls(recorder_, MIM_DATA, 2));
  ASSERT_TRUE(WaitForCalls(recorder_, MIM_LONGDATA, 1));
  std::vector<mm_testing::Call> data = recorder_.Calls(MIM_DATA);
  ASSERT_EQ(data.size(), 2u);
  EXPECT_EQ(data[0].param1, 0x643C90u);
  EXPECT_EQ(data[1].param1, 0x003C80u);
  std::vector<mm_testing::Call> sysex = recorder_.Calls(MIM_LONGDATA);
  ASSERT_EQ(sysex.size(), 1u);
  EXPECT_EQ(sysex[0].data, (std::vector<BYTE>{0xF0, 0x7D, 0x01, 0x02, 0xF7}));
  for (const mm_testing::Call& c : recorder_.Calls()) {
    if (c.message != MIM_DATA && c.message != MIM_LONGDATA) continue;
    EXPECT_EQ(c.thread, backend_->InputThreadId());
    EXPECT_NE(c.thread, source_.ProcessThread());
  }
}

TEST_F(JackMidiInputTest, MalformedEventsFromOtherProgramsAreDroppedAndCounted) {
  const uint64_t before = DroppedMidiInputEvents();
  const std::vector<std::vector<BYTE>> bad = {
      {0x40},                    // data without a status
      {0x90, 0x3C},              // a note cut short
      {0xF7},                    // a SysEx end with no SysEx
      {0xF0, 0x01, 0x90, 0xF7},  // a status inside a SysEx
      {0xC0, 0x05, 0x06},        // a program change with a byte too many
  };
  for (const auto& event : bad) ASSERT_TRUE(source_.Send(event));
  ASSERT_TRUE(source_.Send({0x90, 0x3C, 0x64}));
  ASSERT_TRUE(WaitForCalls(recorder_, MIM_DATA, 1));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  std::vector<mm_testing::Call> data = recorder_.Calls(MIM_DATA);
  ASSERT_EQ(data.size(), 1u);
  EXPECT_EQ(data[0].param1, 0x643C90u);
  EXPECT_TRUE(recorder_.Calls(MIM_ERROR).empty());
  EXPECT_TRUE(recorder_.Calls(MIM_LONGDATA).empty());
  EXPECT_EQ(DroppedMidiInputEvents() - before, bad.size());
}

TEST_F(JackMidiTest, AServerThatGoesAwayIsSaidAndNoPortOpensUntilOneAnswers) {
  HMIDIOUT out = OpenOut(0);
  ASSERT_EQ(midiOutShortMsg(out, 0x00403C90), MMSYSERR_NOERROR);
  ASSERT_TRUE(sink_.WaitFor(1, 5.0));
  sink_.Close();
  server_.Stop();
  for (int i = 0; i < 500 && !backend_->ServerGone(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(backend_->ServerGone());
  EXPECT_EQ(TakeMidiErrorCode(), kMidiErrorJackServerGone);
  // The open handle still answers; its messages go nowhere.
  EXPECT_EQ(midiOutShortMsg(out, 0x00003C80), MMSYSERR_NOERROR);
  // Opening asks for a server again; none answers.
  HMIDIOUT second = 0;
  EXPECT_EQ(midiOutOpen(&second, 1, nullptr, 0, CALLBACK_NULL), MIDIERR_NODEVICE);
  std::this_thread::sleep_for(std::chrono::milliseconds(700));  // the service thread asked again meanwhile
  EXPECT_TRUE(backend_->ServerGone());
  EXPECT_EQ(backend_->OutputPortName(0), "") << "no port while no server answers";
  EXPECT_EQ(backend_->Reconnections(), 0u);
  EXPECT_EQ(TakeMidiErrorCode(), 0) << "said once";
  EXPECT_FALSE(TakeMidiSendFailure()) << "messages for a server that went away are no send failure";
}

// The full names of the ports connected to `port`, as the server knows
// them, asked through `client`.
std::vector<std::string> Connections(jack_client_t* client, const std::string& port) {
  std::vector<std::string> names;
  jack_port_t* p = jack_port_by_name(client, port.c_str());
  if (!p) return names;
  if (const char** list = jack_port_get_all_connections(client, p)) {
    for (const char** n = list; *n; ++n) names.emplace_back(*n);
    jack_free(list);
  }
  return names;
}

// A port a part lets go of is parked on the live client, not unregistered
// (libjack's notification thread walks the port list unlocked): it loses its
// connections, and the next registration of its name and kind takes it back.
TEST_F(JackMidiTest, AReleasedPortIsParkedDisconnectedAndTakenBackByName) {
  std::string why;
  std::shared_ptr<SharedJackClient> shared = SharedJackClient::Open("unused", server_.Name(), &why);
  ASSERT_NE(shared, nullptr) << why;
  auto* client = static_cast<jack_client_t*>(shared->Client());
  ASSERT_NE(client, nullptr);
  void* port = shared->RegisterPort("parking", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput);
  ASSERT_NE(port, nullptr);
  const std::string name = jack_port_name(static_cast<jack_port_t*>(port));
  ASSERT_TRUE(sink_.Connect(name, sink_.PortName()));
  ASSERT_EQ(Connections(sink_.Client(), name), std::vector<std::string>{sink_.PortName()});

  shared->ReleasePort(port, shared->Generation());
  EXPECT_EQ(shared->ParkedPorts(), 1);
  EXPECT_NE(jack_port_by_name(sink_.Client(), name.c_str()), nullptr) << "still registered";
  EXPECT_TRUE(Connections(sink_.Client(), name).empty()) << "parked ports are disconnected";

  // Another kind under another name is a new port; the same name and kind
  // is the parked one.
  void* input = shared->RegisterPort("parking-in", JACK_DEFAULT_MIDI_TYPE, JackPortIsInput);
  ASSERT_NE(input, nullptr);
  EXPECT_NE(input, port);
  EXPECT_EQ(shared->ParkedPorts(), 1);
  EXPECT_EQ(shared->RegisterPort("parking", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput), port);
  EXPECT_EQ(shared->ParkedPorts(), 0);
  shared->ReleasePort(input, shared->Generation());
  shared->ReleasePort(port, shared->Generation());
  EXPECT_EQ(shared->ParkedPorts(), 2);
}

// The backend closed and opened again on the same server while another part
// keeps the client: its ports come back under their names, none doubled.
TEST_F(JackMidiTest, ABackendOpenedAgainOnAHeldClientGetsItsParkedPorts) {
  std::string why;
  std::shared_ptr<SharedJackClient> keeper = SharedJackClient::Open("unused", server_.Name(), &why);
  ASSERT_NE(keeper, nullptr) << why;
  const std::string out0 = backend_->OutputPortName(0);
  CloseBackendPorts();
  backend_.reset();
  EXPECT_EQ(keeper->ParkedPorts(), 3);
  JackMidiOptions options;
  options.serverName = server_.Name();
  options.ports = MidiPortNames{{"MIDI In 1"}, {"MIDI Out 1", "MIDI Out 2"}};
  backend_ = OpenJackMidiBackend(options, &why);
  ASSERT_NE(backend_, nullptr) << why;
  ASSERT_TRUE(InstallMidiBackend(backend_.get()));
  EXPECT_EQ(keeper->ParkedPorts(), 0);
  EXPECT_EQ(backend_->OutputPortName(0), out0);
  ASSERT_TRUE(sink_.Connect(backend_->OutputPortName(0), sink_.PortName()));
  HMIDIOUT out = OpenOut(0);
  ASSERT_EQ(midiOutShortMsg(out, 0x00403C90), MMSYSERR_NOERROR);
  ASSERT_TRUE(sink_.WaitFor(1, 5.0));
  EXPECT_EQ(sink_.Received().back().bytes, (std::vector<BYTE>{0x90, 0x3C, 0x40}));
}

// How the server goes (SIGTERM or SIGKILL) and whether the clients at the
// other ends come back before the backend asks for the new server or only
// after it has registered its ports again.
struct Restart {
  bool kill;
  bool othersFirst;
};

class JackMidiRestartTest : public JackMidiTest, public ::testing::WithParamInterface<Restart> {
 protected:
  // Waits until `done` holds (at most 10 s), the idle poll never called:
  // the backend's own thread brings the ports and connections back.
  template <class Done>
  bool WaitUntil(Done done) {
    for (int i = 0; i < 1000; ++i) {
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }
};

TEST_P(JackMidiRestartTest, AServerThatAnswersAgainGetsThePortsWithTheirNamesAndConnections) {
  const Restart restart = GetParam();
  // The fixture's sink reads output 0; a source of ours feeds input 0.
  ASSERT_TRUE(source_.Open(server_.Name(), "probe-source", JackProbe::Direction::Out));
  ASSERT_TRUE(source_.Connect(source_.PortName(), backend_->InputPortName(0)));
  HMIDIOUT out = OpenOut(0);
  HMIDIIN in = 0;
  ASSERT_EQ(midiInOpen(&in, 0, mm_testing::RecordingCallback, InstanceOf(recorder_), CALLBACK_FUNCTION),
            MMSYSERR_NOERROR);
  ins_.push_back(in);
  ASSERT_EQ(midiInStart(in), MMSYSERR_NOERROR);
  ASSERT_EQ(midiOutShortMsg(out, 0x00403C90), MMSYSERR_NOERROR);
  ASSERT_TRUE(sink_.WaitFor(1, 5.0));
  ASSERT_TRUE(source_.Send({0x90, 0x3E, 0x50}));
  ASSERT_TRUE(WaitForCalls(recorder_, MIM_DATA, 1));

  const std::string client = backend_->ClientName();
  const std::vector<std::string> names = {backend_->OutputPortName(0), backend_->OutputPortName(1),
                                          backend_->InputPortName(0)};
  const std::string sinkPort = sink_.PortName();
  const std::string sourcePort = source_.PortName();
  ASSERT_EQ(Connections(sink_.Client(), names[0]), std::vector<std::string>{sinkPort});
  ASSERT_EQ(Connections(sink_.Client(), names[2]), std::vector<std::string>{sourcePort});

  if (restart.kill) server_.Kill();
  else server_.Stop();
  auto allGone = [&] { return backend_->ServerGone() && sink_.ServerGone() && source_.ServerGone(); };
  for (int i = 0; i < 500 && !allGone(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(allGone());
  EXPECT_EQ(TakeMidiErrorCode(), kMidiErrorJackServerGone);
  EXPECT_EQ(midiOutShortMsg(out, 0x00403E90), MMSYSERR_NOERROR) << "sent while no server answers: goes nowhere";
  // Our clients of the server that went away are closed before anything
  // opens a client again (JackServer::Start asks with one).
  sink_.Close();
  source_.Close();
  // The backend's first try (0.4 s after the server went) closes its dead
  // client (libjack would free it when the test opens its probe of the new
  // server).
  std::this_thread::sleep_for(std::chrono::milliseconds(1200));
  EXPECT_TRUE(backend_->ServerGone());

  std::string why;
  ASSERT_TRUE(server_.Start(server_.Name(), kPeriod, kRate, false, &why, true)) << why;
  auto reopenOthers = [&] {
    ASSERT_TRUE(sink_.Open(server_.Name(), "probe-sink", JackProbe::Direction::In));
    ASSERT_TRUE(source_.Open(server_.Name(), "probe-source", JackProbe::Direction::Out));
    ASSERT_EQ(sink_.PortName(), sinkPort);
    ASSERT_EQ(source_.PortName(), sourcePort);
  };
  if (restart.othersFirst) reopenOthers();
  ASSERT_TRUE(WaitUntil([&] { return !backend_->ServerGone(); })) << "the backend never came back";
  EXPECT_EQ(backend_->Reconnections(), 1u);
  if (!restart.othersFirst) reopenOthers();
  if (HasFatalFailure()) return;

  EXPECT_EQ(backend_->ClientName(), client);
  EXPECT_EQ(backend_->OutputPortName(0), names[0]);
  EXPECT_EQ(backend_->OutputPortName(1), names[1]);
  EXPECT_EQ(backend_->InputPortName(0), names[2]);
  EXPECT_EQ(backend_->PeriodFrames(), kPeriod);
  ASSERT_TRUE(WaitUntil([&] {
    return Connections(sink_.Client(), names[0]).size() == 1 && Connections(sink_.Client(), names[2]).size() == 1;
  })) << "the connections were not made again";
  EXPECT_EQ(Connections(sink_.Client(), names[0]), std::vector<std::string>{sinkPort});
  EXPECT_EQ(Connections(sink_.Client(), names[1]), std::vector<std::string>{});
  EXPECT_EQ(Connections(sink_.Client(), names[2]), std::vector<std::string>{sourcePort});

  // The handles opened before still work, both ways; nothing queued while
  // no server answered arrives.
  const size_t before = sink_.Received().size();
  ASSERT_EQ(midiOutShortMsg(out, 0x00404090), MMSYSERR_NOERROR);
  ASSERT_TRUE(sink_.WaitFor(before + 1, 5.0));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  ASSERT_EQ(sink_.Received().size(), before + 1);
  EXPECT_EQ(sink_.Received().back().bytes, (std::vector<BYTE>{0x90, 0x40, 0x40}));
  ASSERT_TRUE(source_.Send({0x90, 0x41, 0x51}));
  ASSERT_TRUE(WaitForCalls(recorder_, MIM_DATA, 2));
  EXPECT_EQ(recorder_.Calls(MIM_DATA)[1].param1, 0x514190u);
  // A new port opens again.
  HMIDIOUT second = 0;
  ASSERT_EQ(midiOutOpen(&second, 1, nullptr, 0, CALLBACK_NULL), MMSYSERR_NOERROR);
  outs_.push_back(second);
  EXPECT_EQ(TakeMidiErrorCode(), 0);
  EXPECT_FALSE(TakeMidiSendFailure());
}

INSTANTIATE_TEST_SUITE_P(Restarts, JackMidiRestartTest,
                         ::testing::Values(Restart{true, true}, Restart{true, false}, Restart{false, true},
                                           Restart{false, false}),
                         [](const ::testing::TestParamInfo<Restart>& info) {
                           return std::string(info.param.kill ? "Killed" : "Stopped") +
                                  (info.param.othersFirst ? "OthersFirst" : "OthersAfter");
                         });

#else

TEST(JackMidiTest, NotBuiltIn) {
  std::string why;
  EXPECT_FALSE(JackMidiBuiltIn());
  EXPECT_EQ(OpenJackMidiBackend(JackMidiOptions{}, &why), nullptr);
  EXPECT_EQ(why, "JACK MIDI is not built in");
}

#endif

}  // namespace
}  // namespace host
