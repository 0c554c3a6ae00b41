// The port mixer record's view pinned to the record's byte layout: every
// named field at its place, the fields the panel binds on the same bytes as
// the named accessors, and the master fields by name.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/mixer_record.h"
#include "host/mem/address_space.h"
#include "tests/song/record_layout_support.h"

namespace orvandel {
namespace {

using testing::ExpectFieldLayout;
using testing::FieldCase;

// The high bit is set, so a byte read as signed would come back as -61 instead of 195 and fail.
// The channel rows write the literal 0xC3 and drop the value handed to them, so this constant and
// those literals have to change together.
constexpr int64_t kMixerU8 = 0xC3;

// A channel field of a fixed channel as a layout row.
#define MIXER_CHANNEL_FIELD(name, offset, setter, getter)                                                  \
  FieldCase {                                                                                              \
    name, offset, 1, kMixerU8,                                                                             \
        [](host::Addr32 a, int64_t v) { MidiMixerRecordRef(a).setter; (void)v; },                          \
        [](host::Addr32 a) -> int64_t { return MidiMixerRecordRef(a).getter; }                             \
  }

// The channel rows pin where each table starts and how far apart its channels lie. The rows follow
// the volumes in the order D, A, B, C, sixteen bytes each from 18, so row A 3 is 18 + 16 + 3 = 37.
// Bank bytes are two apart: bank 9 is 143 + 2 * 9 = 161. The row controllers have another order,
// C, B, A, D from 122 to 125.
TEST(MidiMixerRecordViewTest, NamedFieldsSitAtTheirOffsets) {
  // The size word takes 0xB2C3, two unlike bytes, so a one-byte access or swapped bytes would
  // show.
  ExpectFieldLayout(
      {
          LAYOUT_FIELD(MidiMixerRecordRef, Size, 0, 2, 0xB2C3),
          LAYOUT_FIELD(MidiMixerRecordRef, Mode, 114, 1, kMixerU8),
          LAYOUT_FIELD(MidiMixerRecordRef, Reverb, 116, 1, kMixerU8),
          LAYOUT_FIELD(MidiMixerRecordRef, ReverbTime, 117, 1, kMixerU8),
          LAYOUT_FIELD(MidiMixerRecordRef, Chorus, 118, 1, kMixerU8),
          LAYOUT_FIELD(MidiMixerRecordRef, WaveStrip, 120, 1, kMixerU8),
          LAYOUT_FIELD(MidiMixerRecordRef, Byte121, 121, 1, kMixerU8),
          LAYOUT_FIELD(MidiMixerRecordRef, Byte127, 127, 1, kMixerU8),
          LAYOUT_FIELD(MidiMixerRecordRef, Variation, 190, 1, kMixerU8),
          MIXER_CHANNEL_FIELD("volume 0", 2, SetVolume(0, 0xC3), Volume(0)),
          MIXER_CHANNEL_FIELD("volume 15", 17, SetVolume(15, 0xC3), Volume(15)),
          MIXER_CHANNEL_FIELD("row D 0", 18, SetRow(MixerRow::D, 0, 0xC3), Row(MixerRow::D, 0)),
          MIXER_CHANNEL_FIELD("row A 3", 37, SetRow(MixerRow::A, 3, 0xC3), Row(MixerRow::A, 3)),
          MIXER_CHANNEL_FIELD("row B 15", 65, SetRow(MixerRow::B, 15, 0xC3), Row(MixerRow::B, 15)),
          MIXER_CHANNEL_FIELD("row C 1", 67, SetRow(MixerRow::C, 1, 0xC3), Row(MixerRow::C, 1)),
          MIXER_CHANNEL_FIELD("program 5", 87, SetProgram(5, 0xC3), Program(5)),
          MIXER_CHANNEL_FIELD("bank 0", 143, SetBankByte(0, 0xC3), BankByte(0)),
          MIXER_CHANNEL_FIELD("bank 9", 161, SetBankByte(9, 0xC3), BankByte(9)),
          MIXER_CHANNEL_FIELD("activity 2", 176, SetActivity(2, 0xC3), Activity(2)),
          MIXER_CHANNEL_FIELD("row C controller", 122, SetRowController(MixerRow::C, 0xC3),
                              RowController(MixerRow::C)),
          MIXER_CHANNEL_FIELD("row B controller", 123, SetRowController(MixerRow::B, 0xC3),
                              RowController(MixerRow::B)),
          MIXER_CHANNEL_FIELD("row A controller", 124, SetRowController(MixerRow::A, 0xC3),
                              RowController(MixerRow::A)),
          MIXER_CHANNEL_FIELD("row D controller", 125, SetRowController(MixerRow::D, 0xC3),
                              RowController(MixerRow::D)),
      },
      kMidiMixerRecordBytes);
}

// Gives each test a record of its own in the host address space, reached by address instead of by
// pointer.
class MidiMixerRecordFieldsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    block = host::SpaceAlloc(kMidiMixerRecordBytes, true);
    // A fatal failure here makes gtest skip the test body, so no test writes through address 0.
    ASSERT_NE(block, 0u);
  }
  void TearDown() override { host::SpaceFree(block); }
  host::Addr32 block = 0;
};

