// Object creation value for value: fixed numbers, cables, replacement in
// place, the creation alerts and the record initialisers.
#include <gtest/gtest.h>

#include <string>

#include "host/mem/bytes.h"
#include "song/environment_object.h"
#include "song/environment_objects.h"
#include "song/event_cells.h"
#include "song/list_item.h"
#include "song/list_items.h"
#include "song/sequences.h"
#include "tests/song/song_fixture.h"

namespace orvandel {
namespace {

// Creates environment objects in a song and compares the outcome with fixed numbers, sizes and
// field values. A test calls the allocator, mostly through Create, gets back a slot of the song's
// object table, then reads the object through the view that fits its type. Refusals and fallbacks
// show up as alert texts. Objects made by one step stay in the song for the next, so the order of
// calls within a test decides which numbers are still free.
class ObjectCreationTest : public testing::SongFixture {
 protected:
  // The selected key is set without naming a song or an object. A key left selected would narrow
  // the mask inits of a later test to that one row; -1 selects none.
  void TearDown() override {
    SetSelectedMappedKey(-1);
    SongFixture::TearDown();
  }
  // An object's number is the byte distance of its slot from the start of the list. Slots are 4
  // bytes apart, so numbers are multiples of 4: number 64 is the seventeenth slot.
  int32_t NumberOf(Ptr32 slot) { return static_cast<int32_t>(slot - ListStart(song, kEnvObjectList)); }
  // A cable of -1 names no target, a wanted number of -1 leaves the choice to the allocator, and
  // size 0 leaves the size to the type. The check is an EXPECT because ASSERT cannot stand in a
  // function that returns a value, so after a failure the test goes on with slot 0.
  Ptr32 Create(int type, int cable, int wanted, int size = 0) {
    Ptr32 slot = AllocEnvironmentObject(type, cable, wanted, size);
    EXPECT_NE(slot, 0u);
    return slot;
  }
  std::string RowName(Ptr32 object, int key) {
    return std::string(reinterpret_cast<const char*>(MappedPartRef(object).Row(static_cast<uint32_t>(key)).NameField()));
  }
};

TEST_F(ObjectCreationTest, ANewInstrumentValueForValue) {
  Ptr32 slot = Create(0, -1, -1);
  EXPECT_EQ(NumberOf(slot), 64) << "the first free number from 64";
  Ptr32 o = GetEnvObject(64);
  EnvObjectRef common(o);
  InstrumentPartRef part(o);
  // Without a cable nothing follows the fixed part, so both sizes are 132.
  EXPECT_EQ(common.Size(), 132);
  EXPECT_EQ(common.FixedSize(), 132);
  EXPECT_EQ(common.Type(), 0);
  EXPECT_EQ(common.Word18(), -1);
  EXPECT_EQ(common.Layer(), 5);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(common.NameField())), " (Instrument) ");
  const uint8_t params[6] = {0, 0, 0x06, 0x86, 0, 0};
  for (uint32_t k = 0; k < 6; ++k) EXPECT_EQ(part.Parameter(k), params[k]) << k;
  EXPECT_EQ(part.Channel(), 0);
  EXPECT_EQ(part.Port(), 0);
  EXPECT_EQ(part.KeyLow(), 0);
  EXPECT_EQ(part.KeyHigh(), 127);
  EXPECT_EQ(part.Volume(), 228);
  EXPECT_EQ(part.Pan(), 192);
  EXPECT_EQ(part.Program(), 0x8000);
  EXPECT_EQ(part.VelocityLow(), 0);
  EXPECT_EQ(part.VelocityHigh(), 127);
  const uint16_t rows[7] = {100 << 8, 64 << 8, 0, 0, 64 << 8, 0, 0};
  for (uint32_t i = 0; i < 7; ++i) EXPECT_EQ(part.ControllerRow(i), rows[i]) << i;
  EXPECT_EQ(part.ChangeFlags(), 0u);
}

