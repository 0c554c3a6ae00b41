// Where a lane's definition lives (the window's own bytes for the windows
// that keep one, else the sequence header's), the menu commands writing
// there, and the event definition a lane gets from it with the channel of
// the sequence's instrument.
#include "editors/hyper/lane_definition.h"

#include <gtest/gtest.h>

#include <memory>

#include "editors/common/env_object_helpers.h"
#include "platform/editor_windows.h"
#include "platform/window_types.h"
#include "song/arrange_functions.h"
#include "song/editor_hooks.h"
#include "song/environment_object.h"
#include "song/environment_objects.h"
#include "song/hyper_lane_definition.h"
#include "song/launches.h"
#include "song/list_item.h"
#include "song/list_items.h"
#include "song/sequence_header.h"
#include "song/song_header.h"
#include "tests/platform/editor_window_support.h"
#include "tests/song/event_test_support.h"

namespace orvandel::testing {
// Named, so that the unity build's batches keep each file's helpers apart.
namespace lane_definition_cases {

// Each test sets up a sequence, puts a window of a chosen type in front with Show, and then checks
// which bytes hold the lane's definition or what event comes out of them. The current window is
// state shared with the code under test: LaneEventDefinition and the menu commands take no window
// argument, so Show must come before them.
class LaneDefinitionTest : public EventSongFixture {
 protected:
  void TearDown() override {
    // The current window is cleared before its record is destroyed, so that nothing is left
    // pointing at a freed one.
    SetCurrentEditorWindow(0);
    window.reset();
    EventSongFixture::TearDown();
  }
  void Show(int32_t sequence, uint16_t type) {
    SetCurrentEditorWindow(0);
    // The assignment destroys the window of an earlier call, which is why the current window was
    // set to 0 just before.
    window = std::make_unique<TestEditorWindow>(static_cast<int16_t>(sequence), type);
    SetCurrentEditorWindow(window->address());
  }
  // An instrument object of a type with a channel byte, the sequence's.
  void PlayThrough(int32_t sequence, int type, int8_t channel) {
    Ptr32 slot = AllocEnvironmentObject(type, -1, -1, 0);
    // A failed assertion leaves only this helper; the calling test runs on.
    ASSERT_NE(slot, 0u);
    const Ptr32 object = ListSlotRef(slot).Item();
    InstrumentPartRef(object).SetChannel(channel);
    // The sequence refers to its instrument by the object's number in the environment list, not by
    // its address, hence the lookup.
    SequenceRef(GetSeqPtr(sequence)).SetInstrument(static_cast<int16_t>(FindObjectNumber(kEnvObjectList, object)));
  }
  std::unique_ptr<TestEditorWindow> window;
};

TEST_F(LaneDefinitionTest, WindowsOfTheirOwnLaneKeepTheBytesElseTheSequenceDoes) {
  const int32_t seq = NewSeqWith({});
  const Ptr32 header = GetSeqPtr(seq);
  struct Case {
    uint16_t type;
    bool own;
  };
  const Case cases[] = {{WT_MATRIX, true}, {WT_HYPER, true},      {WT_SCORE, true},
                        {WT_ARRANGE, false}, {WT_EVENT_LIST, false}, {WT_KEYBOARD, false}};
  for (const Case& c : cases) {
    Show(seq, c.type);
    const host::Addr32 bytes = LaneDefinition(header, window->address());
    ASSERT_NE(bytes, 0u) << c.type;
    EXPECT_EQ(bytes, c.own ? LaneDefinitionRef::InEditorWindow(window->address())
                           : LaneDefinitionRef::InSequenceHeader(header))
        << c.type;
    EXPECT_EQ(WindowKeepsLaneDefinition(c.type), c.own) << c.type;
  }
  EXPECT_EQ(LaneDefinition(header, 0), LaneDefinitionRef::InSequenceHeader(header)) << "no window: the sequence's";
  EXPECT_EQ(LaneDefinition(0, window->address()), 0u) << "no sequence: none";
  // The bytes lie inside the header and inside the record.
  EXPECT_LT(LaneDefinitionRef::InSequenceHeader(header) + 2, header + static_cast<uint32_t>(SequenceRef(header).Sevstart()));
  // The 2 spans the channel byte and the kind, so the sum is the address just past them and may
  // equal the record's end.
  EXPECT_LE(LaneDefinitionRef::InEditorWindow(window->address()) + 2, window->address() + kEditorWindowSize);
}

TEST_F(LaneDefinitionTest, TheHeadersBytesAreNoneOfItsOtherFields) {
  const int32_t seq = NewSeqWith({});
  const Ptr32 header = GetSeqPtr(seq);
  const SequenceRef s(header);
  // The other fields are read before the lane is written, so that a lane byte overlapping one of
  // them shows up as a changed value.
  const uint16_t flags = s.Flags();
  const int32_t length = s.Length();
  const int16_t instrument = s.Instrument();
  const uint8_t hyper = s.InPlaceHyper();
  LaneDefinitionRef lane(LaneDefinitionRef::InSequenceHeader(header));
  lane.SetChannelByte(0x1F);
  // A kind above 127 shows that the whole byte is kept.
  lane.SetKind(133);
  EXPECT_EQ(s.Flags(), flags);
  EXPECT_EQ(s.Length(), length);
  EXPECT_EQ(s.Instrument(), instrument);
  EXPECT_EQ(s.InPlaceHyper(), hyper);
  // The header has a channel byte of its own, apart from the lane's; it stays 0 while the lane's
  // reads 0x1F.
  EXPECT_EQ(s.ChannelByte(), 0);
  EXPECT_EQ(lane.ChannelByte(), 0x1F);
  EXPECT_EQ(lane.Kind(), 133);
}

TEST_F(LaneDefinitionTest, MenuCommandsWriteTheSequencesBytesInTheArrange) {
  const int32_t folder = NewFolder(2);
  const int32_t seq = NewSeqWith({{0x001000B3u, 0x0740}});
  Ptr32 launch = CreateSeqOnTrack(folder, SongHeaderRef(song).StartOffset(), seq, 1, false);
  ASSERT_NE(launch, 0u);
  // The window shows the folder, and the commands name no sequence, so the selected Launch is what
  // leads them to this one.
  SetCellSelected(launch, true);
  Show(folder, WT_ARRANGE);
  SetHyperDrawKind(10);
  SetHyperDrawChannel(5);
  const LaneDefinitionRef lane(LaneDefinitionRef::InSequenceHeader(GetSeqPtr(seq)));
  EXPECT_EQ(lane.Kind(), 10);
  // Channel 5 is stored with bit 0x10 set, which marks it as fixed: 0x15 gives status 0xB0 | 5 =
  // 0xB5. The sequence's own event has channel 3 and controller 7, so neither result can stem from
  // it.
  EXPECT_EQ(lane.ChannelByte(), 0x15);
  const LaneEvent event = LaneEventDefinition(seq);
  EXPECT_EQ(event.status, 0xB5);
  EXPECT_EQ(event.number, 10);
  EXPECT_TRUE(event.fixedChannel);
}

TEST_F(LaneDefinitionTest, AMatrixWindowsLaneIsItsOwn) {
  const int32_t seq = NewSeqWith({});
  Show(seq, WT_MATRIX);
  // The two places get different kinds, so the status tells which one was read: 0xE0 for the
  // window's pitch bend, 0xB0 for the header's controller 7.
  LaneDefinitionRef(LaneDefinitionRef::InEditorWindow(window->address())).SetKind(kLanePitchBend);
  LaneDefinitionRef(LaneDefinitionRef::InSequenceHeader(GetSeqPtr(seq))).SetKind(7);
  EXPECT_EQ(LaneEventDefinition(seq).status & 0xF0, 0xE0) << "the window's lane";
  SetCurrentEditorWindow(0);
  EXPECT_EQ(LaneEventDefinition(seq).status & 0xF0, 0xB0) << "without the window: the sequence's";
  EXPECT_EQ(LaneEventDefinition(seq).number, 7);
}

TEST_F(LaneDefinitionTest, TheInstrumentsChannelWhenTheLaneGivesNone) {
  struct Case {
    int type;
    int8_t channel;
    uint8_t expected;
  };
  const Case cases[] = {
      {kObjectTypeInstrument, 4, 4},
      {kObjectTypeMapped, 9, 9},
      {kObjectTypePatchList, 2, 2},
      {kObjectTypeInstrument, -1, 15},  // bit 7 set: only the low four bits count
  };
  for (const Case& c : cases) {
    // A new sequence each round keeps the instrument and lane of the round before out of the
    // result.
    const int32_t seq = NewSeqWith({});
    PlayThrough(seq, c.type, c.channel);
    EXPECT_EQ(SequenceInstrumentChannel(seq), c.expected) << c.type << " " << int{c.channel};
    // Only the kind is set. The channel byte stays as the new sequence has it, so the status takes
    // the instrument's channel: 0xB0 | 4 = 0xB4 in the first case.
    LaneDefinitionRef(LaneDefinitionRef::InSequenceHeader(GetSeqPtr(seq))).SetKind(1);
    const LaneEvent lane = LaneEventDefinition(seq);
    EXPECT_EQ(lane.status, 0xB0 | c.expected);
    EXPECT_FALSE(lane.fixedChannel);
    EXPECT_TRUE(lane.channel & kLaneAnyChannel) << "any channel matches";
    EXPECT_LT(lane.colourIndex, kLaneColourEntries);
  }
  // An object of another type plays on channel 1.
  const int32_t other = NewSeqWith({});
  // The object is given channel 7, yet the answer is 0, as channels count from 0 here. Sequence
  // numbers that name no sequence, negative or too large, get the same 0.
  PlayThrough(other, 3, 7);
  EXPECT_EQ(SequenceInstrumentChannel(other), 0);
  EXPECT_EQ(SequenceInstrumentChannel(-1), 0);
  EXPECT_EQ(SequenceInstrumentChannel(999999), 0);
}

TEST_F(LaneDefinitionTest, TheRegisteredHookAnswersTheSameBytes) {
  const int32_t seq = NewSeqWith({});
  Show(seq, WT_EVENT_LIST);
  const Ptr32 header = GetSeqPtr(seq);
  // An event list keeps no lane of its own, so the call through the table must give the header's
  // bytes even though a window is passed.
  EXPECT_EQ(EditorHooksTable().laneDefinition(header, window->address()), LaneDefinitionRef::InSequenceHeader(header));
}

}  // namespace lane_definition_cases
}  // namespace orvandel::testing