// Writes through each bound field, reads the byte back through the named accessor, then reads the
// other accessors of the table, which must still be 0. That catches a field aimed at a neighbour's
// byte as well as a write that spills into another listed byte.
TEST_F(MidiMixerRecordFieldsTest, BoundFieldsAreTheNamedAccessorsBytes) {
  MidiMixerRecordRef r(block);
  struct Case {
    const char* name;
    MixerField field;
    uint8_t (*named)(MidiMixerRecordRef);
  };
  const Case cases[] = {
      {"volume 6", MidiMixerRecordRef::VolumeField(6), [](MidiMixerRecordRef m) { return m.Volume(6); }},
      {"row B 4", MidiMixerRecordRef::RowField(MixerRow::B, 4), [](MidiMixerRecordRef m) { return m.Row(MixerRow::B, 4); }},
      {"row D 15", MidiMixerRecordRef::RowField(MixerRow::D, 15), [](MidiMixerRecordRef m) { return m.Row(MixerRow::D, 15); }},
      {"program 5", MidiMixerRecordRef::ProgramField(5), [](MidiMixerRecordRef m) { return m.Program(5); }},
      {"bank 9", MidiMixerRecordRef::BankField(9), [](MidiMixerRecordRef m) { return m.BankByte(9); }},
      {"wave strip", MidiMixerRecordRef::WaveStripField(), [](MidiMixerRecordRef m) { return m.WaveStrip(); }},
      {"mode", MidiMixerRecordRef::MasterField(MixerMaster::kMode), [](MidiMixerRecordRef m) { return m.Mode(); }},
      {"reverb", MidiMixerRecordRef::MasterField(MixerMaster::kReverb), [](MidiMixerRecordRef m) { return m.Reverb(); }},
      {"reverb time", MidiMixerRecordRef::MasterField(MixerMaster::kReverbTime),
       [](MidiMixerRecordRef m) { return m.ReverbTime(); }},
      {"chorus", MidiMixerRecordRef::MasterField(MixerMaster::kChorus), [](MidiMixerRecordRef m) { return m.Chorus(); }},
      {"variation", MidiMixerRecordRef::MasterField(MixerMaster::kVariation),
       [](MidiMixerRecordRef m) { return m.Variation(); }},
  };
  // Raised before each use, so the eleven cases write 11 to 21: never 0, which a cleared byte
  // holds, and never the value of an earlier case.
  uint8_t value = 10;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this the bytes of earlier cases would keep their values, and the check for 0 below
    // would fail from the second case on.
    r.ClearFields();
    // A field that names no byte drops the write, as the next test shows, so the case stops before
    // using one.
    ASSERT_TRUE(c.field);
    r.SetFieldValue(c.field, ++value);
    EXPECT_EQ(c.named(r), value);
    EXPECT_EQ(r.FieldValue(c.field), value);
    // No other field of the table moved.
    for (const Case& other : cases) {
      if (other.field == c.field) continue;
      EXPECT_EQ(other.named(r), 0) << other.name;
    }
  }
}

TEST_F(MidiMixerRecordFieldsTest, MasterFieldsByNameAndTheDefaultFieldNamesNoByte) {
  MidiMixerRecordRef r(block);
  // The size is the marker for a stray write further down; it can be set before the clear because
  // ClearFields leaves it alone.
  r.SetSize(kMidiMixerRecordBytes);
  r.ClearFields();
  r.SetMaster(MixerMaster::kMode, 2);
  r.SetMaster(MixerMaster::kReverb, 3);
  r.SetMaster(MixerMaster::kReverbTime, 4);
  r.SetMaster(MixerMaster::kChorus, 5);
  r.SetMaster(MixerMaster::kVariation, 6);
  EXPECT_EQ(std::vector<int>({r.Mode(), r.Reverb(), r.ReverbTime(), r.Chorus(), r.Variation()}),
            std::vector<int>({2, 3, 4, 5, 6}));
  EXPECT_EQ(r.Master(MixerMaster::kChorus), 5);

  const MixerField none;
  EXPECT_FALSE(none);
  // The size word starts at offset 0, so a default field treated as offset 0 would put 0x77 into
  // its first byte.
  r.SetFieldValue(none, 0x77);
  EXPECT_EQ(r.FieldValue(none), 0);
  EXPECT_EQ(r.Size(), kMidiMixerRecordBytes) << "the default field leaves the size word alone";
  r.ClearFields();
  EXPECT_EQ(r.Size(), kMidiMixerRecordBytes) << "clearing the fields keeps the size";
  // Mode held 2 before, so this shows that the clear did take place.
  EXPECT_EQ(r.Mode(), 0);
}

}  // namespace
}  // namespace orvandel
