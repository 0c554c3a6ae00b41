/*
 * Drives the system MIDI input and output devices directly, with raw bytes handed to the input
 * device where a MIDI server's callback would supply them. A recording sink shows which messages
 * pass the device's checks, while a drop counter shows what was refused. The tests also cover the
 * open and closed states and the capability records.
 */
#include "host/mm/system_midi_devices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "host/mm/midi_faults.h"

namespace host {
namespace {

class Recorder final : public MidiInputSink {
 public:
  // The bytes are copied during the call because the vector they come from is gone once Deliver
  // returns.
  void Receive(const BYTE* bytes, size_t count, int64_t micros) override {
    received.emplace_back(bytes, bytes + count);
    times.push_back(micros);
  }
  std::vector<std::vector<BYTE>> received;
  std::vector<int64_t> times;
};

void Deliver(SystemInputDevice& device, std::vector<BYTE> bytes, int64_t micros = 0) {
  device.Deliver(bytes.data(), bytes.size(), micros);
}

TEST(SystemMidiDevicesTest, InputDeliversCheckedMessagesOnlyWhileOpen) {
  SystemInputDevice device;
  Recorder sink;
  Deliver(device, {0x90, 0x3C, 0x64});
  EXPECT_TRUE(sink.received.empty()) << "closed: nothing goes anywhere";

  ASSERT_EQ(device.Open(&sink, false), MMSYSERR_NOERROR);
  EXPECT_EQ(device.Open(&sink, false), MMSYSERR_ALLOCATED);
  // Only the increase from here on is checked, so drops counted earlier do not matter.
  const uint64_t dropped = DroppedMidiInputEvents();
  Deliver(device, {0x90, 0x3C, 0x64}, 1500);
  Deliver(device, {0x90, 0x3C});  // cut short: refused and counted
  ASSERT_EQ(sink.received.size(), 1u);
  EXPECT_EQ(sink.received[0], (std::vector<BYTE>{0x90, 0x3C, 0x64}));
  EXPECT_EQ(sink.times[0], 1500);
  EXPECT_EQ(DroppedMidiInputEvents() - dropped, 1u);

  // Each round closes the device, delivers to it while closed and opens it again for the next
  // round; the sink must stay at its one message.
  for (bool onInputThread : {false, true}) {
    device.Close(onInputThread);
    Deliver(device, {0x80, 0x3C, 0x00});
    EXPECT_EQ(sink.received.size(), 1u) << "closed from the input thread: " << onInputThread;
    ASSERT_EQ(device.Open(&sink, false), MMSYSERR_NOERROR);
  }
}

// A SysEx left open when the device closed does not let a later piece of
// another one through as its continuation.
TEST(SystemMidiDevicesTest, ReopeningForgetsASysExLeftOpen) {
  SystemInputDevice device;
  Recorder sink;
  ASSERT_EQ(device.Open(&sink, false), MMSYSERR_NOERROR);
  // There is no closing 0xF7, yet this first piece is passed on at once and counted.
  Deliver(device, {0xF0, 0x43, 0x10});
  ASSERT_EQ(sink.received.size(), 1u);
  device.Close(false);
  ASSERT_EQ(device.Open(&sink, false), MMSYSERR_NOERROR);
  Deliver(device, {0x01, 0x02, 0xF7});
  EXPECT_EQ(sink.received.size(), 1u);
  Deliver(device, {0xF0, 0x01, 0xF7});
  EXPECT_EQ(sink.received.size(), 2u);
}

TEST(SystemMidiDevicesTest, OpeningAfterTheServerWentAnswersNoDevice) {
  SystemInputDevice in;
  SystemOutputDevice out;
  Recorder sink;
  EXPECT_EQ(in.Open(&sink, true), MIDIERR_NODEVICE);
  EXPECT_EQ(out.Open(true), MIDIERR_NODEVICE);
  // The refused open must leave the device closed, or the next one would answer
  // MMSYSERR_ALLOCATED.
  EXPECT_FALSE(out.open.load());
  ASSERT_EQ(out.Open(false), MMSYSERR_NOERROR);
  EXPECT_EQ(out.Open(false), MMSYSERR_ALLOCATED);
  out.Close();
  EXPECT_EQ(out.Open(false), MMSYSERR_NOERROR);
}

TEST(SystemMidiDevicesTest, CapabilitiesCarryTheNameCutToTheField) {
  // Longer than the field by ten, so only MAXPNAMELEN - 1 characters may remain, followed by the
  // ending zero.
  const std::string longName(MAXPNAMELEN + 10, 'x');
  for (const std::string& name : {std::string("orvandel out 1"), longName}) {
    MIDIOUTCAPS out;
    // Filled with other characters beforehand, so that a missing ending zero would show in the
    // text read back.
    std::fill(std::begin(out.szPname), std::end(out.szPname), 'z');
    out.wVoices = 7;
    FillSystemOutputCaps(name, &out);
    const std::string shown(out.szPname);
    EXPECT_EQ(shown, name.substr(0, MAXPNAMELEN - 1));
    EXPECT_EQ(out.wTechnology, MOD_MIDIPORT);
    EXPECT_EQ(out.wChannelMask, 0xFFFF);
    EXPECT_EQ(out.wMid, MM_UNMAPPED);
    EXPECT_EQ(out.wVoices, 0);
    MIDIINCAPS in;
    std::fill(std::begin(in.szPname), std::end(in.szPname), 'z');
    in.dwSupport = 9;
    FillSystemInputCaps(name, &in);
    EXPECT_EQ(std::string(in.szPname), shown);
    EXPECT_EQ(in.dwSupport, 0u);
  }
}

}  // namespace
}  // namespace host
