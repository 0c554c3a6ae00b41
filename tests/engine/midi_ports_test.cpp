// Device enable keys, interface detection and the timer chain, with a fresh
// home folder and virtual time.
#include "engine/midi_ports.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>
#include <utility>
#include <string>
#include <vector>

#include "engine/engine_tick.h"
#include "engine/engine_window_hooks.h"
#include "engine/input_ring.h"
#include "engine/midi_input_parser.h"
#include "engine/midi_timer.h"
#include "engine/sysex_headers.h"
#include "host/kernel/clock.h"
#include "host/kernel/profile.h"
#include "host/mem/bytes.h"
#include "host/mem/global_heap.h"
#include "host/mm/mm_timer.h"
#include "host/mm/virtual_midi.h"
#include "host/user/shell_records.h"
#include "platform/alerts.h"
#include "tests/host/mm_test_support.h"

namespace orvandel {
namespace {

// Exercises the MIDI port layer against virtual devices: how a device name becomes a profile key,
// which devices count as interface members, how the timer chain ticks, and how ports open, fail,
// receive and close. The first fixture needs no open ports. The second records alerts and received
// bytes through observers; its tests configure devices, arrange failures and queue alert answers
// before OpenMidiPorts, then look at the port records. Injected input and timer ticks arrive when
// a test advances the virtual clock, except in the last test, which runs in real time with a
// sending thread.
class MidiPortsTest : public host::mm_testing::MmTest {
 protected:
  void TearDown() override {
    // The chain is stopped before the base fixture is taken down, so that no tick is left waiting
    // from this test.
    StopMidiTimer();
    MmTest::TearDown();
  }
  std::string Profile(const char* key) {
    char buffer[64] = {};
    host::GetProfileStringA(kPortSection, key, "<none>", buffer, sizeof(buffer));
    return buffer;
  }
};

TEST_F(MidiPortsTest, SanitisedKeys) {
  struct Case {
    const char* name;
    const char* key;
  };
  // Each character other than a letter or digit becomes one underscore, so " (" gives two.
  // Underscores at the end are cut, but one stays when nothing else is left: "(((" and the empty
  // name both give "_".
  const Case cases[] = {
      {"Port 1 (A/B)", "Port_1__A_B"}, {"MIDI Out 1", "MIDI_Out_1"}, {"(((", "_"}, {"", "_"},
      {"Synth-2...", "Synth_2"},       {"x", "x"},
  };
  for (const Case& c : cases) {
    char out[128];
    SanitisePortName(c.name, out, sizeof(out));
    EXPECT_EQ(std::string(out), c.key) << c.name;
  }
  // The buffer has room for 127 characters, so the cut at 99 is the function's own limit and not
  // the buffer's.
  std::string longName(150, 'a');
  char out[128];
  SanitisePortName(longName.c_str(), out, sizeof(out));
  EXPECT_EQ(std::string(out), std::string(99, 'a')) << "at most 99 characters";
}

TEST_F(MidiPortsTest, AMissingKeyIsWrittenAsOneAndZeroDisables) {
  EXPECT_EQ(Profile("MidiOut_Port_1__A_B"), "<none>");
  // The sanitised name takes the place of %s, which makes the key MidiOut_Port_1__A_B. Reading a
  // missing key has a side effect: the key is written with the value 1.
  EXPECT_EQ(PortEnabled("MidiOut_%s", "Port 1 (A/B)"), 1u);
  EXPECT_EQ(Profile("MidiOut_Port_1__A_B"), "1");
  host::WriteProfileStringA(kPortSection, "MidiIn_Keys", "0");
  EXPECT_EQ(PortEnabled("MidiIn_%s", "Keys"), 0u);
  EXPECT_EQ(Profile("MidiIn_Keys"), "0") << "an existing key is not rewritten";
  host::WriteProfileStringA(kPortSection, "MidiIn_Pads", "12000");
  EXPECT_EQ(PortEnabled("MidiIn_%s", "Pads"), 1u) << "9999 or more counts as missing";
  EXPECT_EQ(Profile("MidiIn_Pads"), "1");
  // A stored value below the limit comes back as it is, not reduced to 0 or 1.
  host::WriteProfileStringA(kPortSection, "MidiIn_Drums", "7");
  EXPECT_EQ(PortEnabled("MidiIn_%s", "Drums"), 7u);
}

TEST_F(MidiPortsTest, InterfaceFlags) {
  struct Case {
    host::WORD manufacturer, product;
    const char* name;
    uint32_t flags;
  };
  // With the interface driver's manufacturer id the product id decides, as the same name "Out 3"
  // gives 1 for 0x0001 and 0 for 0x0002. With unmapped ids the name decides, and "(all)" counts
  // only after an interface name: "MIDI Out 1 (all)" gives 0.
  const Case cases[] = {
      {kInterfaceDriverManufacturerId, 0x0001, "Out 3", 1},
      {kInterfaceDriverManufacturerId, 0x0101, "Out all", 3},
      {kInterfaceDriverManufacturerId, 0x0002, "Out 3", 0},
      {host::MM_UNMAPPED, 0, "Plexon 4", 1},
      {host::MM_UNMAPPED, 0, "Plexon (all)", 3},
      {host::MM_UNMAPPED, 0, "KRX8 Port 2", 1},
      {host::MM_UNMAPPED, 0, "MIDI Out 1 (all)", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(InterfaceFlags(c.manufacturer, c.product, c.name), c.flags) << c.name;
}

TEST_F(MidiPortsTest, TheTimerChainTicksEverySevenMillisecondsWhenNothingPlays) {
  // The tick count runs on across tests, so only differences are compared.
  uint32_t before = EngineTickCount();
  StartMidiTimer();
  EXPECT_TRUE(MidiTimerRunning());
  EXPECT_EQ(host::TimerPeriodRequests(MidiTimerResolution()), 1);
  host::AdvanceVirtualClock(100'000);
  // The first event after 1 ms, then one every 7 ms: at 1, 8, ..., 99 ms.
  EXPECT_EQ(EngineTickCount() - before, 15u);
  StartMidiTimer();  // a second start replaces the chain
  before = EngineTickCount();
  // The new chain again gives its first tick after 1 ms. Had the old one lived on, its ticks would
  // come on top of the 15.
  host::AdvanceVirtualClock(100'000);
  EXPECT_EQ(EngineTickCount() - before, 15u) << "one chain, not two";
  EXPECT_EQ(host::TimerPeriodRequests(), 1);
  StopMidiTimer();
  before = EngineTickCount();
  host::AdvanceVirtualClock(100'000);
  EXPECT_EQ(EngineTickCount(), before);
}

TEST_F(MidiPortsTest, StartingAndStoppingLeavesTheTimerResolutionAsItWas) {
  for (int i = 0; i < 5; ++i) {
    StartMidiTimer();
    // 3 ms lies between the first tick at 1 ms and the next at 8 ms, so the stop meets a chain
    // that has ticked and is waiting for its next event.
    host::AdvanceVirtualClock(3'000);
    StopMidiTimer();
    EXPECT_EQ(host::TimerPeriodRequests(), 0) << i;
  }
  StopMidiTimer();
  EXPECT_EQ(host::TimerPeriodRequests(), 0) << "a stop without a start ends no period";
  EXPECT_FALSE(MidiTimerRunning());
}

// ---- Opening and closing the devices ----

struct AlertSeen {
  std::vector<std::string> lines;
  std::vector<std::string> buttons;
  // The button the alert offers as its default, numbered like the answers.
  int defaultButton = 0;
  std::string status;  // the start-up status line while it was shown
};
std::vector<AlertSeen> alertsSeen;
// The start-up status line, as the engine sets and clears it.
std::string startupStatus;
// A null text counts as an empty line, since a std::string must not be built from a null pointer.
void SetStartupStatus(const char* text) { startupStatus = text ? text : ""; }
void ClearStartupStatus() { startupStatus.clear(); }
std::vector<int> alertAnswers;  // answered in order; the default when used up

// Stands in the alert's place while a test runs: it splits the text into lines and buttons, notes
// them with the status line of that moment, and returns the next queued answer, so no test waits
// for a user.
int AnswerAlert(int defaultButton, const std::string& text) {
  AlertContent content = ReadAlertText(text);
  alertsSeen.push_back(AlertSeen{content.lines, content.buttons, defaultButton, startupStatus});
  if (alertAnswers.empty()) return defaultButton;
  int answer = alertAnswers.front();
  alertAnswers.erase(alertAnswers.begin());
  return answer;
}

// Guards bytesIn, because in the real-time test bytes are recorded on the input thread while the
// test's own thread reads them.
std::mutex bytesMutex;
std::vector<uint8_t> bytesIn;
void RecordByte(uint8_t byte) {
  std::lock_guard lock(bytesMutex);
  bytesIn.push_back(byte);
}
// Returns a copy made under the lock, so the caller can compare it while more bytes arrive.
std::vector<uint8_t> BytesIn() {
  std::lock_guard lock(bytesMutex);
  return bytesIn;
}

// The numbers an alert returns for its buttons. The empty entry in the button list, between "No
// more warnings" and "Give up", takes no number.
constexpr int kNoMoreWarnings = 1, kGiveUp = 2, kRetry = 3;

// Puts its own alert observer, status hooks and byte observer in place before a test and the
// former alert observer and hooks back afterwards. What the tests share sits in the globals above
// and is emptied in SetUp, so no test sees the alerts or answers of another.
class OpenPortsTest : public host::mm_testing::MmTest {
 protected:
  void SetUp() override {
    MmTest::SetUp();
    previousObserver_ = SetAlertObserver(AnswerAlert);
    // The whole table is copied before two of its hooks are replaced, so TearDown can put it back
    // with one assignment.
    savedHooks_ = EngineWindowHooksTable();
    EngineWindowHooksTable().setStartupStatus = SetStartupStatus;
    EngineWindowHooksTable().clearStartupStatus = ClearStartupStatus;
    startupStatus.clear();
    alertsSeen.clear();
    alertAnswers.clear();
    bytesIn.clear();
    // Input earlier tests left in the ring (and its overflow flag, which
    // the input-error poll takes) starts from empty.
    ResetInputRing();
    SetMidiInByteObserver(RecordByte);
    host::ClearShellRecords();
  }
  void TearDown() override {
    // Ports close first, while the alert observer, the hooks and any backend a test installed are
    // still in place for the calls that closing makes.
    CloseMidiPorts();
    // "No more warnings" outlasts a close, so without this reset later tests would get no alerts.
    ResetMidiPortWarnings();
    // The notes the tests received leave no key held in the parser (a
    // later test's record-track change would stop the thru for them) nor
    // input in the ring.
    ResetInputParsers();
    ResetInputRing();
    SetMidiInByteObserver(nullptr);
    SetAlertObserver(previousObserver_);
    EngineWindowHooksTable() = savedHooks_;
    host::InstallMidiBackend(nullptr);
    MmTest::TearDown();
  }
  // A failed ASSERT leaves only this helper, not the calling test. Tests that configure a second
  // time close the ports first.
  void Configure(std::vector<std::string> ins, std::vector<std::string> outs) {
    ASSERT_TRUE(host::ConfigureVirtualMidi(host::MidiPortNames{std::move(ins), std::move(outs)}));
  }
  static std::vector<std::string> OutputNames() {
    std::vector<std::string> names;
    // Port 0 means all ports and is part of the count, so the devices run from 1: two open outputs
    // give a count of 3.
    for (int port = 1; port < OutputPortCount(); ++port) {
      char name[64] = {};
      OutputPortName(name, sizeof(name), port);
      names.push_back(name);
    }
    return names;
  }
  static std::vector<std::string> InputNames() {
    std::vector<std::string> names;
    for (int i = 0; i < MidiInputRecordCount(); ++i) names.push_back(MidiInputRecord(i)->caps.szPname);
    return names;
  }
  static std::string Key(const char* key) {
    char buffer[64] = {};
    host::GetProfileStringA(kPortSection, key, "<none>", buffer, sizeof(buffer));
    return buffer;
  }
  // The buffers an input record holds: their sizes, in header order.
  static std::vector<host::DWORD> BufferSizes(const MidiInPort& record) {
    std::vector<host::DWORD> sizes;
    for (const host::MIDIHDR& h : record.headers) {
      // A nonzero dwUser marks a header that holds a buffer; the other headers of the record are
      // skipped.
      if (h.dwUser) sizes.push_back(h.dwBufferLength);
    }
    return sizes;
  }
  // The buffers a record has queued (the driver sets their flags on its own
  // thread).
  static int QueuedBuffers(const MidiInPort& record) {
    int queued = 0;
    for (const host::MIDIHDR& h : record.headers) {
      // std::atomic_ref needs an object that is not const, hence the cast; the flags are only read
      // here. A plain read would race with the driver's thread, which changes them while input
      // runs.
      host::DWORD flags = std::atomic_ref<host::DWORD>(const_cast<host::DWORD&>(h.dwFlags)).load();
      queued += (flags & host::MHDR_INQUEUE) ? 1 : 0;
    }
    return queued;
  }
  AlertObserver previousObserver_ = nullptr;
  EngineWindowHooks savedHooks_;
};

TEST_F(OpenPortsTest, EnabledDevicesAreNumberedWithoutGapsAndMissingKeysWrittenAsOne) {
  Configure({"Keys", "Pads"}, {"Synth A", "Port 1 (A/B)", "Synth C"});
  // The keys are written before the open, because that is when they are read. Each list loses one
  // device: the second output and the first input.
  host::WriteProfileStringA(kPortSection, "MidiOut_Port_1__A_B", "0");
  host::WriteProfileStringA(kPortSection, "MidiIn_Keys", "0");
  OpenMidiPorts();
  ASSERT_TRUE(MidiPortsOpen());
  EXPECT_EQ(OutputNames(), (std::vector<std::string>{"Synth A", "Synth C"}));
  EXPECT_EQ(OutputPortCount(), 3);
  // Port numbers count opened devices, handles know the real one: port 2 is device 2, as device 1
  // is disabled and devices count from 0.
  EXPECT_EQ(host::MidiOutDevice(MidiOutputHandle(2)), 2) << "the device after the disabled one is port 2";
  EXPECT_EQ(InputNames(), std::vector<std::string>{"Pads"});
  EXPECT_EQ(host::MidiInDevice(MidiInputRecord(0)->handle), 1);
  EXPECT_EQ(Key("MidiOut_Synth_A"), "1");
  EXPECT_EQ(Key("MidiOut_Synth_C"), "1");
  EXPECT_EQ(Key("MidiIn_Pads"), "1");
  EXPECT_EQ(Key("MidiOut_Port_1__A_B"), "0");
  EXPECT_TRUE(MidiTimerRunning());
  EXPECT_EQ(SysExHeaderPoolSize(), kSysExHeaderCount);
  EXPECT_EQ(startupStatus, "") << "the status line is cleared";
  EXPECT_TRUE(alertsSeen.empty());
  // A second open changes nothing.
  host::HMIDIOUT first = MidiOutputHandle(1);
  // The same handle and a single timer period request show that neither the devices nor the timer
  // were opened again.
  OpenMidiPorts();
  EXPECT_EQ(MidiOutputHandle(1), first);
  EXPECT_EQ(host::TimerPeriodRequests(), 1);
}

TEST_F(OpenPortsTest, OutputPortNames) {
  Configure({}, {"Synth A", "A rather long device name of 31"});
  OpenMidiPorts();
  struct Case {
    int port;
    int size;
    const char* name;  // null: nothing written
    int answer;
  };
  // The size includes the closing zero, so 7 leaves room for "A rath". Port 0 and negative ports
  // give "No driver"; a port past the last leaves the buffer alone and still answers 1.
  const Case cases[] = {
      {0, 64, "No driver", 1},   {-2, 64, "No driver", 1}, {1, 64, "Synth A", 1},
      {2, 64, "A rather long device name of 31", 1},        {2, 7, "A rath", 1},
      {3, 64, nullptr, 1},       {200, 64, nullptr, 1},
  };
  for (const Case& c : cases) {
    char buffer[64];
    // The filler shows whether anything was written: an untouched buffer reads as 63 number signs,
    // with the zero below ending the string.
    std::memset(buffer, '#', sizeof(buffer));
    buffer[63] = 0;
    EXPECT_EQ(OutputPortName(buffer, c.size, c.port), c.answer) << c.port;
    EXPECT_EQ(std::string(buffer), c.name ? std::string(c.name) : std::string(63, '#')) << c.port;
  }
  EXPECT_EQ(OutputPortCount(), 3);
  EXPECT_EQ(MidiOutputHandle(0), 0) << "port 0 is all ports, no handle";
  EXPECT_EQ(MidiOutputHandle(3), 0);
}

TEST_F(OpenPortsTest, InterfaceMembersGetTwoSmallBuffersOtherDevicesThreeLargeOnes) {
  std::vector<std::string> ins = {"Plexon (all)"};
  for (int i = 1; i <= 8; ++i) ins.push_back("Plexon " + std::to_string(i));
  ins.push_back("Keys");
  Configure(ins, {"Synth"});
  OpenMidiPorts();
  ASSERT_EQ(MidiInputRecordCount(), 10);
  for (int i = 0; i < 10; ++i) {
    const MidiInPort& record = *MidiInputRecord(i);
    // Records 0 to 8 are the interface, the "(all)" port and its eight members; record 9 is
    // "Keys", an ordinary device.
    bool member = i < 9;
    EXPECT_EQ(record.interfaceFlags, i == 0 ? 3u : member ? 1u : 0u) << i;
    EXPECT_EQ(BufferSizes(record), member ? std::vector<host::DWORD>(2, 1024) : std::vector<host::DWORD>(3, 32768))
        << record.caps.szPname;
    for (const host::MIDIHDR& h : record.headers) {
      if (!h.dwUser) continue;
      EXPECT_TRUE(h.dwFlags & host::MHDR_INQUEUE);
      // 0xF5 in the first byte marks a queued buffer as still empty.
      EXPECT_EQ(static_cast<uint8_t>(h.lpData[0]), 0xF5);
    }
  }
  // The same interface by its driver's ids instead of its names.
  CloseMidiPorts();
  // These names say nothing about the interface, so the flags can only come from the ids set
  // below. The ids must be set before the open, when the records are filled.
  Configure({"Port A", "Port B"}, {});
  host::SetVirtualMidiIds(host::MidiDirection::In, 0, kInterfaceDriverManufacturerId, 0x0101);
  host::SetVirtualMidiIds(host::MidiDirection::In, 1, kInterfaceDriverManufacturerId, 0x0001);
  OpenMidiPorts();
  ASSERT_EQ(MidiInputRecordCount(), 2);
  EXPECT_EQ(MidiInputRecord(0)->interfaceFlags, 3u);
  EXPECT_EQ(BufferSizes(*MidiInputRecord(1)), std::vector<host::DWORD>(2, 1024));
}

TEST_F(OpenPortsTest, ReceivedMessagesReachTheParserByteForByte) {
  Configure({"Keys"}, {});
  OpenMidiPorts();
  struct Case {
    std::vector<host::BYTE> sent;
    std::vector<uint8_t> fed;
  };
  // One case for each message length and kind. Program change and channel pressure have one data
  // byte, so the parser must get two bytes from them and not three.
  const Case cases[] = {
      {{0x90, 0x3C, 0x64}, {0x90, 0x3C, 0x64}},
      {{0xC3, 0x05}, {0xC3, 0x05}},
      {{0xD0, 0x40}, {0xD0, 0x40}},
      {{0xE1, 0x00, 0x40}, {0xE1, 0x00, 0x40}},
      {{0xF1, 0x12}, {0xF1, 0x12}},
      {{0xF2, 0x10, 0x20}, {0xF2, 0x10, 0x20}},
      {{0xF3, 0x04}, {0xF3, 0x04}},
      {{0xF6}, {0xF6}},
      {{0xF8}, {0xF8}},
      {{0xF0, 0x7E, 0x01, 0x02, 0xF7}, {0xF0, 0x7E, 0x01, 0x02, 0xF7}},
      // Several messages of one arrival (the later ones as "more data").
      {{0x80, 0x3C, 0x00, 0xB0, 0x07, 0x64, 0xFE}, {0x80, 0x3C, 0x00, 0xB0, 0x07, 0x64, 0xFE}},
  };
  for (const Case& c : cases) {
    // Emptied for each case, so that the comparison sees the bytes of one arrival alone.
    bytesIn.clear();
    ASSERT_TRUE(host::InjectVirtualMidiInput(0, host::ClockMicros(), c.sent));
    host::AdvanceVirtualClock(1'000);
    EXPECT_EQ(BytesIn(), c.fed) << int(c.sent[0]);
  }
  // A returned buffer was queued again, emptied and marked.
  int queued = 0;
  for (const host::MIDIHDR& h : MidiInputRecord(0)->headers) {
    if (!h.dwUser) continue;
    queued += (h.dwFlags & host::MHDR_INQUEUE) ? 1 : 0;
    EXPECT_EQ(static_cast<uint8_t>(h.lpData[0]), 0xF5);
  }
  // An ordinary device has three buffers, and the SysEx case used one of them. A count of three
  // shows that it went back into the queue.
  EXPECT_EQ(queued, 3);
  EXPECT_FALSE(MidiInErrorPending());
}

TEST_F(OpenPortsTest, ASysExLongerThanEveryQueuedBufferArrivesWhole) {
  Configure({"Keys"}, {});
  OpenMidiPorts();
  // 103304 bytes against 3 * 32768 = 98304 in all three buffers, so the message fits only if
  // buffers are emptied and queued again while it is still arriving.
  std::vector<host::BYTE> sysex(3 * 32768 + 5000);
  // The remainder stays below 0x7F, so no byte inside has its top bit set and none could end the
  // SysEx early.
  for (size_t i = 0; i < sysex.size(); ++i) sysex[i] = static_cast<host::BYTE>(i % 0x7F);
  sysex.front() = 0xF0;
  sysex.back() = 0xF7;
  // In pieces arriving a millisecond apart, as a cable delivers them.
  for (size_t at = 0, n = 0; at < sysex.size(); at += 256, ++n) {
    std::vector<host::BYTE> piece(sysex.begin() + static_cast<std::ptrdiff_t>(at),
                                  sysex.begin() + static_cast<std::ptrdiff_t>(std::min(at + 256, sysex.size())));
    ASSERT_TRUE(host::InjectVirtualMidiInput(0, host::ClockMicros() + static_cast<int64_t>(n) * 1000, piece));
  }
  // The message goes out in 404 pieces, the last due after 403 ms, so one second covers them all.
  host::AdvanceVirtualClock(1'000'000);
  EXPECT_EQ(BytesIn(), std::vector<uint8_t>(sysex.begin(), sysex.end()));
  EXPECT_EQ(host::MidiInDroppedBytes(MidiInputRecord(0)->handle), 0u);
}

TEST_F(OpenPortsTest, InputErrorsAreShownOncePerRun) {
  Configure({"Keys"}, {});
  OpenMidiPorts();
  ShowMidiInError();
  EXPECT_TRUE(alertsSeen.empty()) << "no error, no alert";
  // The error is noted when the byte arrives but shown only by the poll, which also clears the
  // pending flag.
  ASSERT_TRUE(host::InjectVirtualMidiInput(0, host::ClockMicros(), {0x40}));  // a data byte without status
  host::AdvanceVirtualClock(1'000);
  EXPECT_TRUE(MidiInErrorPending());
  ShowMidiInError();
  EXPECT_FALSE(MidiInErrorPending());
  ASSERT_EQ(alertsSeen.size(), 1u);
  EXPECT_EQ(alertsSeen[0].lines, std::vector<std::string>{"A MIDI In Error occured."});
  EXPECT_EQ(alertsSeen[0].buttons, std::vector<std::string>{"OK"});
  // A SysEx broken off by another status: flagged, and its buffer queued again.
  ASSERT_TRUE(host::InjectVirtualMidiInput(0, host::ClockMicros(), {0xF0, 0x01, 0x02, 0x90, 0x3C, 0x64}));
  host::AdvanceVirtualClock(1'000);
  EXPECT_TRUE(MidiInErrorPending());
  ShowMidiInError();
  EXPECT_EQ(alertsSeen.size(), 1u) << "once per run";
  // The buffer of the broken SysEx must be back in the queue as well, or each such error would
  // leave one fewer for input.
  EXPECT_EQ(QueuedBuffers(*MidiInputRecord(0)), 3);
}

// An event the full input ring dropped is an input error too: the poll
// shows the alert and takes the ring's flag with it.
TEST_F(OpenPortsTest, AnOverflowOfTheInputRingIsShownAsAnInputError) {
  Configure({"Keys"}, {});
  OpenMidiPorts();
  ResetInputRing();
  int written = 0;
  while (WriteInputEntry(InputEntry{0x960090, 0x3C64, 1, 0})) ++written;
  // The loop ends with the first write that is refused. All entries of the ring can be used, and
  // it is the refused write that raises the overflow flag.
  EXPECT_EQ(written, kInputRingEntries);
  ASSERT_TRUE(InputRingOverflowPending());
  EXPECT_FALSE(MidiInErrorPending()) << "no driver error";
  ShowMidiInError();
  EXPECT_FALSE(InputRingOverflowPending()) << "the flag was taken";
  ASSERT_EQ(alertsSeen.size(), 1u);
  EXPECT_EQ(alertsSeen[0].lines, std::vector<std::string>{"A MIDI In Error occured."});
  // A later overflow is taken without a second alert.
  EXPECT_FALSE(WriteInputEntry(InputEntry{0x960090, 0x3C64, 1, 0}));
  ShowMidiInError();
  EXPECT_FALSE(InputRingOverflowPending());
  EXPECT_EQ(alertsSeen.size(), 1u) << "once per run";
  ResetInputRing();
}

// Each input device feeds a parser state of its own: a SysEx arriving in
// pieces on one port stays whole while another port's note comes between
// the pieces, and every entry carries the input it came from.
TEST_F(OpenPortsTest, EachInputPortHasItsOwnParserState) {
  Configure({"Keys", "Pads"}, {});
  OpenMidiPorts();
  ASSERT_EQ(MidiInputRecordCount(), 2);
  ResetInputRing();
  ResetInputParsers();
  // The first piece ends after three data bytes, so port 0 is in the middle of a SysEx when port 1
  // gets its note. A shared parser would take the 0x91 as the end of that SysEx.
  ASSERT_TRUE(host::InjectVirtualMidiInput(0, host::ClockMicros(), {0xF0, 0x43, 0x10, 0x4C}));
  host::AdvanceVirtualClock(1'000);
  ASSERT_TRUE(host::InjectVirtualMidiInput(1, host::ClockMicros(), {0x91, 0x3C, 0x64}));
  host::AdvanceVirtualClock(1'000);
  // These bytes make sense only to a parser that remembers the open SysEx of port 0; without it,
  // 00 00 7E would be data without a status.
  ASSERT_TRUE(host::InjectVirtualMidiInput(0, host::ClockMicros(), {0x00, 0x00, 0x7E, 0xF7}));
  host::AdvanceVirtualClock(1'000);
  EXPECT_EQ(InputParserState(1).runningStatus, 0x91);
  EXPECT_EQ(InputParserState(0).runningStatus, 0) << "port 0 saw no channel message";
  EXPECT_EQ(InputParserState(0).sysExStarted, 0) << "its SysEx was closed by its own end byte";
  using Seen = std::pair<uint32_t, uint16_t>;
  std::vector<Seen> seen;
  while (host::Addr32 e = PopRecordEvent(1)) seen.emplace_back(host::Load32(e, 0), static_cast<uint16_t>(host::Load16(e, 4)));
  // The note (status 0x91, stamped 0 without a song), then the SysEx: its
  // first cell with the two bytes after F0, one continuation cell of the
  // next four, and the end mark.
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0], (Seen{0x91, 0x3C64}));
  EXPECT_EQ(seen[1], (Seen{0xF0, 0x4310}));
  EXPECT_EQ(seen[2].first & 0x80000000u, 0x80000000u) << "a continuation cell";
  // The fourth byte, 7E, sits in the top byte together with the mark. The mask takes that byte out
  // on both sides and leaves 4C 00 00, which is 0x00004C with the first byte lowest.
  EXPECT_EQ(seen[2].first & 0x00FFFFFFu, 0x7E00004Cu & 0x00FFFFFFu);
  ResetInputRing();
  ResetInputParsers();
}

// The open-error alert's answers, for each kind of device.
TEST_F(OpenPortsTest, OpenFailuresRetryOnceThenAskTheUser) {
  struct Case {
    const char* what;
    host::MidiDirection direction;
    host::MMRESULT code;
    // How many open calls fail in a row. The silent retry uses up one more call, so 2 failures
    // bring one alert and 3 bring two; 9 is more than any case tries.
    int failures;
    std::vector<int> answers;
    // Alerts expected. A device already taken brings none in either direction: an output is left
    // out at once, an input after one retry.
    size_t alerts;
    bool opened;
  };
  const Case cases[] = {
      {"output: one failure is retried silently", host::MidiDirection::Out, host::MMSYSERR_NODRIVER, 1, {}, 0, true},
      {"output: Retry", host::MidiDirection::Out, host::MMSYSERR_NODRIVER, 2, {kRetry}, 1, true},
      {"output: Retry twice", host::MidiDirection::Out, host::MMSYSERR_NODRIVER, 3, {kRetry, kRetry}, 2, true},
      {"output: Give up", host::MidiDirection::Out, host::MMSYSERR_NODRIVER, 9, {kGiveUp}, 1, false},
      {"output: taken, no retry", host::MidiDirection::Out, host::MMSYSERR_ALLOCATED, 1, {}, 0, false},
      {"input: taken, one retry", host::MidiDirection::In, host::MMSYSERR_ALLOCATED, 1, {}, 0, true},
      {"input: taken twice", host::MidiDirection::In, host::MMSYSERR_ALLOCATED, 2, {}, 0, false},
      {"input: Retry", host::MidiDirection::In, host::MMSYSERR_NOMEM, 2, {kRetry}, 1, true},
      {"input: Give up", host::MidiDirection::In, host::MMSYSERR_NOMEM, 9, {kGiveUp}, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Configure({"Keys", "Pads"}, {"Synth A", "Synth B"});
    // The choices and counts of one case must not reach the next: the ports are closed at the end
    // of the loop, and warnings, alerts, answers and sound records are reset here.
    ResetMidiPortWarnings();
    alertsSeen.clear();
    alertAnswers = c.answers;
    host::ClearShellRecords();
    ASSERT_TRUE(host::FailVirtualMidiCall(c.direction, 0, host::MidiCall::Open, c.code, c.failures));
    OpenMidiPorts();
    EXPECT_EQ(alertsSeen.size(), c.alerts);
    bool input = c.direction == host::MidiDirection::In;
    std::vector<std::string> names = input ? InputNames() : OutputNames();
    std::vector<std::string> expected = input ? std::vector<std::string>{"Keys", "Pads"}
                                              : std::vector<std::string>{"Synth A", "Synth B"};
    // The failure is set for device 0, so the first name is the one that drops out while the
    // second device still opens.
    if (!c.opened) expected.erase(expected.begin());
    EXPECT_EQ(names, expected);
    bool retried = !(c.code == host::MMSYSERR_ALLOCATED && !input);
    // At most one request even in the case with three failures: the sound is stopped before the
    // silent retry and not again for retries the user asks for.
    ASSERT_EQ(host::RecordedSoundRequests().size(), retried ? 1u : 0u) << "sound stopped before the retry";
    if (retried) {
      EXPECT_EQ(host::RecordedSoundRequests()[0].name, "");
    }
    CloseMidiPorts();
  }
}

TEST_F(OpenPortsTest, TheOpenErrorAlertNamesTheDeviceTheFunctionAndTheError) {
  // The brackets and the bar belong to the device name and must come through unchanged within one
  // line of the alert.
  Configure({}, {"Synth [A]|x"});
  // Two failures: the open and its silent retry. The alert follows, and the Retry answer then
  // succeeds.
  ASSERT_TRUE(host::FailVirtualMidiCall(host::MidiDirection::Out, 0, host::MidiCall::Open, host::MMSYSERR_NODRIVER, 2));
  alertAnswers = {kRetry};
  OpenMidiPorts();
  ASSERT_EQ(alertsSeen.size(), 1u);
  EXPECT_EQ(alertsSeen[0].lines,
            (std::vector<std::string>{"While trying to open MIDI port \"Synth [A]|x\" in function \"midiOutOpen\", the "
                                      "error \"No driver is installed for the device.\" occured.",
                                      "Make sure that the MIDI interface is connected and switched on."}));
  EXPECT_EQ(alertsSeen[0].buttons, (std::vector<std::string>{"No more warnings", "", "Give up", "Retry"}));
  EXPECT_EQ(alertsSeen[0].defaultButton, kRetry);
  // The status line was up when the alert appeared; the observer copied it then, as it is cleared
  // by the end of the open.
  EXPECT_EQ(alertsSeen[0].status, "Initializing MIDI ports");
  EXPECT_EQ(OutputNames(), std::vector<std::string>{"Synth [A]|x"});
}

TEST_F(OpenPortsTest, NoMoreWarningsGivesUpEveryLaterFailureSilently) {
  Configure({"Keys"}, {"Synth A", "Synth B", "Synth C"});
  ASSERT_TRUE(host::FailVirtualMidiCall(host::MidiDirection::Out, 0, host::MidiCall::Open, host::MMSYSERR_ERROR, 9));
  ASSERT_TRUE(host::FailVirtualMidiCall(host::MidiDirection::Out, 1, host::MidiCall::Open, host::MMSYSERR_ERROR, 9));
  // One answer for two failing devices: "Synth A" brings the alert, "Synth B" is given up without
  // one, and "Synth C" opens as usual.
  alertAnswers = {kNoMoreWarnings};
  OpenMidiPorts();
  EXPECT_EQ(alertsSeen.size(), 1u);
  EXPECT_EQ(OutputNames(), std::vector<std::string>{"Synth C"});
  // Still in force when the ports open again.
  CloseMidiPorts();
  // An input fails this time, so the choice made for an output is seen to hold for both
  // directions.
  ASSERT_TRUE(host::FailVirtualMidiCall(host::MidiDirection::In, 0, host::MidiCall::Open, host::MMSYSERR_ERROR, 9));
  OpenMidiPorts();
  EXPECT_EQ(alertsSeen.size(), 1u);
  EXPECT_TRUE(InputNames().empty());
}

TEST_F(OpenPortsTest, GivingUpOnAnInterfacePortSkipsTheLaterMembers) {
  Configure({"Plexon 1", "Keys", "Plexon 2", "KRX8 Port 3"}, {});
  // Only device 0 is made to fail. "Plexon 2" and "KRX8 Port 3" would open, so their absence shows
  // that they were skipped as members of the same interface.
  ASSERT_TRUE(host::FailVirtualMidiCall(host::MidiDirection::In, 0, host::MidiCall::Open, host::MMSYSERR_ERROR, 9));
  alertAnswers = {kGiveUp};
  OpenMidiPorts();
  EXPECT_EQ(alertsSeen.size(), 1u) << "the later members are not even tried";
  EXPECT_EQ(InputNames(), std::vector<std::string>{"Keys"});
}

// Fails the capabilities query of chosen devices a number of times.
class CapsFailingBackend final : public host::MidiBackend {
 public:
  int inFailures = 0, outFailures = 0;
  // One number for both directions: input 0 and output 0 fail, each with a count of its own.
  host::UINT failingDevice = 0;
  // The virtual backend does the real work; apart from the two capability queries, each call is
  // handed on unchanged.
  host::MidiBackend& v = host::VirtualMidiBackend();
  host::UINT OutputCount() override { return v.OutputCount(); }
  host::UINT InputCount() override { return v.InputCount(); }
  bool OutputCaps(host::UINT d, host::MIDIOUTCAPS* caps) override {
    // The comma expression uses up one failure and returns false. At 0 the query reaches the
    // virtual backend again, so a retry can succeed.
    if (d == failingDevice && outFailures > 0) return --outFailures, false;
    return v.OutputCaps(d, caps);
  }
  bool InputCaps(host::UINT d, host::MIDIINCAPS* caps) override {
    if (d == failingDevice && inFailures > 0) return --inFailures, false;
    return v.InputCaps(d, caps);
  }
  host::MMRESULT OpenOutput(host::UINT d) override { return v.OpenOutput(d); }
  void CloseOutput(host::UINT d) override { v.CloseOutput(d); }
  host::MMRESULT PrepareOutputHeader(host::UINT d) override { return v.PrepareOutputHeader(d); }
  void SendShort(host::UINT d, const host::BYTE* b, size_t n, int64_t t) override { v.SendShort(d, b, n, t); }
  void SendLong(host::UINT d, const host::BYTE* b, size_t n, int64_t t) override { v.SendLong(d, b, n, t); }
  void ResetOutput(host::UINT d, int64_t t) override { v.ResetOutput(d, t); }
  int64_t LongMessageMicros(host::UINT d, size_t n) override { return v.LongMessageMicros(d, n); }
  host::MMRESULT OpenInput(host::UINT d, host::MidiInputSink* sink) override { return v.OpenInput(d, sink); }
  void CloseInput(host::UINT d) override { v.CloseInput(d); }
  host::MMRESULT PrepareInputHeader(host::UINT d) override { return v.PrepareInputHeader(d); }
  host::MMRESULT AddInputBuffer(host::UINT d) override { return v.AddInputBuffer(d); }
};

TEST_F(OpenPortsTest, AFailedCapabilitiesQueryIsRetriedOrTheDeviceLeftOut) {
  Configure({"Keys", "Pads"}, {"Synth A", "Synth B"});
  // The backend must outlive this body, because TearDown still closes the ports through it before
  // it is taken out.
  CapsFailingBackend& backend = Keep<CapsFailingBackend>();
  backend.outFailures = 1;
  backend.inFailures = 5;
  ASSERT_TRUE(host::InstallMidiBackend(&backend));
  // A capability query has no silent retry: a single failure of the output already brings an
  // alert, and Retry then succeeds. The input is given up at its first failure, so four of its
  // five remain.
  alertAnswers = {kGiveUp, kRetry};  // inputs open first
  OpenMidiPorts();
  ASSERT_EQ(alertsSeen.size(), 2u);
  EXPECT_NE(alertsSeen[0].lines[0].find("in function \"midiInGetDevCaps\""), std::string::npos) << alertsSeen[0].lines[0];
  EXPECT_NE(alertsSeen[1].lines[0].find("in function \"midiOutGetDevCaps\""), std::string::npos);
  EXPECT_EQ(InputNames(), std::vector<std::string>{"Pads"});
  EXPECT_EQ(OutputNames(), (std::vector<std::string>{"Synth A", "Synth B"}));
}

TEST_F(OpenPortsTest, FailedPrepareOrAddOfAnInputBuffer) {
  struct Case {
    const char* what;
    host::MidiCall call;
    int answer;
    const char* function;
    // Whether input starts in full. Giving up on one buffer ends the start for that device and for
    // the ones after it, though both keep their records.
    bool secondStarted;
  };
  const Case cases[] = {
      {"prepare, Retry", host::MidiCall::Prepare, kRetry, "midiInPrepareHeader", true},
      {"add, Retry", host::MidiCall::AddBuffer, kRetry, "midiInAddBuffer", true},
      {"prepare, Give up", host::MidiCall::Prepare, kGiveUp, "midiInPrepareHeader", false},
      {"add, Give up", host::MidiCall::AddBuffer, kGiveUp, "midiInAddBuffer", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Configure({"Keys", "Pads"}, {});
    ResetMidiPortWarnings();
    alertsSeen.clear();
    bytesIn.clear();
    alertAnswers = {c.answer};
    // A single failure is enough for the alert, as buffers are not retried silently, and a Retry
    // then finds the call working.
    ASSERT_TRUE(host::FailVirtualMidiCall(host::MidiDirection::In, 0, c.call, host::MMSYSERR_NOMEM, 1));
    OpenMidiPorts();
    ASSERT_EQ(alertsSeen.size(), 1u);
    EXPECT_NE(alertsSeen[0].lines[0].find(std::string("in function \"") + c.function + "\""), std::string::npos);
    ASSERT_EQ(MidiInputRecordCount(), 2);
    // After a give-up the first record holds just the buffer whose call failed, and the second
    // record was never given one.
    EXPECT_EQ(BufferSizes(*MidiInputRecord(0)).size(), c.secondStarted ? 3u : 1u);
    EXPECT_EQ(BufferSizes(*MidiInputRecord(1)).size(), c.secondStarted ? 3u : 0u);
    ASSERT_TRUE(host::InjectVirtualMidiInput(1, host::ClockMicros(), {0x90, 0x3C, 0x64}));
    host::AdvanceVirtualClock(1'000);
    EXPECT_EQ(BytesIn().size(), c.secondStarted ? 3u : 0u) << "the device after the give-up is not started";
    CloseMidiPorts();
  }
}

TEST_F(OpenPortsTest, ClosingReleasesEveryDeviceTheTimerAndThePool) {
  Configure({"Keys", "Pads"}, {"Synth A", "Synth B"});
  // Measured before the first open and again after three rounds, so that a buffer lost in any
  // round shows as less free memory.
  host::MEMORYSTATUS before{};
  host::GlobalMemoryStatus(&before);
  for (int round = 0; round < 3; ++round) {
    OpenMidiPorts();
    ASSERT_EQ(OutputPortCount(), 3);
    // A SysEx in flight when the ports close.
    host::MIDIHDR* h = TakeSysExHeader(MidiOutputHandle(1));
    ASSERT_NE(h, nullptr);
    // A complete message of 2000 bytes between F0 and F7. The clock is not advanced after the
    // send, so it is still under way when the ports close, and closing must get its header back.
    std::memset(h->lpData, 0x10, 2000);
    h->lpData[0] = static_cast<char>(0xF0);
    h->lpData[1999] = static_cast<char>(0xF7);
    h->dwBytesRecorded = 2000;
    ASSERT_EQ(SendLongMessage(h), host::MMSYSERR_NOERROR);
    CloseMidiPorts();
    EXPECT_FALSE(MidiPortsOpen());
    EXPECT_FALSE(host::AnyMidiPortOpen()) << round;
    EXPECT_FALSE(MidiTimerRunning());
    EXPECT_EQ(host::TimerPeriodRequests(), 0);
    EXPECT_EQ(SysExHeaderPoolSize(), 0);
    // Port 0, the one for all ports, is left in the count when the devices are gone.
    EXPECT_EQ(OutputPortCount(), 1);
    EXPECT_EQ(MidiInputRecordCount(), 0);
    EXPECT_EQ(MidiOutputHandle(1), 0);
  }
  host::MEMORYSTATUS after{};
  host::GlobalMemoryStatus(&after);
  EXPECT_EQ(after.dwAvailVirtual, before.dwAvailVirtual) << "every input buffer freed";
  CloseMidiPorts();  // closing closed ports does nothing
  EXPECT_FALSE(host::AnyMidiPortOpen());
}

TEST_F(OpenPortsTest, TheSysExPoolServesTheOpenOutputsAndRefillsOnDone) {
  Configure({}, {"Synth A", "Synth B"});
  OpenMidiPorts();
  // Captures are numbered by device from 0, so device 1 is port 2. Anything sent while opening is
  // cleared, leaving one message to find.
  host::ClearVirtualMidiCapture(1);
  host::MIDIHDR* h = TakeSysExHeader(MidiOutputHandle(2));
  ASSERT_NE(h, nullptr);
  const std::vector<host::BYTE> bytes = {0xF0, 0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0x00, 0xF7};
  std::memcpy(h->lpData, bytes.data(), bytes.size());
  h->dwBytesRecorded = static_cast<host::DWORD>(bytes.size());
  ASSERT_EQ(SendLongMessage(h), host::MMSYSERR_NOERROR);
  // A header leaves the free pool when it is taken and comes back only when the driver reports the
  // message done, not when the send returns.
  EXPECT_EQ(FreeSysExHeaderCount(), 49);
  // On a MIDI cable nine bytes take 9 * 320 = 2880 microseconds, well within these 10 ms.
  host::AdvanceVirtualClock(10'000);
  EXPECT_EQ(FreeSysExHeaderCount(), 50) << "MOM_DONE reached the port callback";
  std::vector<host::CapturedMidi> capture = host::VirtualMidiCapture(1);
  ASSERT_EQ(capture.size(), 1u);
  EXPECT_EQ(capture[0].bytes, bytes);
}

// In real time: bytes arrive on the input thread while the user-interface
// thread stops and starts input; every start finds its buffers back and
// queues them again, and the callback never queues a buffer being freed.
TEST_F(OpenPortsTest, InputStopsAndStartsWhileBytesArrive) {
  // Switched before the ports open, so that input and timer run on real time from the start.
  host::UseRealClock();
  Configure({"Keys", "Pads"}, {});
  OpenMidiPorts();
  ASSERT_EQ(MidiInputRecordCount(), 2);
  // Shared with the sending thread, so it has to be atomic for the loop there to see the change.
  std::atomic<bool> stop{false};
  std::thread sender([&] {
    // Long enough to be in a buffer, not in a short message, when a stop comes, while the notes
    // test the short path.
    std::vector<host::BYTE> sysex(300, 0x11);
    sysex.front() = 0xF0;
    sysex.back() = 0xF7;
    while (!stop.load()) {
      for (host::UINT d = 0; d < 2; ++d) {
        host::InjectVirtualMidiInput(d, host::ClockMicros(), {0x90, 0x3C, 0x64});
        host::InjectVirtualMidiInput(d, host::ClockMicros(), sysex);
      }
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
  });
  for (int round = 0; round < 50; ++round) {
    StopMidiInput();
    // After a stop no record holds a buffer, although the sender is still running. The next start
    // must therefore supply all of them again.
    for (int i = 0; i < 2; ++i) EXPECT_TRUE(BufferSizes(*MidiInputRecord(i)).empty());
    ASSERT_TRUE(StartMidiInput(0, 0));
    std::this_thread::sleep_for(std::chrono::microseconds(300));
  }
  // The sender is ended and joined before the wait below, as the pending counts could not settle
  // while it was still adding input.
  stop = true;
  sender.join();
  // What was sent has arrived: the input thread has taken every piece (on a
  // loaded machine that can take far longer than the sending did), and the
  // last one taken has had the time to reach the port.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while ((host::PendingVirtualMidiInput(0) != 0 || host::PendingVirtualMidiInput(1) != 0) &&
         std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_EQ(host::PendingVirtualMidiInput(0) + host::PendingVirtualMidiInput(1), 0u) << "the input thread stalled";
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  StopMidiInput();
  // One more stop and start with no sender running, so that the count of three queued buffers is
  // not taken while one is being filled.
  ASSERT_TRUE(StartMidiInput(0, 0));
  for (int i = 0; i < 2; ++i) EXPECT_EQ(QueuedBuffers(*MidiInputRecord(i)), 3) << i;
  // Only that something arrived is checked; how much comes through while input is stopped and
  // started depends on timing.
  EXPECT_FALSE(BytesIn().empty());
}

}  // namespace
}  // namespace orvandel
