// The check of MIDI events other programs send to our input ports.
#include "host/mm/midi_event_check.h"

#include <gtest/gtest.h>

#include <vector>

namespace host {
namespace {

// One call to the check: the bytes handed in, whether they must be taken, and whether a SysEx must
// still be open afterwards.
struct Step {
  std::vector<BYTE> event;
  bool taken;
  bool inSysExAfter;
};

// Steps build on each other: a piece such as 02 03 is taken after F0 7D 01 but would be refused as
// a first step.
struct Sequence {
  const char* name;
  std::vector<Step> steps;
};

TEST(MidiEventCheckTest, EventsAreTakenOnlyWhenWellFormed) {
  const Sequence sequences[] = {
      {"whole messages",
       {{{0x90, 0x3C, 0x64}, true, false},
        {{0xC5, 0x10}, true, false},
        {{0xF8}, true, false},
        {{0xF2, 0x01, 0x02}, true, false},
        {{0xF6}, true, false}}},
      {"wrong sizes and stray bytes",
       {{{0x90, 0x3C}, false, false},
        {{0x90, 0x3C, 0x64, 0x01}, false, false},
        {{0xC0, 0x05, 0x06}, false, false},
        {{0x40}, false, false},
        {{0xF7}, false, false},
        {{0x90, 0x80, 0x10}, false, false},
        {{}, false, false}}},
      {"a whole SysEx, real-time bytes inside it",
       {{{0xF0, 0x7D, 0x01, 0xF7}, true, false}, {{0xF0, 0x7D, 0xF8, 0x01, 0xF7}, true, false}}},
      {"a SysEx in pieces",
       {{{0xF0, 0x7D, 0x01}, true, true},
        {{0x02, 0x03}, true, true},
        {{0x04, 0xF7}, true, false},
        {{0x05, 0xF7}, false, false}}},
      {"a status inside a SysEx piece drops it and leaves none open",
       {{{0xF0, 0x7D}, true, true}, {{0x01, 0x90, 0x02}, false, false}, {{0x03, 0xF7}, false, false}}},
      {"a message ends an open SysEx; a real-time one does not",
       {{{0xF0, 0x7D}, true, true},
        {{0xFE}, true, true},
        {{0x01}, true, true},
        {{0x80, 0x3C, 0x00}, true, false},
        {{0x01, 0xF7}, false, false}}},
      {"0xF0 not first, 0xF7 not last",
       {{{0xF0, 0x01, 0xF0, 0xF7}, false, false}, {{0xF0, 0x01, 0xF7, 0x02}, false, false}}},
  };
  for (const Sequence& s : sequences) {
    // A new check for each sequence, so a SysEx left open by one cannot make stray data bytes
    // acceptable in the next.
    MidiEventCheck check;
    for (size_t i = 0; i < s.steps.size(); ++i) {
      SCOPED_TRACE(std::string(s.name) + ", step " + std::to_string(i));
      const Step& step = s.steps[i];
      EXPECT_EQ(check.Take(step.event.data(), step.event.size()), step.taken);
      EXPECT_EQ(check.InSysEx(), step.inSysExAfter);
    }
  }
}

// The bound is inclusive: a SysEx of exactly kMaxMidiInputEvent bytes is taken.
TEST(MidiEventCheckTest, EventsLongerThanTheBoundAreDropped) {
  std::vector<BYTE> sysex(kMaxMidiInputEvent, 0x11);
  sysex.front() = 0xF0;
  sysex.back() = 0xF7;
  MidiEventCheck check;
  EXPECT_TRUE(check.Take(sysex.data(), sysex.size()));
  // The old F7 becomes a data byte and a new one goes at the end, so the event stays well formed
  // and its length, one over the bound, is the reason for the refusal.
  sysex.back() = 0x11;
  sysex.push_back(0xF7);
  EXPECT_FALSE(check.Take(sysex.data(), sysex.size()));
  // A null pointer with a size of 3 must be refused, not read.
  EXPECT_FALSE(check.Take(nullptr, 3));
}

}  // namespace
}  // namespace host