TEST_F(ObjectCreationTest, TheMidiClickTakesObject12WithItsThreeClicks) {
  Ptr32 slot = Create(9, -1, -1);
  EXPECT_EQ(NumberOf(slot), 12);
  ClickPartRef click(GetEnvObject(12));
  struct Case {
    uint32_t word;
    uint8_t velocity, key;
    int32_t length;
  };
  // The third word differs from the others in its top bit, which is what SwitchedOff reads. The
  // lengths are stored as cells and have to go through NoteLengthOfCell before they can be
  // compared.
  const Case cases[] = {{0x99, 112, 37, 122880}, {0x99, 88, 37, 61440}, {0x80000099u, 52, 37, 20480}};
  for (uint32_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(click.Click(i).Word(), cases[i].word);
    EXPECT_EQ(click.Click(i).Velocity(), cases[i].velocity);
    EXPECT_EQ(click.Click(i).Key(), cases[i].key);
    EXPECT_EQ(NoteLengthOfCell(click.Click(i).LengthCell()), cases[i].length);
  }
  EXPECT_TRUE(click.Click(2).SwitchedOff());
  EXPECT_FALSE(click.Click(0).SwitchedOff());
}

TEST_F(ObjectCreationTest, CreatingTheClickAgainReplacesObject12InPlace) {
  Create(9, -1, -1);
  EnvObjectRef first(GetEnvObject(12));
  first.SetX(200);
  first.SetY(150);
  // Velocity 1 marks the old click. Finding 112 again after the second creation shows that the
  // contents were made anew, while X and Y were carried over.
  ClickPartRef(GetEnvObject(12)).Click(0).SetVelocity(1);
  Ptr32 slot = Create(9, -1, -1);
  EXPECT_EQ(NumberOf(slot), 12);
  EnvObjectRef again(GetEnvObject(12));
  EXPECT_EQ(again.X(), 200) << "the place in the environment is kept";
  EXPECT_EQ(again.Y(), 150);
  EXPECT_EQ(again.Width(), 25);
  EXPECT_EQ(ClickPartRef(GetEnvObject(12)).Click(0).Velocity(), 112) << "a fresh click";
}

// An unknown type raises one alert but still yields an object, a plain type 0 of 132 bytes. The
// three objects pile up under different numbers, so each is reached through its returned slot and
// not through a fixed number.
TEST_F(ObjectCreationTest, UnknownTypesAreRefusedAndType0CreatedInstead) {
  for (int type : {26, -1, 200}) {
    SCOPED_TRACE(type);
    alerts().clear();
    Ptr32 slot = Create(type, -1, -1);
    EXPECT_EQ(alerts(), std::vector<std::string>{"[3][Unknown Instrument Type][ABORT]"});
    EXPECT_EQ(EnvObjectRef(ListSlotRef(slot).Item()).Type(), 0);
    EXPECT_EQ(EnvObjectRef(ListSlotRef(slot).Item()).Size(), 132);
  }
}

// A cable adds a 4-byte entry behind the fixed part: the target's number in 16 bits, then 16 zero
// bits. For type 0 cabled to 64 the size is 132 + 4 = 136, with 64 at offset 132 and 0 at offset
// 134.
TEST_F(ObjectCreationTest, CablesGoOnlyToExistingObjects) {
  Create(0, -1, 64);
  struct Case {
    int type, cable;
    uint16_t size;
    bool cabled;
  };
  const Case cases[] = {
      {0, 68, 132, false},  // a cable to a missing object: none
      {0, 64, 136, true},
      {0, -1, 132, false},
      {14, 64, 74, false},  // a type without a default cable
      {10, 64, 80, true},
  };
  // Counting from 100 in steps of 4 keeps the numbers valid and clear of the target 64. Number 68
  // also stays empty, as the first case needs.
  int32_t number = 100;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.type << " -> " << c.cable);
    Create(c.type, c.cable, number);
    EnvObjectRef o(GetEnvObject(number));
    EXPECT_EQ(o.Size(), c.size);
    EXPECT_EQ(o.FixedSize(), ObjectType(c.type).size);
    if (c.cabled) {
      EXPECT_EQ(host::Load16(o.Address(), static_cast<uint32_t>(o.FixedSize())), static_cast<uint32_t>(c.cable));
      EXPECT_EQ(host::Load16(o.Address(), static_cast<uint32_t>(o.FixedSize()) + 2), 0u);
    }
    number += 4;
  }
}

