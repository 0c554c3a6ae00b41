// The ALSA sequencer backend, where the kernel has a sequencer: its ports as
// other programs see them, and a sequencer client of the test's own on the
// other side of them.  Without a sequencer (CI machines often have none)
// the tests skip saying so.
#include "host/mm/alsa_midi.h"

#include <gtest/gtest.h>
#include <stdio.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "host/kernel/clock.h"
#include "host/mm.h"
#include "tests/host/mm_test_support.h"
#include "tests/host/system_midi_test_support.h"

#if defined(ORVANDEL_HAVE_ALSA)
#include <alsa/asoundlib.h>
#include <poll.h>
#endif

namespace host {
namespace {

#if defined(ORVANDEL_HAVE_ALSA)

using mm_testing::Buffer;
using mm_testing::InstanceOf;
using mm_testing::RecordingCallback;

// The time is taken when the event has been read, not when it was sent, so it includes the reader
// thread's delay in waking.
struct Received {
  int64_t micros = 0;
  std::vector<BYTE> bytes;
};

// A sequencer client of the test's own with a port "in" (what it receives
// is recorded with the host time it was read at, by a thread of its own)
// and a port "out" (what Send writes goes to its subscribers at once).
class SeqProbe {
 public:
  ~SeqProbe() { Close(); }

