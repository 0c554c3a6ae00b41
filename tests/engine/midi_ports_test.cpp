// Device enable keys, interface detection and the timer chain, with a fresh
// home folder and virtual time.
#include "engine/midi_ports.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/engine_tick.h"
#include "engine/midi_timer.h"
#include "host/kernel/clock.h"
#include "host/kernel/profile.h"
#include "host/mm/mm_timer.h"
#include "tests/host/mm_test_support.h"

namespace orvandel {
namespace {

class MidiPortsTest : public host::mm_testing::MmTest {
 protected:
  void TearDown() override {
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
  const Case cases[] = {
      {"Port 1 (A/B)", "Port_1__A_B"}, {"MIDI Out 1", "MIDI_Out_1"}, {"(((", "_"}, {"", "_"},
      {"Synth-2...", "Synth_2"},       {"x", "x"},
  };
  for (const Case& c : cases) {
    char out[128];
    SanitisePortName(c.name, out, sizeof(out));
    EXPECT_EQ(std::string(out), c.key) << c.name;
  }
  std::string longName(150, 'a');
  char out[128];
  SanitisePortName(longName.c_str(), out, sizeof(out));
  EXPECT_EQ(std::string(out), std::string(99, 'a')) << "at most 99 characters";
}

TEST_F(MidiPortsTest, AMissingKeyIsWrittenAsOneAndZeroDisables) {
  EXPECT_EQ(Profile("MidiOut_Port_1__A_B"), "<none>");
  EXPECT_EQ(PortEnabled("MidiOut_%s", "Port 1 (A/B)"), 1u);
  EXPECT_EQ(Profile("MidiOut_Port_1__A_B"), "1");
  host::WriteProfileStringA(kPortSection, "MidiIn_Keys", "0");
  EXPECT_EQ(PortEnabled("MidiIn_%s", "Keys"), 0u);
  EXPECT_EQ(Profile("MidiIn_Keys"), "0") << "an existing key is not rewritten";
  host::WriteProfileStringA(kPortSection, "MidiIn_Pads", "12000");
  EXPECT_EQ(PortEnabled("MidiIn_%s", "Pads"), 1u) << "9999 or more counts as missing";
  EXPECT_EQ(Profile("MidiIn_Pads"), "1");
  host::WriteProfileStringA(kPortSection, "MidiIn_Drums", "7");
  EXPECT_EQ(PortEnabled("MidiIn_%s", "Drums"), 7u);
}

TEST_F(MidiPortsTest, InterfaceFlags) {
  struct Case {
    host::WORD manufacturer, product;
    const char* name;
    uint32_t flags;
  };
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
  uint32_t before = EngineTickCount();
  StartMidiTimer();
  EXPECT_TRUE(MidiTimerRunning());
  EXPECT_EQ(host::TimerPeriodRequests(MidiTimerResolution()), 1);
  host::AdvanceVirtualClock(100'000);
  // The first event after 1 ms, then one every 7 ms: at 1, 8, ..., 99 ms.
  EXPECT_EQ(EngineTickCount() - before, 15u);
  StartMidiTimer();  // a second start replaces the chain
  before = EngineTickCount();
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
    host::AdvanceVirtualClock(3'000);
    StopMidiTimer();
    EXPECT_EQ(host::TimerPeriodRequests(), 0) << i;
  }
  StopMidiTimer();
  EXPECT_EQ(host::TimerPeriodRequests(), 0) << "a stop without a start ends no period";
  EXPECT_FALSE(MidiTimerRunning());
}

}  // namespace
}  // namespace orvandel
