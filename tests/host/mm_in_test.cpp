/*
 * Feeds timed bytes into a virtual MIDI input and checks what the midiIn calls make of them: short
 * messages, SysEx buffers, errors, time stamps and header flags. Most tests open a port, queue
 * prepared buffers, start it, inject bytes at a time counted from the start and then advance the
 * virtual clock, which runs the callbacks. A recorder keeps those calls, and Describe turns them
 * into text that is compared with the expected sequence. The last test uses the real clock and
 * waits for an input thread instead.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <thread>

#include "tests/host/mm_test_support.h"

namespace host {
namespace {

using namespace mm_testing;

// Reads blank-separated hex tokens, so "90 3C" gives the two bytes 0x90 and 0x3C; an empty string
// gives no bytes.
std::vector<BYTE> Bytes(const std::string& hex) {
  std::vector<BYTE> out;
  std::istringstream in(hex);
  std::string token;
  while (in >> token) out.push_back(static_cast<BYTE>(std::stoul(token, nullptr, 16)));
  return out;
}

// The reverse of Bytes: two upper-case digits a byte with single blanks between, so expected texts
// can be written the way the input is.
std::string HexOf(const std::vector<BYTE>& bytes) {
  std::string out;
  char text[4];
  for (BYTE b : bytes) {
    std::snprintf(text, sizeof text, "%02X", b);
    if (!out.empty()) out += ' ';
    out += text;
  }
  return out;
}

// The input callbacks as text: "data 643C90 @5", "more 643C90 @5",
// "long [F0 01 F7] @5", "longerror [F0 01] @5", "error 3C @5".
std::vector<std::string> Describe(const std::vector<Call>& calls) {
  std::vector<std::string> out;
  char text[64];
  for (const Call& c : calls) {
    switch (c.message) {
      case MIM_DATA:
      case MIM_MOREDATA:
      case MIM_ERROR:
        // Short messages are packed with the status in the lowest byte, so 90 3C 64 prints as
        // 643C90. Leading zeros are not printed: 80 3C 00 becomes 3C80 and C0 05 becomes 5C0.
        std::snprintf(text, sizeof text, "%s %X @%u",
                      c.message == MIM_DATA ? "data" : c.message == MIM_MOREDATA ? "more" : "error",
                      static_cast<unsigned>(c.param1), static_cast<unsigned>(c.param2));
        out.push_back(text);
        break;
      case MIM_LONGDATA:
      case MIM_LONGERROR:
        out.push_back(std::string(c.message == MIM_LONGDATA ? "long [" : "longerror [") + HexOf(c.data) + "] @" +
                      std::to_string(c.param2));
        break;
      // Open and close notices are left out, so the expected lists hold input alone; tests that
      // care about them read the recorder directly.
      default:
        break;
    }
  }
  return out;
}

class MidiInTest : public MmTest {
 protected:
  // Opens input 0, queues buffers of the given sizes and starts it.
  HMIDIIN Start(std::vector<size_t> sizes, DWORD flags = 0) {
    HMIDIIN h = OpenIn(0, &rec_, flags);
    for (size_t size : sizes) {
      // Each buffer is held by pointer because the port keeps the header's address while it is
      // queued; growing the vector must not move it.
      buffers_.push_back(std::make_unique<Buffer>(size));
      MIDIHDR* header = &buffers_.back()->header;
      EXPECT_EQ(midiInPrepareHeader(h, header, sizeof(MIDIHDR)), MMSYSERR_NOERROR);
      EXPECT_EQ(midiInAddBuffer(h, header, sizeof(MIDIHDR)), MMSYSERR_NOERROR);
    }
    EXPECT_EQ(midiInStart(h), MMSYSERR_NOERROR);
    // Stamps count from midiInStart, so the base for Inject is taken right after it; in virtual
    // time no time passes between the two.
    start_ = ClockMicros();
    return h;
  }

  // The time is in microseconds after start_, while stamps are in milliseconds: 7500 here shows as
  // @7.
  void Inject(int64_t afterMicros, const std::string& hex) {
    ASSERT_TRUE(InjectVirtualMidiInput(0, start_ + afterMicros, Bytes(hex)));
  }

  Recorder rec_;
  std::vector<std::unique_ptr<Buffer>> buffers_;
  int64_t start_ = 0;
};

// F8 is reported at once, ahead of the SysEx around it, and is kept out of the buffer. The SysEx
// also ends running status, so the 40 and 00 that follow have no status to belong to and come back
// as errors, until C0 sets a new one that serves both 05 and 06.
TEST_F(MidiInTest, RunningStatusAndRealTimeInsideSysExGiveTheDriversSequence) {
  HMIDIIN h = Start({64, 64});
  Inject(2000, "90 3C 64 3E 64");
  Inject(5000, "F0 41 10 F8 42 12 F7");
  Inject(7500, "40 00 C0 05 06");
  AdvanceVirtualClock(10'000);
  EXPECT_EQ(Describe(rec_.Calls()), (std::vector<std::string>{
                                        "data 643C90 @2",
                                        "data 643E90 @2",
                                        "data F8 @5",
                                        "long [F0 41 10 42 12 F7] @5",
                                        "error 40 @7",
                                        "error 0 @7",
                                        "data 5C0 @7",
                                        "data 6C0 @7",
                                    }));
  for (const Call& c : rec_.Calls(MIM_DATA)) {
    EXPECT_EQ(c.thread, std::this_thread::get_id()) << "virtual time: on the thread that advances the clock";
    EXPECT_EQ(c.port, h);
  }
  MIDIHDR& first = buffers_[0]->header;
  // Seven bytes were sent, and the F8 among them is not counted.
  EXPECT_EQ(first.dwBytesRecorded, 6u);
  EXPECT_EQ(first.dwFlags, MHDR_PREPARED | MHDR_DONE);
  // One buffer serves one SysEx here, so the second is still in the queue.
  EXPECT_EQ(buffers_[1]->header.dwFlags, MHDR_PREPARED | MHDR_INQUEUE);
  EXPECT_EQ(PendingVirtualMidiInput(0), 0u);
}

// Twelve bytes meet two buffers of four: each full buffer is returned at once, and the last four
// bytes are counted as dropped.
TEST_F(MidiInTest, ALongSysExContinuesInTheNextBufferAndIsDroppedWithoutOne) {
  HMIDIIN h = Start({4, 4});
  Inject(1000, "F0 01 02 03 04 05 06 07 08 09 0A F7");
  AdvanceVirtualClock(2000);
  EXPECT_EQ(Describe(rec_.Calls()), (std::vector<std::string>{
                                        "long [F0 01 02 03] @1",
                                        "long [04 05 06 07] @1",
                                    }));
  EXPECT_EQ(MidiInDroppedBytes(h), 4u) << "08 09 0A F7 found no buffer";
  // A buffer added later takes the next SysEx.
  Buffer& late = Keep<Buffer>(16);
  ASSERT_EQ(midiInPrepareHeader(h, &late.header, sizeof(MIDIHDR)), MMSYSERR_NOERROR);
  ASSERT_EQ(midiInAddBuffer(h, &late.header, sizeof(MIDIHDR)), MMSYSERR_NOERROR);
  Inject(3000, "F0 7E 7F F7");
  AdvanceVirtualClock(2000);
  std::vector<std::string> calls = Describe(rec_.Calls());
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[2], "long [F0 7E 7F F7] @3");
  // The count adds up over the life of the port, so an unchanged 4 means the later SysEx lost
  // nothing.
  EXPECT_EQ(MidiInDroppedBytes(h), 4u);
}

// Re-queues every returned buffer, as the engine's input callback does.
struct Requeue {
  Recorder* recorder = nullptr;
  // Set before a reset, so that the buffers it returns are not queued again.
  bool closing = false;
};

void RequeueCallback(HANDLE port, UINT message, DWORD_PTR instance, DWORD_PTR param1, DWORD_PTR param2) {
  auto* r = reinterpret_cast<Requeue*>(instance);
  // Recording comes first, while the buffer still holds its bytes and its count; adding it again
  // clears the count and lets new input overwrite it.
  RecordingCallback(port, message, reinterpret_cast<DWORD_PTR>(r->recorder), param1, param2);
  if (message != MIM_LONGDATA || r->closing) return;
  auto* header = reinterpret_cast<MIDIHDR*>(param1);
  header->dwBytesRecorded = 0;
  EXPECT_EQ(midiInAddBuffer(port, header, sizeof(MIDIHDR)), MMSYSERR_NOERROR);
}

// A single three-byte buffer carries eight bytes in three trips, 3 + 3 + 2. This works only if the
// port looks for the next buffer after the callback has returned, when the same one is queued
// again.
TEST_F(MidiInTest, ABufferAddedAgainFromTheCallbackTakesTheRestOfTheSysEx) {
  Requeue& r = Keep<Requeue>();
  r.recorder = &rec_;
  HMIDIIN h = 0;
  ASSERT_EQ(midiInOpen(&h, 0, RequeueCallback, reinterpret_cast<DWORD_PTR>(&r), CALLBACK_FUNCTION),
            MMSYSERR_NOERROR);
  ins_.push_back(h);
  Buffer& only = Keep<Buffer>(3);
  ASSERT_EQ(midiInPrepareHeader(h, &only.header, sizeof(MIDIHDR)), MMSYSERR_NOERROR);
  ASSERT_EQ(midiInAddBuffer(h, &only.header, sizeof(MIDIHDR)), MMSYSERR_NOERROR);
  ASSERT_EQ(midiInStart(h), MMSYSERR_NOERROR);
  start_ = ClockMicros();
  Inject(1000, "F0 01 02 03 04 05 06 F7");
  AdvanceVirtualClock(2000);
  EXPECT_EQ(Describe(rec_.Calls()), (std::vector<std::string>{
                                        "long [F0 01 02] @1",
                                        "long [03 04 05] @1",
                                        "long [06 F7] @1",
                                    }));
  EXPECT_EQ(MidiInDroppedBytes(h), 0u);
  // Without this the callback would queue the buffer again during the reset, and the unprepare and
  // close below would still be refused.
  r.closing = true;
  // A queued buffer blocks both close and unprepare; the reset hands it back, after which both
  // succeed in that order.
  EXPECT_EQ(midiInClose(h), MIDIERR_STILLPLAYING);
  EXPECT_EQ(midiInUnprepareHeader(h, &only.header, sizeof(MIDIHDR)), MIDIERR_STILLPLAYING);
  EXPECT_EQ(midiInReset(h), MMSYSERR_NOERROR);
  EXPECT_EQ(midiInUnprepareHeader(h, &only.header, sizeof(MIDIHDR)), MMSYSERR_NOERROR);
  EXPECT_EQ(midiInClose(h), MMSYSERR_NOERROR);
}

// With MIDI_IO_STATUS a short message is reported as "more" when another short one follows in the
// same injected bytes. The last note at 1 ms is plain data although more input is due at 2 ms, and
// so is the B0 message, which has a SysEx right behind it.
TEST_F(MidiInTest, StatusFlagMarksMessagesWithMoreBehindThem) {
  Start({16}, MIDI_IO_STATUS);
  Inject(1000, "90 3C 64 3E 64 40 64");
  Inject(2000, "80 3C 00");
  Inject(3000, "B0 07 64 F0 01 F7 FE");
  AdvanceVirtualClock(4000);
  EXPECT_EQ(Describe(rec_.Calls()), (std::vector<std::string>{
                                        "more 643C90 @1",
                                        "more 643E90 @1",
                                        "data 644090 @1",
                                        "data 3C80 @2",
                                        "data 6407B0 @3",
                                        "long [F0 01 F7] @3",
                                        "data FE @3",
                                    }));
}

// The unfinished SysEx is returned first, with the three bytes it got, and the note that cut it is
// still delivered.
TEST_F(MidiInTest, ASysExCutByAnotherStatusComesBackAsALongError) {
  Start({16, 16});
  Inject(1000, "F0 43 10 90 3C 64");
  AdvanceVirtualClock(2000);
  EXPECT_EQ(Describe(rec_.Calls()), (std::vector<std::string>{
                                        "longerror [F0 43 10] @1",
                                        "data 643C90 @1",
                                    }));
}

// The port starts 3000 microseconds after t0, so input at t0 + 3000 + 12'345 is stamped 12, not
// 15. The unfinished SysEx is returned by the stop, 20 ms after the start, and carries that stamp.
TEST_F(MidiInTest, NothingArrivesBeforeStartOrAfterStopAndStampsCountFromStart) {
  HMIDIIN h = OpenIn(0, &rec_);
  Buffer& b = Keep<Buffer>(16);
  ASSERT_EQ(midiInPrepareHeader(h, &b.header, sizeof(MIDIHDR)), MMSYSERR_NOERROR);
  ASSERT_EQ(midiInAddBuffer(h, &b.header, sizeof(MIDIHDR)), MMSYSERR_NOERROR);
  const int64_t t0 = ClockMicros();
  ASSERT_TRUE(InjectVirtualMidiInput(0, t0 + 1000, Bytes("90 3C 64")));
  AdvanceVirtualClock(3000);
  EXPECT_TRUE(Describe(rec_.Calls()).empty());
  ASSERT_EQ(midiInStart(h), MMSYSERR_NOERROR);
  ASSERT_TRUE(InjectVirtualMidiInput(0, t0 + 3000 + 12'345, Bytes("90 3D 64 F0 01 02")));
  ASSERT_TRUE(InjectVirtualMidiInput(1, t0 + 3000 + 12'345, Bytes("90 3E 64"))) << "another device";
  AdvanceVirtualClock(20'000);
  // Stop returns the buffer holding part of a SysEx; later input is ignored.
  ASSERT_EQ(midiInStop(h), MMSYSERR_NOERROR);
  // The injection itself still succeeds on a stopped port; the bytes simply reach no callback.
  ASSERT_TRUE(InjectVirtualMidiInput(0, ClockMicros() + 1000, Bytes("90 3F 64")));
  AdvanceVirtualClock(2000);
  EXPECT_EQ(Describe(rec_.Calls()), (std::vector<std::string>{
                                        "data 643D90 @12",
                                        "long [F0 01 02] @20",
                                    }));
  EXPECT_EQ(b.header.dwFlags, MHDR_PREPARED | MHDR_DONE);
}

// Stop gives back a buffer that holds part of a SysEx, as the test above shows, but empty ones
// stay queued and serve again after the next start. Reset returns those too, with no bytes
// recorded.
TEST_F(MidiInTest, StopKeepsEmptyBuffersAndResetReturnsThemAll) {
  HMIDIIN h = Start({8, 8, 8});
  ASSERT_EQ(midiInStop(h), MMSYSERR_NOERROR);
  EXPECT_TRUE(rec_.Calls(MIM_LONGDATA).empty());
  for (auto& b : buffers_) EXPECT_TRUE(b->header.dwFlags & MHDR_INQUEUE);
  ASSERT_EQ(midiInStart(h), MMSYSERR_NOERROR);
  // The port was started again, so the base for Inject is taken anew.
  start_ = ClockMicros();
  Inject(1000, "F0 01");
  AdvanceVirtualClock(3000);
  ASSERT_EQ(midiInReset(h), MMSYSERR_NOERROR);
  std::vector<Call> returned = rec_.Calls(MIM_LONGDATA);
  // The partly filled buffer comes first because it was at the head of the queue, then the two
  // empty ones.
  ASSERT_EQ(returned.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(returned[i].param1, reinterpret_cast<DWORD_PTR>(&buffers_[i]->header)) << "in queue order";
    EXPECT_EQ(buffers_[i]->header.dwFlags, MHDR_PREPARED | MHDR_DONE);
    EXPECT_EQ(returned[i].thread, std::this_thread::get_id());
  }
  EXPECT_EQ(returned[0].data, Bytes("F0 01"));
  EXPECT_TRUE(returned[1].data.empty());
  EXPECT_EQ(midiInClose(h), MMSYSERR_NOERROR);
  std::vector<Call> all = rec_.Calls();
  EXPECT_EQ(all.front().message, MIM_OPEN);
  // The close notice must be the last call: no buffer may come back after it.
  EXPECT_EQ(all.back().message, MIM_CLOSE);
}

TEST_F(MidiInTest, BufferCallsCheckTheHeader) {
  HMIDIIN h = OpenIn(0, &rec_);
  Buffer& b = Keep<Buffer>(8);
  // The order is fixed: a header has to be prepared before it can be added.
  EXPECT_EQ(midiInAddBuffer(h, &b.header, sizeof(MIDIHDR)), MIDIERR_UNPREPARED);
  EXPECT_EQ(midiInPrepareHeader(h, &b.header, 8), MMSYSERR_INVALPARAM);
  MIDIHDR noData;
  // A length without a data pointer is refused.
  noData.dwBufferLength = 8;
  EXPECT_EQ(midiInPrepareHeader(h, &noData, sizeof(MIDIHDR)), MMSYSERR_INVALPARAM);
  EXPECT_EQ(midiInPrepareHeader(0x777, &b.header, sizeof(MIDIHDR)), MMSYSERR_INVALHANDLE);
  ASSERT_EQ(midiInPrepareHeader(h, &b.header, sizeof(MIDIHDR)), MMSYSERR_NOERROR);
  // A stale count left by the caller must be cleared when the buffer is added, or it would look
  // like received data.
  b.header.dwBytesRecorded = 5;
  ASSERT_EQ(midiInAddBuffer(h, &b.header, sizeof(MIDIHDR)), MMSYSERR_NOERROR);
  EXPECT_EQ(b.header.dwBytesRecorded, 0u);
  // A header already in the queue cannot be added a second time.
  EXPECT_EQ(midiInAddBuffer(h, &b.header, sizeof(MIDIHDR)), MIDIERR_STILLPLAYING);
  EXPECT_EQ(midiInStart(0x777), MMSYSERR_INVALHANDLE);
}

TEST_F(MidiInTest, InRealTimeInputCallbacksRunOnAnInputThread) {
  UseRealClock();
  Start({16});
  ASSERT_TRUE(InjectVirtualMidiInput(0, ClockMicros() + 2000, Bytes("90 3C 64 F0 01 F7")));
  // Waits in steps of 2 ms, at least a second in all before giving up. The SysEx is last in the
  // injected bytes, so once it has arrived the note before it has been recorded too.
  for (int i = 0; i < 500 && rec_.Calls(MIM_LONGDATA).empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  std::vector<Call> data = rec_.Calls(MIM_DATA);
  std::vector<Call> longs = rec_.Calls(MIM_LONGDATA);
  ASSERT_EQ(data.size(), 1u);
  ASSERT_EQ(longs.size(), 1u);
  EXPECT_EQ(data[0].param1, 0x643C90u);
  EXPECT_NE(data[0].thread, std::this_thread::get_id());
  // Short and long messages share one input thread, which keeps their order.
  EXPECT_EQ(data[0].thread, longs[0].thread);
  EXPECT_GE(data[0].param2, 1u) << "not before its time";
}

}  // namespace
}  // namespace host