  // Opens the client in nonblocking mode, which Read depends on: its inner loop ends when no event
  // is left instead of blocking there and missing stop_. The reader thread starts last, once the
  // ports and the decoder it uses exist. After a failed step the members already set are left for
  // Close.
  bool Open() {
    if (snd_seq_open(&seq_, "default", SND_SEQ_OPEN_DUPLEX, SND_SEQ_NONBLOCK) < 0) return false;
    snd_seq_set_client_name(seq_, "orvandel-test-probe");
    // The input buffer, the decoder and Read's byte vector share this size, so a long SysEx that
    // passes one of them also fits the next.
    snd_seq_set_input_buffer_size(seq_, 70000);
    in_ = snd_seq_create_simple_port(seq_, "in", SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE,
                                     SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
    out_ = snd_seq_create_simple_port(seq_, "out", SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ,
                                      SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
    if (in_ < 0 || out_ < 0 || snd_midi_event_new(70000, &decoder_) < 0) return false;
    // Turns running status off in the decoder. With it, a second note-on for the same channel
    // could come out as two bytes, while the tests compare all three.
    snd_midi_event_no_status(decoder_, 1);
    reader_ = std::thread([this] { Read(); });
    return true;
  }

  // The thread is joined before the decoder and the sequencer handle go, because Read uses both.
  // TearDown calls this and the destructor calls it again; the joinable check and the cleared
  // pointers make the second call do nothing.
  void Close() {
    stop_.store(true);
    if (reader_.joinable()) reader_.join();
    if (decoder_) snd_midi_event_free(decoder_);
    decoder_ = nullptr;
    if (seq_) snd_seq_close(seq_);
    seq_ = nullptr;
  }

  // Subscribes "in" to another client's port, or that port to "out".
  bool ListenTo(int client, int port) { return snd_seq_connect_from(seq_, in_, client, port) == 0; }
  bool TalkTo(int client, int port) { return snd_seq_connect_to(seq_, out_, client, port) == 0; }

  bool SendNote(int channel, int key, int velocity) {
    snd_seq_event_t ev;
    snd_seq_ev_clear(&ev);
    snd_seq_ev_set_noteon(&ev, channel, key, velocity);
    return Send(ev);
  }
  // The event holds only a pointer to the bytes. The by-value parameter keeps them alive until
  // Send has returned, and Send writes the event out before that.
  bool SendSysEx(std::vector<BYTE> bytes) {
    snd_seq_event_t ev;
    snd_seq_ev_clear(&ev);
    snd_seq_ev_set_sysex(&ev, static_cast<unsigned>(bytes.size()), bytes.data());
    return Send(ev);
  }

  // Answers a copy made under the lock, so the caller can walk it while the reader thread goes on
  // appending.
  std::vector<Received> Got() {
    std::lock_guard lock(mutex_);
    return got_;
  }
  // Polls every 2 ms and also succeeds when more than `count` messages have come, so a test that
  // needs an exact number checks the size itself.
  bool WaitFor(size_t count, double seconds) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (Got().size() < count) {
      if (std::chrono::steady_clock::now() > until) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  }

 private:
  bool Send(snd_seq_event_t& ev) {
    snd_seq_ev_set_source(&ev, static_cast<unsigned char>(out_));
    snd_seq_ev_set_subs(&ev);
    // Direct delivery passes by the sequencer's queues, and the direct output call below passes by
    // the library's output buffer, so nothing has to be drained afterwards.
    snd_seq_ev_set_direct(&ev);
    return snd_seq_event_output_direct(seq_, &ev) >= 0;
  }

  void Read() {
    int count = snd_seq_poll_descriptors_count(seq_, POLLIN);
    std::vector<pollfd> fds(static_cast<size_t>(count > 0 ? count : 1));
    count = snd_seq_poll_descriptors(seq_, fds.data(), static_cast<unsigned>(fds.size()), POLLIN);
    std::vector<BYTE> bytes(70000);
    while (!stop_.load()) {
      // The 20 ms limit bounds how long Close waits for an idle reader, as stop_ is looked at only
      // between polls.
      if (poll(fds.data(), static_cast<nfds_t>(count), 20) <= 0) continue;
      snd_seq_event_t* ev = nullptr;
      // One wakeup can stand for several events, and the library may already hold them in its own
      // buffer where poll cannot see them, so all are taken before polling again.
      while (snd_seq_event_input(seq_, &ev) >= 0 && ev) {
        // Read before decoding and locking, so that neither adds to the spacing the notes test
        // measures.
        int64_t now = ClockMicros();
        snd_midi_event_reset_decode(decoder_);
        long n = snd_midi_event_decode(decoder_, bytes.data(), static_cast<long>(bytes.size()), ev);
        if (n <= 0) continue;  // a notice of the sequencer
        std::lock_guard lock(mutex_);
        got_.push_back(Received{now, std::vector<BYTE>(bytes.begin(), bytes.begin() + n)});
      }
    }
  }

  snd_seq_t* seq_ = nullptr;
  snd_midi_event_t* decoder_ = nullptr;
  int in_ = -1;
  int out_ = -1;
  std::thread reader_;
  std::atomic<bool> stop_{false};
  // Guards got_, which the reader thread appends to and the test's thread copies.
  std::mutex mutex_;
  std::vector<Received> got_;
};

class AlsaMidiTest : public mm_testing::SystemMidiTest {
 protected:
  void SetUp() override {
    std::string why;
    if (!AlsaSequencerAvailable(&why)) GTEST_SKIP() << "no ALSA round trip here: " << why;
    AlsaMidiOptions options;
    options.clientName = "Orvandel";
    options.ports = MidiPortNames{{"MIDI In 1"}, {"MIDI Out 1", "MIDI Out 2"}};
    backend_ = OpenAlsaMidiBackend(options, &why);
    ASSERT_NE(backend_, nullptr) << why;
    // Only the raw pointer is handed over; the fixture keeps ownership in backend_.
    ASSERT_TRUE(InstallMidiBackend(backend_.get()));
    ASSERT_TRUE(probe_.Open());
    TakeMidiSendFailure();
  }

  // This runs after a skipped or failed SetUp too, when backend_ may be null and the probe
  // unopened. The backend goes last, after the ports opened on it.
  void TearDown() override {
    CloseBackendPorts();
    probe_.Close();
    backend_.reset();
  }

  std::unique_ptr<AlsaMidiPorts> backend_;
  SeqProbe probe_;
};

TEST_F(AlsaMidiTest, OtherProgramsSeeTheClientAndItsPorts) {
  FILE* pipe = popen("aconnect -l 2>/dev/null", "r");
  ASSERT_NE(pipe, nullptr);
  std::string listing;
  char chunk[512];
  while (size_t n = fread(chunk, 1, sizeof chunk, pipe)) listing.append(chunk, n);
  int status = pclose(pipe);
  if (status != 0 && listing.empty()) GTEST_SKIP() << "aconnect (alsa-utils) is not installed";
  std::string client = "client " + std::to_string(backend_->ClientId()) + ": 'Orvandel'";
  // Cuts the listing down to this client's block, up to the next line that starts with "client ",
  // so that another client's port of the same name cannot satisfy the check.
  size_t at = listing.find(client);
  ASSERT_NE(at, std::string::npos) << listing;
  size_t next = listing.find("\nclient ", at + 1);
  std::string ours = listing.substr(at, next == std::string::npos ? std::string::npos : next - at);
  // The names are searched without their closing quote because aconnect pads short names with
  // blanks before it.
  for (const char* name : {"'MIDI Out 1", "'MIDI Out 2", "'MIDI In 1"}) EXPECT_NE(ours.find(name), std::string::npos) << ours;
}

// Note k at the k-th tick of a periodic timer event, with the time sent.
using Player = mm_testing::TimerNotes<16>;

TEST_F(AlsaMidiTest, NotesArriveInOrderWithTheirSpacingAndSysExWhole) {
  ASSERT_TRUE(probe_.ListenTo(backend_->ClientId(), backend_->OutputPort(0)));
  Player player;
  player.out = OpenOut(0, &recorder_);
  UINT timer = timeSetEvent(7, 1, Player::Tick, reinterpret_cast<DWORD_PTR>(&player), TIME_PERIODIC);
  ASSERT_NE(timer, 0u);
  bool arrived = probe_.WaitFor(Player::kNotes, 5.0);
  // Killed before the assertion on `arrived`: a failing ASSERT returns from the test, and the
  // timer would go on ticking with a pointer to the destroyed `player`.
  timeKillEvent(timer);
  ASSERT_TRUE(arrived);
  std::vector<Received> got = probe_.Got();
  ASSERT_EQ(got.size(), static_cast<size_t>(Player::kNotes));
  for (int k = 0; k < Player::kNotes; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(got[k].bytes, (std::vector<BYTE>{0x90, static_cast<BYTE>(60 + k), 100}));
    if (k > 0) {
      // Direct events: the spacing they were sent with, give or take how
      // soon the probe's reader woke.
      int64_t sent = player.sentAt[k].load() - player.sentAt[k - 1].load();
      int64_t spacing = got[k].micros - got[k - 1].micros;
      // The bound is 2000 microseconds: two notes sent 7000 apart may be read 5000 to 9000 apart.
      EXPECT_NEAR(static_cast<double>(spacing), static_cast<double>(sent), 2000.0);
    }
  }
  std::vector<BYTE> sysex(300);
  // The remainder keeps the body within 0 to 127, as SysEx data bytes must have the top bit clear;
  // index 128 gives 0 again. The first and last bytes are then replaced by the start and end
  // marks.
  for (size_t i = 0; i < sysex.size(); ++i) sysex[i] = static_cast<BYTE>(i % 128);
  sysex.front() = 0xF0;
  sysex.back() = 0xF7;
  Buffer& header = KeepBuffer(sysex.size(), sysex);
  ASSERT_EQ(midiOutPrepareHeader(player.out, &header.header, sizeof(MIDIHDR)), MMSYSERR_NOERROR);
  ASSERT_EQ(midiOutLongMsg(player.out, &header.header, sizeof(MIDIHDR)), MMSYSERR_NOERROR);
  // The probe's list still holds the 16 notes, so the SysEx is entry 17. If it came in pieces,
  // that entry would be shorter than what was sent.
  ASSERT_TRUE(probe_.WaitFor(Player::kNotes + 1, 5.0));
  EXPECT_EQ(probe_.Got().back().bytes, sysex);
  EXPECT_TRUE(WaitForCalls(recorder_, MOM_DONE, 1));
  EXPECT_FALSE(TakeMidiSendFailure());
}

TEST_F(AlsaMidiTest, InputArrivesAsShortAndLongDataOnTheInputThread) {
  ASSERT_TRUE(probe_.TalkTo(backend_->ClientId(), backend_->InputPort(0)));
  HMIDIIN in = 0;
  ASSERT_EQ(midiInOpen(&in, 0, RecordingCallback, InstanceOf(recorder_), CALLBACK_FUNCTION), MMSYSERR_NOERROR);
  ins_.push_back(in);
  // The long message needs a buffer to land in, which has to be prepared, then added. That is done
  // before input starts and anything is sent.
  Buffer& buffer = KeepBuffer(512);
  ASSERT_EQ(midiInPrepareHeader(in, &buffer.header, sizeof(MIDIHDR)), MMSYSERR_NOERROR);
  ASSERT_EQ(midiInAddBuffer(in, &buffer.header, sizeof(MIDIHDR)), MMSYSERR_NOERROR);
  ASSERT_EQ(midiInStart(in), MMSYSERR_NOERROR);
  ASSERT_TRUE(probe_.SendNote(0, 0x3C, 0x64));
  ASSERT_TRUE(probe_.SendSysEx({0xF0, 0x7D, 0x01, 0x02, 0xF7}));
  ASSERT_TRUE(WaitForCalls(recorder_, MIM_DATA, 1));
  ASSERT_TRUE(WaitForCalls(recorder_, MIM_LONGDATA, 1));
  std::vector<mm_testing::Call> data = recorder_.Calls(MIM_DATA);
  ASSERT_EQ(data.size(), 1u);
  // The short message is packed from the low byte up: status 0x90, key 0x3C shifted by 8, velocity
  // 0x64 shifted by 16.
  EXPECT_EQ(data[0].param1, 0x643C90u);
  EXPECT_EQ(data[0].thread, backend_->InputThreadId());
  std::vector<mm_testing::Call> sysex = recorder_.Calls(MIM_LONGDATA);
  ASSERT_EQ(sysex.size(), 1u);
  EXPECT_EQ(sysex[0].data, (std::vector<BYTE>{0xF0, 0x7D, 0x01, 0x02, 0xF7}));
}

#else

// Stands in for the fixture's tests in a build without ALSA: opening must answer null and give the
// reason.
TEST(AlsaMidiTest, NotBuiltIn) {
  std::string why;
  EXPECT_FALSE(AlsaMidiBuiltIn());
  EXPECT_EQ(OpenAlsaMidiBackend(AlsaMidiOptions{}, &why), nullptr);
  EXPECT_EQ(why, "the ALSA sequencer backend is not built in");
}

#endif

}  // namespace
}  // namespace host