TEST_F(ObjectCreationTest, FixedNumbers) {
  struct Case {
    int type, wanted;
    int32_t number;
  };
  // The cases share one song and build on each other. Type 14 must come before type 13, because
  // the cable checked at the end needs object 20 to exist already.
  const Case cases[] = {
      {1, -1, 4},    // the first port object when slot 4 is free
      {1, 80, 80},   // slot 4 is in use now: the wanted number
      {14, -1, 20},
      {13, -1, 24},
      {16, -1, 28},
      {16, -1, 64},  // 28 is in use: the first free number
      {21, -1, 32},
      {9, 88, 88},   // a wanted number is kept
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.type << " wanted " << c.wanted);
    EXPECT_EQ(NumberOf(Create(c.type, -1, c.wanted)), c.number);
    EXPECT_EQ(EnvObjectRef(GetEnvObject(c.number)).Type(), c.type);
  }
  // The physical input was cabled to the sequencer input.
  EnvObjectRef physical(GetEnvObject(24));
  // The fixed part is 82 bytes and the cable entry takes 4 more, so the target's number sits at
  // offset 82.
  EXPECT_EQ(physical.Size(), 86);
  EXPECT_EQ(host::Load16(physical.Address(), 82), 20u);
}

TEST_F(ObjectCreationTest, ANumberThatCannotBeAnObjectIsRefused) {
  const std::string refused = "[1][Couldn't create|desired Object Number][Exit]";
  struct Case {
    int wanted;
    std::vector<std::string> alerts;
  };
  // The second number is a multiple of 4, so it gets past the first obstacle and fails when the
  // table should grow. That is why two alerts come, in this order.
  const Case cases[] = {
      {6, {refused}},  // not a multiple of 4
      // Beyond what the table can grow to: the table's own alert first.
      {0x7FFFFFF0, {"[1][Running out of sequences][CANCEL]", refused}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wanted);
    alerts().clear();
    // The allocator is called directly because Create would report the expected slot 0 as a
    // failure.
    EXPECT_EQ(AllocEnvironmentObject(0, -1, c.wanted, 0), 0u);
    EXPECT_EQ(alerts(), c.alerts);
  }
}

TEST_F(ObjectCreationTest, SlotStates) {
  Create(0, -1, 64);
  // State 0 is a slot with an object, 2 an empty slot inside the table, and 3 a number that names
  // no slot: too high, not a multiple of 4, or negative.
  EXPECT_EQ(GetObjectSlotState(64), 0);
  EXPECT_EQ(GetObjectSlotState(60), 2);
  EXPECT_EQ(GetObjectSlotState(4000), 3);
  EXPECT_EQ(GetObjectSlotState(65), 3);
  EXPECT_EQ(GetObjectSlotState(-4), 3);
  Ptr32 end = 0;
  EXPECT_EQ(GetObjectTable(&end), ListStart(song, kEnvObjectList));
  // Object 64 needs its 4-byte slot inside the table, so the end is at least 64 + 4 = 68 bytes on.
  // The end pointer may be null when the caller wants just the start.
  EXPECT_GE(end - GetObjectTable(nullptr), 68u);
  EXPECT_EQ(GetSongSettingsBlock(0), 0u) << "no settings item";
  EXPECT_EQ(NoObjectHook(), 0);
}

