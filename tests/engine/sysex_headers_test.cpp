// The SysEx header pool over the virtual output ports: taking, preparing
// for a handle, sending with the used length, coming back on MOM_DONE, and
// never losing or doubling a header, also with several threads at once.
#include "engine/sysex_headers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

#include "engine/midi_ports.h"
#include "host/kernel/clock.h"
#include "tests/host/mm_test_support.h"

namespace orvandel {
namespace {

using host::MIDIHDR;

// A header is either free in the pool, held by its taker, or with the driver after a send. The
// tests follow it through these states by the free count, and then take the whole pool to see that
// no header was lost or listed twice.
class SysExHeadersTest : public host::mm_testing::MmTest {
 protected:
  void SetUp() override {
    MmTest::SetUp();
    // At 320 microseconds a byte, a 6-byte message is on its way for 1920 microseconds of virtual
    // time.
    host::SetVirtualMidiWireMicrosPerByte(320);
  }
  void TearDown() override {
    // The reset makes the driver give back headers that are still going out, so the pool is not
    // destroyed while a port uses its memory.
    for (host::HMIDIOUT out : outs_) host::midiOutReset(out);
    DestroySysExHeaders();
    // The allocation limit outlives the pool; left at 3, it would shrink the pools of later tests.
    SetSysExAllocationLimit(-1);
    MmTest::TearDown();
  }
  host::HMIDIOUT Open(host::UINT device) {
    host::HMIDIOUT h = 0;
    // MidiOutProc is the engine's own callback, and it is through its MOM_DONE that a sent header
    // returns to the pool.
    EXPECT_EQ(host::midiOutOpen(&h, device, MidiOutProc, 0, host::CALLBACK_FUNCTION), host::MMSYSERR_NOERROR);
    if (h) outs_.push_back(h);
    return h;
  }
  static void Fill(MIDIHDR* header, const std::vector<host::BYTE>& bytes) {
    // Nothing checks the size here, so callers must keep within the header's 4096 bytes.
    std::memcpy(header->lpData, bytes.data(), bytes.size());
    // The used length goes into dwBytesRecorded, which SendLongMessage reads; dwBufferLength is
    // left alone.
    header->dwBytesRecorded = static_cast<host::DWORD>(bytes.size());
  }
  // Takes every free header for `out` and checks they are all different.
  std::vector<MIDIHDR*> TakeAll(host::HMIDIOUT out) {
    // The headers stay taken, so the pool is empty afterwards unless the caller returns them. The
    // set drops duplicates, so a header handed out twice makes it smaller than the vector.
    std::vector<MIDIHDR*> taken;
    while (MIDIHDR* h = TakeSysExHeader(out)) taken.push_back(h);
    EXPECT_EQ(std::set<MIDIHDR*>(taken.begin(), taken.end()).size(), taken.size()) << "a header twice";
    return taken;
  }
};

TEST_F(SysExHeadersTest, FiftyHeadersOfFourKilobytesTakenPreparedAndGivenBack) {
  host::HMIDIOUT out = Open(0);
  EXPECT_EQ(TakeSysExHeader(out), nullptr) << "no pool before the ports open";
  ASSERT_EQ(CreateSysExHeaders(), kSysExHeaderCount);
  EXPECT_EQ(CreateSysExHeaders(), kSysExHeaderCount) << "a second creation adds nothing";
  EXPECT_EQ(FreeSysExHeaderCount(), 50);
  EXPECT_EQ(TakeSysExHeader(0), nullptr) << "no handle";
  std::vector<MIDIHDR*> taken = TakeAll(out);
  ASSERT_EQ(taken.size(), 50u);
  EXPECT_EQ(FreeSysExHeaderCount(), 0);
  for (MIDIHDR* h : taken) {
    EXPECT_NE(h->lpData, nullptr);
    EXPECT_EQ(h->dwBufferLength, 4096u);
    EXPECT_EQ(h->dwBytesRecorded, 0u);
    // Taking has already prepared the header for the handle, so the taker just fills it and sends
    // it.
    EXPECT_TRUE(h->dwFlags & host::MHDR_PREPARED);
    EXPECT_EQ(SysExHeaderPreparedFor(h), out);
    h->lpData[4095] = 0x7F;  // the whole buffer is the header's
  }
  for (MIDIHDR* h : taken) ReturnSysExHeader(h);
  EXPECT_EQ(FreeSysExHeaderCount(), 50);
}

TEST_F(SysExHeadersTest, AFailedAllocationMakesThePoolSmaller) {
  // The fourth allocation fails, and the pool works on with the three headers it got.
  SetSysExAllocationLimit(3);
  EXPECT_EQ(CreateSysExHeaders(), 3);
  EXPECT_EQ(SysExHeaderPoolSize(), 3);
  EXPECT_EQ(TakeAll(Open(0)).size(), 3u);
}

TEST_F(SysExHeadersTest, ASentHeaderGoesOutWithItsUsedLengthAndComesBackWhenDone) {
  host::HMIDIOUT out = Open(1);
  CreateSysExHeaders();
  host::ClearVirtualMidiCapture(1);
  MIDIHDR* h = TakeSysExHeader(out);
  ASSERT_NE(h, nullptr);
  Fill(h, {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7});
  const int64_t sent = host::ClockMicros();
  ASSERT_EQ(SendLongMessage(h), host::MMSYSERR_NOERROR);
  std::vector<host::CapturedMidi> capture = host::VirtualMidiCapture(1);
  ASSERT_EQ(capture.size(), 1u);
  EXPECT_EQ(capture[0].kind, host::CapturedMidi::Kind::Long);
  EXPECT_EQ(capture[0].bytes, (std::vector<host::BYTE>{0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7}));
  EXPECT_EQ(capture[0].micros, sent);
  EXPECT_EQ(FreeSysExHeaderCount(), 49);
  // Other refused sends give the header back, but this one must not: the driver still reads the
  // buffer, and the count stays at 49 below.
  EXPECT_EQ(SendLongMessage(h), host::MMSYSERR_INVALPARAM) << "a sent header is the driver's";
  // Six bytes last 6 * 320 = 1920 microseconds. At 1919 the header is still out, and the next
  // microsecond brings it back.
  host::AdvanceVirtualClock(6 * 320 - 1);
  EXPECT_EQ(FreeSysExHeaderCount(), 49) << "its bytes are still going out";
  host::AdvanceVirtualClock(1);
  EXPECT_EQ(FreeSysExHeaderCount(), 50);
  // The header at the front again, with its full length.
  MIDIHDR* again = TakeSysExHeader(out);
  EXPECT_EQ(again, h);
  EXPECT_EQ(again->dwBufferLength, 4096u);
  EXPECT_EQ(again->dwBytesRecorded, 0u);
}

TEST_F(SysExHeadersTest, AHeaderPreparedForAnotherHandleIsPreparedAgainOrPutBack) {
  host::HMIDIOUT a = Open(0), b = Open(1);
  CreateSysExHeaders();
  MIDIHDR* h = TakeSysExHeader(a);
  ASSERT_NE(h, nullptr);
  // The header goes to the front of the list still prepared for a, so the next take, for b, gets
  // this one and has to prepare it anew.
  ReturnSysExHeader(h);
  // The failure is set for one call, so the first take for b fails and the second succeeds.
  ASSERT_TRUE(host::FailVirtualMidiCall(host::MidiDirection::Out, 1, host::MidiCall::Prepare, host::MMSYSERR_NOMEM, 1));
  EXPECT_EQ(TakeSysExHeader(b), nullptr) << "preparing failed";
  EXPECT_EQ(FreeSysExHeaderCount(), 50) << "the header went back";
  EXPECT_EQ(SysExHeaderPreparedFor(h), 0) << "it was unprepared for the old handle";
  EXPECT_FALSE(h->dwFlags & host::MHDR_PREPARED);
  MIDIHDR* retaken = TakeSysExHeader(b);
  ASSERT_EQ(retaken, h);
  EXPECT_EQ(SysExHeaderPreparedFor(h), b);
  host::ClearVirtualMidiCapture(0);
  host::ClearVirtualMidiCapture(1);
  Fill(h, {0xF0, 0x01, 0xF7});
  ASSERT_EQ(SendLongMessage(h), host::MMSYSERR_NOERROR);
  EXPECT_TRUE(host::VirtualMidiCapture(0).empty());
  EXPECT_EQ(host::VirtualMidiCapture(1).size(), 1u) << "sent on the handle it was taken for";
}

TEST_F(SysExHeadersTest, EveryFailedSendGivesTheHeaderBack) {
  host::HMIDIOUT out = Open(0);
  CreateSysExHeaders();
  struct Case {
    const char* what;
    host::DWORD used;
    host::MMRESULT result;
  };
  // 0 and 4097 lie just outside the accepted range of 1 to 4096 bytes.
  const Case cases[] = {
      {"nothing used", 0, host::MMSYSERR_INVALPARAM},
      {"more than the buffer", 4097, host::MMSYSERR_INVALPARAM},
  };
  for (const Case& c : cases) {
    MIDIHDR* h = TakeSysExHeader(out);
    ASSERT_NE(h, nullptr);
    h->dwBytesRecorded = c.used;
    EXPECT_EQ(SendLongMessage(h), c.result) << c.what;
    // The failed send has already returned the header, so the caller must not use it again.
    EXPECT_EQ(FreeSysExHeaderCount(), 50) << c.what;
  }
  MIDIHDR foreign{};
  EXPECT_EQ(SendLongMessage(&foreign), host::MMSYSERR_INVALPARAM);
  EXPECT_EQ(SendLongMessage(nullptr), host::MMSYSERR_INVALPARAM);
  // The driver refuses: the handle was closed while the header was out.
  MIDIHDR* h = TakeSysExHeader(out);
  ASSERT_NE(h, nullptr);
  Fill(h, {0xF0, 0x01, 0xF7});
  // A header that is prepared but not sent does not keep the port from closing.
  ASSERT_EQ(host::midiOutClose(out), host::MMSYSERR_NOERROR);
  // TearDown would otherwise reset a handle that is already closed.
  outs_.clear();
  EXPECT_EQ(SendLongMessage(h), host::MMSYSERR_INVALHANDLE);
  EXPECT_EQ(FreeSysExHeaderCount(), 50);
  // The new handle gets all 50, including the header last prepared for the closed one.
  EXPECT_EQ(TakeAll(Open(0)).size(), 50u);
}

TEST_F(SysExHeadersTest, HeadersGivenBackTwiceOrFromElsewhereAreIgnored) {
  host::HMIDIOUT out = Open(0);
  CreateSysExHeaders();
  MIDIHDR* a = TakeSysExHeader(out);
  MIDIHDR* b = TakeSysExHeader(out);
  ASSERT_TRUE(a && b);
  ReturnSysExHeader(a);
  // The second return must change nothing: 50 less the two taken, plus one, is 49. Listing the
  // header twice would let two takers write into one buffer.
  ReturnSysExHeader(a);
  EXPECT_EQ(FreeSysExHeaderCount(), 49);
  // MOM_DONE for a header that was never sent, and for one not of the pool.
  MidiOutProc(out, host::MOM_DONE, 0, reinterpret_cast<host::DWORD_PTR>(b), 0);
  MIDIHDR foreign{};
  MidiOutProc(out, host::MOM_DONE, 0, reinterpret_cast<host::DWORD_PTR>(&foreign), 0);
  MidiOutProc(out, host::MOM_DONE, 0, 0, 0);
  ReturnSysExHeader(&foreign);
  EXPECT_EQ(FreeSysExHeaderCount(), 49);
  // Other messages of the port do nothing.
  Fill(b, {0xF0, 0x01, 0xF7});
  ASSERT_EQ(SendLongMessage(b), host::MMSYSERR_NOERROR);
  // The message carries a pool header that is really out, yet anything but MOM_DONE must leave it
  // there.
  MidiOutProc(out, host::MOM_CLOSE, 0, reinterpret_cast<host::DWORD_PTR>(b), 0);
  EXPECT_EQ(FreeSysExHeaderCount(), 49);
  ReturnSysExHeader(b);
  EXPECT_EQ(FreeSysExHeaderCount(), 49) << "a sent header is not the taker's to give back";
  // Three bytes need 960 microseconds, so the message is done well within this step.
  host::AdvanceVirtualClock(10'000);
  EXPECT_EQ(FreeSysExHeaderCount(), 50);
  EXPECT_EQ(TakeAll(out).size(), 50u) << "the list holds every header once";
}

TEST_F(SysExHeadersTest, AResetGivesBackEveryHeaderStillGoingOut) {
  host::HMIDIOUT out = Open(0);
  CreateSysExHeaders();
  for (int i = 0; i < 10; ++i) {
    MIDIHDR* h = TakeSysExHeader(out);
    ASSERT_NE(h, nullptr);
    // A thousand bytes last 320,000 microseconds and the virtual clock stands still here, so all
    // ten headers are still out at the reset.
    std::vector<host::BYTE> bytes(1000, 0x11);
    bytes.front() = 0xF0;
    bytes.back() = 0xF7;
    Fill(h, bytes);
    ASSERT_EQ(SendLongMessage(h), host::MMSYSERR_NOERROR);
  }
  EXPECT_EQ(FreeSysExHeaderCount(), 40);
  host::midiOutReset(out);
  EXPECT_EQ(FreeSysExHeaderCount(), 50);
  EXPECT_EQ(TakeAll(out).size(), 50u);
}

TEST_F(SysExHeadersTest, DestroyingThePoolUnpreparesItsHeaders) {
  host::HMIDIOUT out = Open(0);
  CreateSysExHeaders();
  MIDIHDR* h = TakeSysExHeader(out);
  ASSERT_NE(h, nullptr);
  // The returned header remains prepared for the port, which gives DestroySysExHeaders something
  // to unprepare while the handle is still open.
  ReturnSysExHeader(h);
  DestroySysExHeaders();
  EXPECT_EQ(SysExHeaderPoolSize(), 0);
  EXPECT_EQ(FreeSysExHeaderCount(), 0);
  EXPECT_EQ(TakeSysExHeader(out), nullptr);
  EXPECT_EQ(host::midiOutClose(out), host::MMSYSERR_NOERROR) << "nothing of the pool is left in the port";
  outs_.clear();
}

// Two engine threads take, send and give back while the output callback
// thread returns sent headers and a third thread resets the port: at the
// end every header is back once.
TEST_F(SysExHeadersTest, ThreadsTakingSendingAndReturningLoseNoHeader) {
  // The virtual clock moves when a test advances it, which does not suit threads that run freely.
  host::UseRealClock();
  host::SetVirtualMidiWireMicrosPerByte(0);
  host::HMIDIOUT out = Open(0);
  ASSERT_EQ(CreateSysExHeaders(), 50);
  std::atomic<bool> stop{false};
  std::atomic<int> sends{0};
  auto taker = [&](int seed) {
    for (int i = 0; i < 4000; ++i) {
      MIDIHDR* h = TakeSysExHeader(out);
      // Null is normal here: all headers may be held or on their way for a moment. The round still
      // counts, so the loop ends even if the pool stays empty.
      if (!h) {
        std::this_thread::yield();
        continue;
      }
      h->lpData[0] = static_cast<char>(0xF0);
      h->lpData[1] = static_cast<char>((i + seed) & 0x7F);
      h->lpData[2] = static_cast<char>(0xF7);
      h->dwBytesRecorded = 3;
      // A third of the headers go back unsent. The seeds shift the pattern: thread 0 returns at i
      // = 0, 3, 6 and thread 1 at i = 2, 5, 8. After a failed send there is nothing to return,
      // since SendLongMessage has done it.
      if ((i + seed) % 3 == 0) {
        ReturnSysExHeader(h);
      } else if (SendLongMessage(h) == host::MMSYSERR_NOERROR) {
        sends.fetch_add(1, std::memory_order_relaxed);
      }
    }
  };
  std::thread resetter([&] {
    while (!stop.load()) {
      host::midiOutReset(out);
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  });
  std::thread t1(taker, 0), t2(taker, 1);
  t1.join();
  t2.join();
  // The resetter is stopped after both takers have ended, so resets overlap with their sends to
  // the last.
  stop = true;
  resetter.join();
  host::midiOutReset(out);
  // The callback thread may deliver the last headers a little later, so the test waits up to 1000
  // times 2 milliseconds, about two seconds.
  for (int i = 0; i < 1000 && FreeSysExHeaderCount() < 50; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  // Without a successful send, the counts below would prove nothing about the callback.
  EXPECT_GT(sends.load(), 0);
  EXPECT_EQ(FreeSysExHeaderCount(), 50);
  EXPECT_EQ(TakeAll(out).size(), 50u);
}

}  // namespace
}  // namespace orvandel
