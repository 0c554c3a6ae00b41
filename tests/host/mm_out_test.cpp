/*
 * Plays a program's part against the virtual MIDI ports, calling midiOut functions (and midiIn
 * where input follows the same rules) and checking what comes back. Results are observed in two
 * places: the port's capture, which takes the bytes and the time of a send as the call is made,
 * and the callback, which reports MOM_DONE once the bytes have had time to leave. Except where a
 * test switches to the real clock, that time passes only when AdvanceVirtualClock is called, so
 * expected times are exact sums from a starting ClockMicros value. A long message goes through
 * prepare, send, done and unprepare, in that order, and several tests step out of it on purpose.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <thread>

#include "host/kernel/profile.h"
#include "tests/host/mm_test_support.h"

namespace host {
namespace {

using namespace mm_testing;

using MidiOutTest = MmTest;

// Ids are set for output 1 and input 0 only, so outputs 0 and 2 must still report the unmapped
// ids. Port numbers start at 0, which makes 3 the first invalid output and 1 the first invalid
// input here.
TEST_F(MidiOutTest, PortsReportTheirConfiguredNamesAndIds) {
  // The second name has 35 characters. The name field holds 31 plus the terminator, so it must
  // come back cut to "An Output Name Longer Than 31 C". The empty third name still makes a port.
  ASSERT_TRUE(ConfigureVirtualMidi(MidiPortNames{{"Keys"}, {"Synth A", "An Output Name Longer Than 31 Chars", ""}}));
  ASSERT_TRUE(SetVirtualMidiIds(MidiDirection::Out, 1, 0x1234, 0x0101));
  ASSERT_TRUE(SetVirtualMidiIds(MidiDirection::In, 0, 0x0042, 0x0007));
  EXPECT_FALSE(SetVirtualMidiIds(MidiDirection::Out, 3, 1, 1));
  EXPECT_FALSE(SetVirtualMidiIds(MidiDirection::In, 1, 1, 1));

  ASSERT_EQ(midiOutGetNumDevs(), 3u);
  ASSERT_EQ(midiInGetNumDevs(), 1u);
  struct Expect {
    UINT device;
    const char* name;
    WORD mid;
    WORD pid;
  };
  const Expect outs[] = {
      {0, "Synth A", MM_UNMAPPED, MM_PID_UNMAPPED},
      {1, "An Output Name Longer Than 31 C", 0x1234, 0x0101},
      {2, "", MM_UNMAPPED, MM_PID_UNMAPPED},
  };
  for (const Expect& e : outs) {
    MIDIOUTCAPS caps;
    ASSERT_EQ(midiOutGetDevCaps(e.device, &caps, sizeof caps), MMSYSERR_NOERROR);
    EXPECT_STREQ(caps.szPname, e.name) << e.device;
    EXPECT_EQ(caps.wMid, e.mid) << e.device;
    EXPECT_EQ(caps.wPid, e.pid) << e.device;
    EXPECT_EQ(caps.wTechnology, MOD_MIDIPORT);
    EXPECT_EQ(caps.wChannelMask, 0xFFFF);
  }
  MIDIINCAPS in;
  ASSERT_EQ(midiInGetDevCaps(0, &in, sizeof in), MMSYSERR_NOERROR);
  EXPECT_STREQ(in.szPname, "Keys");
  EXPECT_EQ(in.wMid, 0x0042);
  EXPECT_EQ(in.wPid, 0x0007);

  // A short record gets only what fits.
  MIDIOUTCAPS part;
  // A marker behind the requested range. Four bytes cover just the two 16-bit ids at the start of
  // the record, so the name must keep this value.
  part.szPname[0] = 'x';
  ASSERT_EQ(midiOutGetDevCaps(1, &part, 4), MMSYSERR_NOERROR);
  EXPECT_EQ(part.wMid, 0x1234);
  EXPECT_EQ(part.wPid, 0x0101);
  EXPECT_EQ(part.szPname[0], 'x');

  MIDIOUTCAPS caps;
  // Three outputs are configured, so 3 is one past the end. The mapper is refused like a device
  // that does not exist, and a null record or a zero size is a bad parameter even for a valid
  // device.
  EXPECT_EQ(midiOutGetDevCaps(3, &caps, sizeof caps), MMSYSERR_BADDEVICEID);
  EXPECT_EQ(midiOutGetDevCaps(MIDI_MAPPER, &caps, sizeof caps), MMSYSERR_BADDEVICEID);
  EXPECT_EQ(midiOutGetDevCaps(0, nullptr, sizeof caps), MMSYSERR_INVALPARAM);
  EXPECT_EQ(midiOutGetDevCaps(0, &caps, 0), MMSYSERR_INVALPARAM);
  EXPECT_EQ(midiInGetDevCaps(1, &in, sizeof in), MMSYSERR_BADDEVICEID);
}

// For each settings text, the names are checked as parsed by ReadMidiPortSettings and then as the
// device functions report them after a reload.
TEST_F(MidiOutTest, PortNamesComeFromTheSetting) {
  struct Case {
    const char* ini;  // win.ini text
    std::vector<std::string> inputs;
    std::vector<std::string> outputs;
  };
  // A missing key gives the two default names, while a key with an empty value gives no ports at
  // all. Names are split at "|" and lose the blanks around them, so "Port 2 | Sampler" becomes
  // "Port 2" and "Sampler". Section and key names match in either case.
  const Case cases[] = {
      {"", {"MIDI In 1", "MIDI In 2"}, {"MIDI Out 1", "MIDI Out 2"}},
      {"[HostMidi]\nIn=Keyboard\nOut=Port 1 (A/B)|Port 2 | Sampler\n",
       {"Keyboard"},
       {"Port 1 (A/B)", "Port 2", "Sampler"}},
      {"[HostMidi]\nIn=\nOut=Only\n", {}, {"Only"}},
      {"[hostmidi]\nout=One|Two\n", {"MIDI In 1", "MIDI In 2"}, {"One", "Two"}},
  };
  for (const Case& c : cases) {
    // The stream is a temporary that closes at the end of this statement, so the whole text is on
    // disk before the next line reads it. Truncating removes the previous case's text.
    std::ofstream(home_ + "/win.ini", std::ios::binary | std::ios::trunc) << c.ini;
    MidiPortNames names = ReadMidiPortSettings();
    EXPECT_EQ(names.inputs, c.inputs) << c.ini;
    EXPECT_EQ(names.outputs, c.outputs) << c.ini;
    // Applies the same settings to the ports; the counts and names below come from the device
    // functions and no longer from the parsed result.
    ASSERT_TRUE(ReloadVirtualMidiSettings());
    EXPECT_EQ(midiInGetNumDevs(), c.inputs.size()) << c.ini;
    // Must be an ASSERT, because the loop below uses the expected count as its range of device
    // numbers.
    ASSERT_EQ(midiOutGetNumDevs(), c.outputs.size()) << c.ini;
    for (UINT i = 0; i < c.outputs.size(); ++i) {
      MIDIOUTCAPS caps;
      ASSERT_EQ(midiOutGetDevCaps(i, &caps, sizeof caps), MMSYSERR_NOERROR);
      EXPECT_EQ(caps.szPname, c.outputs[i]);
    }
  }
}

TEST_F(MidiOutTest, OpeningTwiceIsRefusedAndClosingFreesThePort) {
  Recorder& rec = Keep<Recorder>();
  HMIDIOUT a = OpenOut(0, &rec);
  ASSERT_NE(a, 0u);
  // Starts as a nonzero value so that the check below proves a refused open writes 0 into the
  // handle.
  HMIDIOUT b = 0xDEAD;
  EXPECT_EQ(midiOutOpen(&b, 0, nullptr, 0, CALLBACK_NULL), MMSYSERR_ALLOCATED);
  EXPECT_EQ(b, 0u);
  EXPECT_FALSE(ConfigureVirtualMidi(MidiPortNames{{}, {"X"}})) << "ports cannot change while one is open";
  // The refusal is per port: output 1 can still be opened while output 0 is taken.
  HMIDIOUT other = OpenOut(1, nullptr);
  EXPECT_NE(other, 0u);
  EXPECT_EQ(MidiOutDevice(a), 0);
  EXPECT_EQ(MidiOutDevice(other), 1);

  EXPECT_EQ(midiOutClose(a), MMSYSERR_NOERROR);
  // A closed handle is dead for every use tried here: closing again, sending, and looking up its
  // device, which answers -1.
  EXPECT_EQ(midiOutClose(a), MMSYSERR_INVALHANDLE);
  EXPECT_EQ(midiOutShortMsg(a, 0x643C90), MMSYSERR_INVALHANDLE);
  EXPECT_EQ(MidiOutDevice(a), -1);
  // Opening the same port again must give a new handle value; otherwise the old handle kept by a
  // program would suddenly work on the new opening.
  HMIDIOUT again = OpenOut(0, nullptr);
  EXPECT_NE(again, 0u);
  EXPECT_NE(again, a);

  // Only the successful open and the successful close of the first handle appear. The refused
  // second open, the second close and the send on the dead handle add no messages, and the other
  // openings do not use this recorder.
  std::vector<Call> calls = rec.Calls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].message, MOM_OPEN);
  EXPECT_EQ(calls[1].message, MOM_CLOSE);
  EXPECT_EQ(calls[0].port, a);
  EXPECT_EQ(calls[0].instance, InstanceOf(rec));

  // Input ports follow the same rule of one opening at a time.
  Recorder& inRec = Keep<Recorder>();
  HMIDIIN in = OpenIn(0, &inRec);
  ASSERT_NE(in, 0u);
  HMIDIIN in2 = 0;
  EXPECT_EQ(midiInOpen(&in2, 0, RecordingCallback, InstanceOf(inRec), CALLBACK_FUNCTION), MMSYSERR_ALLOCATED);
}

// Every row is tried on midiOutOpen and on midiInOpen, and both must give the same answer and
// leave the handle at 0.
TEST_F(MidiOutTest, OpenChecksItsArguments) {
  struct Case {
    const char* name;
    UINT device;
    bool withCallback;
    DWORD flags;
    MMRESULT result;
  };
  // Rows differ from a valid open in one respect where possible, so the expected code points at
  // one check. The window and event rows also pass no callback, yet must answer "not supported",
  // so the callback type counts before the missing pointer does.
  const Case cases[] = {
      {"device out of range", 2, false, CALLBACK_NULL, MMSYSERR_BADDEVICEID},
      {"mapper", MIDI_MAPPER, false, CALLBACK_NULL, MMSYSERR_BADDEVICEID},
      {"function callback without a function", 0, false, CALLBACK_FUNCTION, MMSYSERR_INVALPARAM},
      {"window callback", 0, false, CALLBACK_WINDOW, MMSYSERR_NOTSUPPORTED},
      {"event callback", 0, false, CALLBACK_EVENT, MMSYSERR_NOTSUPPORTED},
      {"unknown flag", 0, true, CALLBACK_FUNCTION | 0x100, MMSYSERR_INVALFLAG},
      {"unknown callback type", 0, true, 0x00040000, MMSYSERR_INVALFLAG},
  };
  Recorder& rec = Keep<Recorder>();
  for (const Case& c : cases) {
    HMIDIOUT h = 0;
    EXPECT_EQ(midiOutOpen(&h, c.device, c.withCallback ? RecordingCallback : nullptr, InstanceOf(rec), c.flags),
              c.result)
        << c.name;
    EXPECT_EQ(h, 0u) << c.name;
    HMIDIIN i = 0;
    EXPECT_EQ(midiInOpen(&i, c.device, c.withCallback ? RecordingCallback : nullptr, InstanceOf(rec), c.flags),
              c.result)
        << c.name;
  }
  EXPECT_EQ(midiOutOpen(nullptr, 0, nullptr, 0, CALLBACK_NULL), MMSYSERR_INVALPARAM);
  // None of the refused opens may have sent an open message to the callback.
  EXPECT_TRUE(rec.Calls().empty());
  // The status flag belongs to input.
  HMIDIOUT h = 0;
  EXPECT_EQ(midiOutOpen(&h, 0, RecordingCallback, InstanceOf(rec), CALLBACK_FUNCTION | MIDI_IO_STATUS),
            MMSYSERR_INVALFLAG);
}

// FailVirtualMidiCall makes one kind of call on one port fail a set number of times. Each row
// checks that exactly that many attempts give the code and that the next one works.
TEST_F(MidiOutTest, ConfiguredFailuresAnswerTheirCodeThenSucceed) {
  struct Case {
    const char* name;
    MidiDirection direction;
    MidiCall call;
    MMRESULT code;
    int tries;
  };
  const Case cases[] = {
      {"output open", MidiDirection::Out, MidiCall::Open, MMSYSERR_NOTENABLED, 2},
      {"output open allocated", MidiDirection::Out, MidiCall::Open, MMSYSERR_ALLOCATED, 1},
      {"output prepare", MidiDirection::Out, MidiCall::Prepare, MMSYSERR_NOMEM, 3},
      {"input open", MidiDirection::In, MidiCall::Open, MMSYSERR_NODRIVER, 1},
      {"input prepare", MidiDirection::In, MidiCall::Prepare, MMSYSERR_NOMEM, 2},
      {"input add buffer", MidiDirection::In, MidiCall::AddBuffer, MIDIERR_NOTREADY, 2},
  };
  Recorder& rec = Keep<Recorder>();
  for (const Case& c : cases) {
    ASSERT_TRUE(FailVirtualMidiCall(c.direction, 1, c.call, c.code, c.tries)) << c.name;
    // A buffer of its own for each row, so the MHDR_PREPARED flag checked at the end can only come
    // from this row's calls.
    Buffer& buffer = Keep<Buffer>(64, std::vector<BYTE>{0xF0, 0x7E, 0xF7});
    // Everything before the call under test must work.
    HANDLE h = 0;
    // Writes the handle through the captured h, so the later steps and the cleanup use whichever
    // handle the last successful open produced. One HANDLE variable serves both directions.
    auto open = [&]() -> MMRESULT {
      return c.direction == MidiDirection::Out
                 ? midiOutOpen(&h, 1, nullptr, 0, CALLBACK_NULL)
                 : midiInOpen(&h, 1, RecordingCallback, InstanceOf(rec), CALLBACK_FUNCTION);
    };
    // Makes the call under test once. The last return serves AddBuffer, which the table uses with
    // input only.
    auto attempt = [&]() -> MMRESULT {
      if (c.call == MidiCall::Open) return open();
      if (c.call == MidiCall::Prepare) {
        return c.direction == MidiDirection::Out ? midiOutPrepareHeader(h, &buffer.header, sizeof(MIDIHDR))
                                                 : midiInPrepareHeader(h, &buffer.header, sizeof(MIDIHDR));
      }
      return midiInAddBuffer(h, &buffer.header, sizeof(MIDIHDR));
    };
    // The failure is already armed at this point, so these steps also show that it is tied to its
    // own kind of call: an open succeeds while a prepare or add-buffer failure is waiting.
    if (c.call != MidiCall::Open) {
      ASSERT_EQ(open(), MMSYSERR_NOERROR) << c.name;
    }
    if (c.call == MidiCall::AddBuffer) {
      ASSERT_EQ(midiInPrepareHeader(h, &buffer.header, sizeof(MIDIHDR)), 0u);
    }
    // With 3 tries, attempts 0, 1 and 2 give the code and the fourth, after the loop, succeeds.
    for (int i = 0; i < c.tries; ++i) {
      EXPECT_EQ(attempt(), c.code) << c.name << " try " << i;
      if (c.call == MidiCall::Open) {
        EXPECT_EQ(h, 0u) << c.name;
      }
    }
    EXPECT_EQ(attempt(), MMSYSERR_NOERROR) << c.name;
    if (c.call == MidiCall::Prepare) {
      EXPECT_TRUE(buffer.header.dwFlags & MHDR_PREPARED) << c.name;
    }
    if (c.direction == MidiDirection::Out) {
      EXPECT_EQ(midiOutClose(h), MMSYSERR_NOERROR) << c.name;
    } else {
      // The add-buffer row leaves its buffer queued, and an input port does not close while it
      // holds buffers. The reset hands the buffer back first.
      midiInReset(h);
      EXPECT_EQ(midiInClose(h), MMSYSERR_NOERROR) << c.name;
    }
  }
  // Two failures that cannot be set up: outputs have no add-buffer call, and input 2 is past the
  // last of the two ports.
  EXPECT_FALSE(FailVirtualMidiCall(MidiDirection::Out, 0, MidiCall::AddBuffer, MMSYSERR_ERROR, 1));
  EXPECT_FALSE(FailVirtualMidiCall(MidiDirection::In, 2, MidiCall::Open, MMSYSERR_ERROR, 1));
}

// Sends at three different clock times and compares the complete capture, so order, times, kinds
// and bytes are all checked together.
TEST_F(MidiOutTest, ShortAndLongMessagesReachTheCaptureInOrderWithTheirTimes) {
  HMIDIOUT h = OpenOut(1, nullptr);
  const int64_t t0 = ClockMicros();
  Buffer& sysex = Keep<Buffer>(16, std::vector<BYTE>{0xF0, 0x41, 0x10, 0x42, 0x12, 0xF7});
  ASSERT_EQ(midiOutPrepareHeader(h, &sysex.header, sizeof(MIDIHDR)), MMSYSERR_NOERROR);

  // A short message is packed with the status in the lowest byte, so 0x643C90 goes out as 90 3C
  // 64.
  EXPECT_EQ(midiOutShortMsg(h, 0x643C90), MMSYSERR_NOERROR);
  AdvanceVirtualClock(1500);
  EXPECT_EQ(midiOutShortMsg(h, 0x05C1), MMSYSERR_NOERROR);
  // Captured with the time of this call, t0 + 1500, and not the time when its last byte has left.
  // Only the six message bytes may appear, although the buffer has room for 16.
  EXPECT_EQ(midiOutLongMsg(h, &sysex.header, sizeof(MIDIHDR)), MMSYSERR_NOERROR);
  // The program restores the full length at once; what was sent stays.
  sysex.header.dwBufferLength = 16;
  AdvanceVirtualClock(250);
  // The status used again is C1 from before the long message, so a SysEx sent through
  // midiOutLongMsg leaves the running status of short messages alone.
  EXPECT_EQ(midiOutShortMsg(h, 0x3E), MMSYSERR_NOERROR);  // running status: the program change again
  EXPECT_EQ(midiOutShortMsg(h, 0xF8), MMSYSERR_NOERROR);
  EXPECT_EQ(midiOutShortMsg(h, 0x2010F2), MMSYSERR_NOERROR);
  EXPECT_EQ(midiOutShortMsg(h, 0xFFFF80), MMSYSERR_NOERROR);  // data bytes keep 7 bits

  using K = CapturedMidi::Kind;
  // The number of bytes follows from the status: C1 takes one data byte, F8 none, F2 two. The last
  // value, 0xFFFF80, becomes 80 7F 7F because each data byte is masked to 7 bits. The last four
  // entries share the time t0 + 1500 + 250, so only their position shows the order.
  std::vector<CapturedMidi> expected = {
      {t0, K::Short, {0x90, 0x3C, 0x64}},
      {t0 + 1500, K::Short, {0xC1, 0x05}},
      {t0 + 1500, K::Long, {0xF0, 0x41, 0x10, 0x42, 0x12, 0xF7}},
      {t0 + 1750, K::Short, {0xC1, 0x3E}},
      {t0 + 1750, K::Short, {0xF8}},
      {t0 + 1750, K::Short, {0xF2, 0x10, 0x20}},
      {t0 + 1750, K::Short, {0x80, 0x7F, 0x7F}},
  };
  EXPECT_EQ(VirtualMidiCapture(1), expected);
  EXPECT_TRUE(VirtualMidiCapture(0).empty()) << "the other port heard nothing";

  // Clearing drops the entries and also moves the capture's origin to the current clock value.
  ClearVirtualMidiCapture(1);
  EXPECT_TRUE(VirtualMidiCapture(1).empty());
  EXPECT_EQ(VirtualMidiCaptureOrigin(1), ClockMicros());
}

// F0 and F7 are refused as short messages because SysEx has to go through midiOutLongMsg. Running
// status needs a channel message before it, and F1 in between cancels it.
TEST_F(MidiOutTest, ShortMessagesThatCannotBeSentAreRefused) {
  HMIDIOUT h = OpenOut(0, nullptr);
  EXPECT_EQ(midiOutShortMsg(h, 0x3C), MMSYSERR_INVALPARAM) << "data without a status";
  EXPECT_EQ(midiOutShortMsg(h, 0x0141F0), MMSYSERR_INVALPARAM);
  EXPECT_EQ(midiOutShortMsg(h, 0xF7), MMSYSERR_INVALPARAM);
  EXPECT_EQ(midiOutShortMsg(h, 0x643C90), MMSYSERR_NOERROR);
  EXPECT_EQ(midiOutShortMsg(h, 0x05F1), MMSYSERR_NOERROR);
  EXPECT_EQ(midiOutShortMsg(h, 0x643E), MMSYSERR_INVALPARAM) << "system common ends the running status";
  // Of the six sends only the note on and the F1 message were accepted; refused ones leave no
  // trace in the capture.
  EXPECT_EQ(VirtualMidiCapture(0).size(), 2u);
}

// Bytes take 320 µs each, which is ten bits at MIDI's 31250 baud. Messages on one port share the
// wire, so the second starts when the first has left.
TEST_F(MidiOutTest, MomDoneFollowsEachLongMessageWhenItsBytesAreOut) {
  Recorder& rec = Keep<Recorder>();
  HMIDIOUT h = OpenOut(0, &rec);
  // Drops the open message, so that the recorder holds nothing but what the sends cause.
  rec.Clear();
  Buffer& a = Keep<Buffer>(8, std::vector<BYTE>{0xF0, 0x01, 0x02, 0xF7});                    // 4 bytes: 1280 µs
  Buffer& b = Keep<Buffer>(8, std::vector<BYTE>{0xF0, 0x03, 0x04, 0x05, 0x06, 0x07, 0xF7});  // 7 bytes: 2240 µs after a
  for (Buffer* x : {&a, &b}) ASSERT_EQ(midiOutPrepareHeader(h, &x->header, sizeof(MIDIHDR)), MMSYSERR_NOERROR);
  const int64_t t0 = ClockMicros();
  ASSERT_EQ(midiOutLongMsg(h, &a.header, sizeof(MIDIHDR)), MMSYSERR_NOERROR);
  ASSERT_EQ(midiOutLongMsg(h, &b.header, sizeof(MIDIHDR)), MMSYSERR_NOERROR);
  EXPECT_EQ(a.header.dwFlags & (MHDR_INQUEUE | MHDR_DONE), MHDR_INQUEUE);
  // While a header is queued it can be neither sent again nor unprepared, and the port cannot be
  // closed. These refusals must also leave the queue intact, as the times below show.
  EXPECT_EQ(midiOutLongMsg(h, &a.header, sizeof(MIDIHDR)), MIDIERR_STILLPLAYING);
  EXPECT_EQ(midiOutUnprepareHeader(h, &a.header, sizeof(MIDIHDR)), MIDIERR_STILLPLAYING);
  EXPECT_EQ(midiOutClose(h), MIDIERR_STILLPLAYING);
  EXPECT_TRUE(rec.Calls().empty()) << "nothing before the clock moves";

  // Far more than the 3520 µs needed, so one advance completes both messages. Each callback must
  // still see the clock at its own due time and not at the end of the advance.
  AdvanceVirtualClock(10'000);
  std::vector<Call> done = rec.Calls();
  ASSERT_EQ(done.size(), 2u);
  EXPECT_EQ(done[0].message, MOM_DONE);
  EXPECT_EQ(done[0].param1, reinterpret_cast<DWORD_PTR>(&a.header));
  EXPECT_EQ(done[0].micros, t0 + 4 * 320);
  EXPECT_EQ(done[1].param1, reinterpret_cast<DWORD_PTR>(&b.header));
  // 4 bytes of the first message plus 7 of the second: 11 * 320 = 3520 µs after t0.
  EXPECT_EQ(done[1].micros, t0 + 11 * 320);
  for (const Call& c : done) {
    EXPECT_EQ(c.thread, std::this_thread::get_id()) << "virtual time: on the thread that advances the clock";
    EXPECT_EQ(c.port, h);
    EXPECT_EQ(c.instance, InstanceOf(rec));
  }
  // Completion swaps MHDR_INQUEUE for MHDR_DONE and keeps MHDR_PREPARED, so the header could be
  // sent again as it is. Unpreparing then removes only MHDR_PREPARED, after which a send is
  // refused.
  EXPECT_EQ(a.header.dwFlags, MHDR_PREPARED | MHDR_DONE);
  EXPECT_EQ(midiOutUnprepareHeader(h, &a.header, sizeof(MIDIHDR)), MMSYSERR_NOERROR);
  EXPECT_EQ(a.header.dwFlags, MHDR_DONE);
  EXPECT_EQ(midiOutLongMsg(h, &a.header, sizeof(MIDIHDR)), MIDIERR_UNPREPARED);
}

// Bad headers are refused at prepare time, and the size and length are checked again at send time.
TEST_F(MidiOutTest, LongMessageArgumentsAreChecked) {
  HMIDIOUT h = OpenOut(0, nullptr);
  Buffer& ok = Keep<Buffer>(8, std::vector<BYTE>{0xF0, 0xF7});
  MIDIHDR noData;
  noData.dwBufferLength = 4;
  Buffer& empty = Keep<Buffer>(8);
  empty.header.dwBufferLength = 0;
  EXPECT_EQ(midiOutPrepareHeader(h, nullptr, sizeof(MIDIHDR)), MMSYSERR_INVALPARAM);
  // The size argument has to match the header exactly: one byte less is refused here, one byte
  // more in the send below.
  EXPECT_EQ(midiOutPrepareHeader(h, &ok.header, sizeof(MIDIHDR) - 1), MMSYSERR_INVALPARAM);
  EXPECT_EQ(midiOutPrepareHeader(h, &noData, sizeof(MIDIHDR)), MMSYSERR_INVALPARAM);
  EXPECT_EQ(midiOutPrepareHeader(h, &empty.header, sizeof(MIDIHDR)), MMSYSERR_INVALPARAM);
  EXPECT_EQ(midiOutPrepareHeader(0x12345, &ok.header, sizeof(MIDIHDR)), MMSYSERR_INVALHANDLE);
  EXPECT_EQ(midiOutPrepareHeader(h, &ok.header, sizeof(MIDIHDR)), MMSYSERR_NOERROR);
  EXPECT_EQ(midiOutPrepareHeader(h, &ok.header, sizeof(MIDIHDR)), MMSYSERR_NOERROR) << "again: nothing to do";
  EXPECT_EQ(midiOutLongMsg(h, &ok.header, sizeof(MIDIHDR) + 1), MMSYSERR_INVALPARAM);
  // A program can change the length after preparing, so a valid prepare does not spare the send
  // its own check.
  ok.header.dwBufferLength = 0;
  EXPECT_EQ(midiOutLongMsg(h, &ok.header, sizeof(MIDIHDR)), MMSYSERR_INVALPARAM);
  EXPECT_TRUE(VirtualMidiCapture(0).empty());
}

// Sends the header again from its own MOM_DONE until it has gone `limit`
// times.
struct Requeue {
  // Written by midiOutOpen itself, so the test and the callback work with the same handle.
  HMIDIOUT port = 0;
  // Counts every send, including the first one made by the test, which must therefore raise it
  // before sending.
  int sent = 0;
  int limit = 0;
  // One clock reading for each completion, including the last, which sends nothing further.
  std::vector<int64_t> doneTimes;
};

// Runs as the port's callback, with the Requeue record passed as the instance value and the
// finished header in param1. Messages other than MOM_DONE, such as open and close, are ignored.
void RequeueCallback(HANDLE port, UINT message, DWORD_PTR instance, DWORD_PTR param1, DWORD_PTR) {
  if (message != MOM_DONE) return;
  auto* r = reinterpret_cast<Requeue*>(instance);
  // Recorded before the limit is tested, so the final completion is counted too.
  r->doneTimes.push_back(ClockMicros());
  if (r->sent >= r->limit) return;
  ++r->sent;
  auto* header = reinterpret_cast<MIDIHDR*>(param1);
  // The queue flag must be gone before the callback runs; with it still set, the send below would
  // answer MIDIERR_STILLPLAYING.
  EXPECT_EQ(header->dwFlags & MHDR_INQUEUE, 0u);
  // True in the first callback only, where the count has just gone from 1 to 2. The second
  // callback sends the header without preparing it again, so both ways are covered.
  if (r->sent == 2) {
    // Re-prepared from the callback as well.
    EXPECT_EQ(midiOutUnprepareHeader(port, header, sizeof(MIDIHDR)), MMSYSERR_NOERROR);
    EXPECT_EQ(midiOutPrepareHeader(port, header, sizeof(MIDIHDR)), MMSYSERR_NOERROR);
  }
  EXPECT_EQ(midiOutLongMsg(port, header, sizeof(MIDIHDR)), MMSYSERR_NOERROR);
}

// Three sends of one header, the last two from inside the callback, must follow one another
// without gaps on the wire.
TEST_F(MidiOutTest, AHeaderSentAgainFromItsCallbackGoesOutAgain) {
  Requeue& r = Keep<Requeue>();
  r.limit = 3;
  ASSERT_EQ(midiOutOpen(&r.port, 0, RequeueCallback, reinterpret_cast<DWORD_PTR>(&r), CALLBACK_FUNCTION),
            MMSYSERR_NOERROR);
  outs_.push_back(r.port);
  Buffer& b = Keep<Buffer>(8, std::vector<BYTE>{0xF0, 0x10, 0x20, 0x30, 0xF7});  // 5 bytes: 1600 µs each time
  ASSERT_EQ(midiOutPrepareHeader(r.port, &b.header, sizeof(MIDIHDR)), MMSYSERR_NOERROR);
  const int64_t t0 = ClockMicros();
  ++r.sent;
  ASSERT_EQ(midiOutLongMsg(r.port, &b.header, sizeof(MIDIHDR)), MMSYSERR_NOERROR);
  // The whole chain runs inside this one advance: messages queued by a callback during the advance
  // are completed by it as well. The last one is due at 4800 µs, and the remaining time must bring
  // nothing more.
  AdvanceVirtualClock(20'000);
  EXPECT_EQ(r.sent, 3);
  EXPECT_EQ(r.doneTimes, (std::vector<int64_t>{t0 + 1600, t0 + 3200, t0 + 4800}));
  std::vector<CapturedMidi> capture = VirtualMidiCapture(0);
  ASSERT_EQ(capture.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    // Each repeat is captured at the moment the previous one completed: t0, t0 + 1600 and t0 +
    // 3200.
    EXPECT_EQ(capture[i].micros, t0 + 1600 * i);
    EXPECT_EQ(capture[i].bytes, (std::vector<BYTE>{0xF0, 0x10, 0x20, 0x30, 0xF7}));
  }
}

TEST_F(MidiOutTest, ResetReturnsPendingHeadersBeforeItReturns) {
  Recorder& rec = Keep<Recorder>();
  HMIDIOUT h = OpenOut(0, &rec);
  // 100 bytes at 320 µs each keep the wire busy for 32 ms, so two such messages need 64 ms.
  std::vector<BYTE> bytes(100, 0x11);
  bytes.front() = 0xF0;
  bytes.back() = 0xF7;
  Buffer& a = Keep<Buffer>(100, bytes);
  Buffer& b = Keep<Buffer>(100, bytes);
  for (Buffer* x : {&a, &b}) {
    ASSERT_EQ(midiOutPrepareHeader(h, &x->header, sizeof(MIDIHDR)), MMSYSERR_NOERROR);
    ASSERT_EQ(midiOutLongMsg(h, &x->header, sizeof(MIDIHDR)), MMSYSERR_NOERROR);
  }
  AdvanceVirtualClock(40'000);  // a is out after 32 ms, b is still going
  ASSERT_EQ(rec.Calls(MOM_DONE).size(), 1u);
  EXPECT_TRUE(b.header.dwFlags & MHDR_INQUEUE);
  const int64_t resetAt = ClockMicros();
  // The header still playing must come back during this call, marked done and with the clock at
  // the time of the reset, not at its original due time of 64 ms.
  EXPECT_EQ(midiOutReset(h), MMSYSERR_NOERROR);
  std::vector<Call> done = rec.Calls(MOM_DONE);
  ASSERT_EQ(done.size(), 2u);
  EXPECT_EQ(done[1].param1, reinterpret_cast<DWORD_PTR>(&b.header));
  EXPECT_EQ(done[1].micros, resetAt);
  EXPECT_EQ(b.header.dwFlags, MHDR_PREPARED | MHDR_DONE);
  // Goes well past the time when the second message would have ended, to show that its original
  // completion was cancelled.
  AdvanceVirtualClock(100'000);
  EXPECT_EQ(rec.Calls(MOM_DONE).size(), 2u) << "a returned header does not come back again";
  std::vector<CapturedMidi> capture = VirtualMidiCapture(0);
  // Both long messages were captured when they were sent, so the reset is the third entry and does
  // not take the cut message out.
  ASSERT_EQ(capture.size(), 3u);
  EXPECT_EQ(capture[2].kind, CapturedMidi::Kind::Reset);
  EXPECT_EQ(capture[2].micros, resetAt);
  // The wire is free again at once.
  const int64_t t1 = ClockMicros();
  // The header is still prepared from before. Its completion is due a full 32 ms after t1, with
  // nothing added for the unsent rest of the cancelled message.
  ASSERT_EQ(midiOutLongMsg(h, &a.header, sizeof(MIDIHDR)), MMSYSERR_NOERROR);
  AdvanceVirtualClock(40'000);
  ASSERT_EQ(rec.Calls(MOM_DONE).size(), 3u);
  EXPECT_EQ(rec.Calls(MOM_DONE)[2].micros, t1 + 32'000);
  EXPECT_EQ(midiOutClose(h), MMSYSERR_NOERROR);
}

// With the real clock no test thread drives completions, so they must arrive by themselves, in
// order, on a single thread other than the caller's.
TEST_F(MidiOutTest, InRealTimeMomDoneRunsOnTheOutputCallbackThread) {
  UseRealClock();
  // With no time per byte the messages are due at once, and the test waits only for the other
  // thread.
  SetVirtualMidiWireMicrosPerByte(0);
  Recorder& rec = Keep<Recorder>();
  HMIDIOUT h = OpenOut(0, &rec);
  Buffer& a = Keep<Buffer>(8, std::vector<BYTE>{0xF0, 0x01, 0xF7});
  Buffer& b = Keep<Buffer>(8, std::vector<BYTE>{0xF0, 0x02, 0xF7});
  for (Buffer* x : {&a, &b}) {
    ASSERT_EQ(midiOutPrepareHeader(h, &x->header, sizeof(MIDIHDR)), MMSYSERR_NOERROR);
    ASSERT_EQ(midiOutLongMsg(h, &x->header, sizeof(MIDIHDR)), MMSYSERR_NOERROR);
  }
  // Polls for up to about one second and stops as soon as both completions are in. A timeout shows
  // up in the count check below.
  for (int i = 0; i < 500 && rec.Calls(MOM_DONE).size() < 2; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  std::vector<Call> done = rec.Calls(MOM_DONE);
  ASSERT_EQ(done.size(), 2u);
  EXPECT_EQ(done[0].param1, reinterpret_cast<DWORD_PTR>(&a.header));
  EXPECT_EQ(done[1].param1, reinterpret_cast<DWORD_PTR>(&b.header));
  EXPECT_NE(done[0].thread, std::this_thread::get_id());
  EXPECT_EQ(done[0].thread, done[1].thread);
  EXPECT_EQ(midiOutClose(h), MMSYSERR_NOERROR);
}

// Every listed code needs a text of its own, the same for output and input, and a small buffer
// gets a shortened text instead of an error.
TEST_F(MidiOutTest, ErrorTextsNameEveryCodeAndFitTheBuffer) {
  const MMRESULT codes[] = {MMSYSERR_NOERROR,    MMSYSERR_ERROR,     MMSYSERR_BADDEVICEID, MMSYSERR_ALLOCATED,
                            MMSYSERR_INVALHANDLE, MMSYSERR_NODRIVER, MMSYSERR_NOMEM,       MMSYSERR_INVALPARAM,
                            MIDIERR_UNPREPARED,  MIDIERR_STILLPLAYING, MIDIERR_NOTREADY,   MIDIERR_NODEVICE};
  std::vector<std::string> seen;
  for (MMRESULT code : codes) {
    char text[256];
    ASSERT_EQ(midiOutGetErrorText(code, text, sizeof text), MMSYSERR_NOERROR) << code;
    EXPECT_GT(std::strlen(text), 10u) << code;
    char in[256];
    ASSERT_EQ(midiInGetErrorTextA(code, in, sizeof in), MMSYSERR_NOERROR);
    EXPECT_STREQ(in, text);
    // Compares each text with all earlier ones, so two codes falling back to one general text
    // would be caught.
    for (const std::string& s : seen) EXPECT_NE(s, text) << "codes share a text";
    seen.push_back(text);
  }
  // Eight bytes leave room for seven characters and the terminator.
  char small[8];
  ASSERT_EQ(midiOutGetErrorText(MMSYSERR_ALLOCATED, small, sizeof small), MMSYSERR_NOERROR);
  EXPECT_EQ(std::strlen(small), 7u);
  EXPECT_EQ(std::string(small), std::string(MidiErrorText(MMSYSERR_ALLOCATED)).substr(0, 7));
  char text[64];
  // Neither number has a text, so the answer is MMSYSERR_BADERRNUM. A known code with a null
  // buffer or no room is a bad parameter instead.
  EXPECT_EQ(midiOutGetErrorText(30, text, sizeof text), MMSYSERR_BADERRNUM);
  EXPECT_EQ(midiOutGetErrorText(72, text, sizeof text), MMSYSERR_BADERRNUM);
  EXPECT_EQ(midiOutGetErrorText(MMSYSERR_ERROR, nullptr, 64), MMSYSERR_INVALPARAM);
  EXPECT_EQ(midiOutGetErrorText(MMSYSERR_ERROR, text, 0), MMSYSERR_INVALPARAM);
}

}  // namespace
}  // namespace host