TEST_F(ObjectCreationTest, AMappedInstrumentIsNamedAndKeyedOnCreation) {
  Create(5, -1, 64, 4240);
  Ptr32 o = GetEnvObject(64);
  EXPECT_EQ(EnvObjectRef(o).Size(), 4240);
  InstrumentPartRef part(o);
  EXPECT_EQ(part.Volume(), 255);
  EXPECT_EQ(part.Pan(), 192);
  EXPECT_EQ(part.Program(), 0x8000);
  MappedPartRef mapped(o);
  EXPECT_EQ(mapped.MixerValue(0), 100 << 8);
  EXPECT_EQ(mapped.MixerValue(1), 64 << 8);
  EXPECT_EQ(mapped.MixerValue(2), 64 << 8);
  for (int key = 0; key < 128; ++key) {
    KeyRowRef row = mapped.Row(static_cast<uint32_t>(key));
    ASSERT_EQ(row.OutputKey(), key);
    ASSERT_EQ(row.Byte2(), 255);
    ASSERT_EQ(row.Byte8(), 255);
  }
  struct Case {
    int key;
    std::string name;
  };
  // The cases probe both edges of the drum names: 27 and 87 have one, 26 and 88 get a note name.
  // The octave is key / 12 - 2, so key 88 gives 7 - 2 = 5 with remainder 4, which is E5. Names are
  // padded with blanks to ten characters.
  const Case cases[] = {{36, "KICK 1    "}, {27, "HIGH Q    "}, {87, "O SURDO   "}, {26, " D0       "},
                        {0, " C-2      "}, {13, "C#-1      "}, {88, " E5       "}, {127, " G8       "}};
  for (const Case& c : cases) EXPECT_EQ(RowName(o, c.key), c.name) << c.key;
}

TEST_F(ObjectCreationTest, MaskInitsChangeRowsInUseOnlyAndTheSelectedKeyAlone) {
  Create(5, -1, 64, 4240);
  Ptr32 o = GetEnvObject(64);
  MappedPartRef mapped(o);
  // Row flag 0x02 marks a row as in use, without which a mask init passes it by. The output key 99
  // is a wrong value that an init has to put right.
  for (int key : {40, 41}) {
    mapped.Row(static_cast<uint32_t>(key)).SetRowFlags(0x02);
    mapped.Row(static_cast<uint32_t>(key)).SetOutputKey(99);
  }
  mapped.Row(50).SetOutputKey(99);  // not in use
  // The second argument is a bit number, not the mask itself: 2 stands for 1 << 2 = 0x04, and -1
  // asks for the full init.
  InitMappedInstrument(o, 2);       // mask 0x04: the output keys
  EXPECT_EQ(mapped.Row(40).OutputKey(), 40);
  EXPECT_EQ(mapped.Row(41).OutputKey(), 41);
  EXPECT_EQ(mapped.Row(50).OutputKey(), 99) << "rows not in use change only on a full init";

  mapped.Row(40).SetOutputKey(99);
  mapped.Row(41).SetOutputKey(99);
  SetSelectedMappedKey(41);
  InitMappedInstrument(o, 2);
  EXPECT_EQ(mapped.Row(40).OutputKey(), 99);
  EXPECT_EQ(mapped.Row(41).OutputKey(), 41) << "only the selected key";
  // Row 40 is checked next, and with key 41 still selected the inits below would not reach it.
  SetSelectedMappedKey(-1);

  // Mask 0x01 gives note names even to drum keys; 0x02 the drum names back.
  InitMappedInstrument(o, 0);
  EXPECT_EQ(RowName(o, 40), " E1       ");
  InitMappedInstrument(o, 1);
  EXPECT_EQ(RowName(o, 40), "SD 2      ");
  // A full init resets every row.
  InitMappedInstrument(o, -1);
  EXPECT_EQ(mapped.Row(50).OutputKey(), 50);
}

TEST_F(ObjectCreationTest, AMappedInstrumentIsNeverSmallerThanItsKeyRows) {
  Create(5, -1, 64, 100);
  EXPECT_EQ(EnvObjectRef(GetEnvObject(64)).Size(), kMappedInstrumentMinSize);
  // Row 127 starts at 82 + 32 * 127 = 4146, far beyond the 100 bytes asked for, so its key can be
  // right only if the record was enlarged before the rows were filled.
  EXPECT_EQ(MappedPartRef(GetEnvObject(64)).Row(127).OutputKey(), 127);
}

}  // namespace
}  // namespace orvandel
