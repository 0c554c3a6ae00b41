// The environment object view and its instrument, click and mapped parts
// pinned to the object record's byte layout.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "host/mem/bytes.h"
#include "song/environment_object.h"
#include "tests/song/record_layout_support.h"

namespace orvandel {
namespace {

using testing::ExpectFieldLayout;

// Checks the record views against raw memory, so that a moved, widened or wrongly signed field is
// noticed. Plain fields go through a table of offset, width and test value; indexed fields, names
// and flag tests are written through the view and read back from the bytes by hand, or compared by
// address. The blocks come from the host address space, and each test frees the ones it allocates
// itself. The test values have their top bit set, so a signed and an unsigned reading give
// different results.
constexpr int64_t kU8 = 0xC3;
// The same byte as kU8 read as signed: 195 - 256 = -61.
constexpr int64_t kS8 = -61;  // 0xC3
constexpr int64_t kU16 = 0xB2C3;
constexpr int64_t kS16 = -15694;  // 0xC2B2
// Four different bytes, so a wrong byte order or a field read too narrow gives another value.
constexpr int64_t kU32 = 0xA1B2C3D4;

TEST(EnvObjectViewTest, CommonFieldsSitAtTheirOffsets) {
  ExpectFieldLayout(
      {
          LAYOUT_FIELD(EnvObjectRef, Size, 0, 2, kU16),
          LAYOUT_FIELD(EnvObjectRef, PatchByte, 2, 1, kU8),
          LAYOUT_FIELD(EnvObjectRef, Type, 3, 1, kU8),
          LAYOUT_FIELD(EnvObjectRef, X, 4, 2, kS16),
          LAYOUT_FIELD(EnvObjectRef, Y, 6, 2, kS16),
          LAYOUT_FIELD(EnvObjectRef, Width, 8, 2, kS16),
          LAYOUT_FIELD(EnvObjectRef, Height, 10, 2, kS16),
          LAYOUT_FIELD(EnvObjectRef, Layer, 12, 2, kS16),
          LAYOUT_FIELD(EnvObjectRef, Word18, 18, 2, kS16),
          LAYOUT_FIELD(EnvObjectRef, FixedSize, 20, 2, kS16),
          LAYOUT_FIELD(EnvObjectRef, Icon, 54, 2, kS16),
          LAYOUT_FIELD(EnvObjectRef, NoTranspose, 58, 1, kU8),
          LAYOUT_FIELD(EnvObjectRef, ObjectFlags, 60, 1, kU8),
          LAYOUT_FIELD(EnvObjectRef, ColorIndex, 61, 1, kU8),
      },
      64);
  // Each constant is the offset just past its field: NoTranspose at 58 gives 59, ColorIndex at 61
  // gives 62.
  EXPECT_EQ(EnvObjectRef::kBytesThroughNoTranspose, 59u);
  EXPECT_EQ(EnvObjectRef::kBytesThroughColorIndex, 62u);
}

TEST(EnvObjectViewTest, ColourIndexIsHeldOnlyByRecordsLargeEnough) {
  host::Addr32 a = host::SpaceAlloc(64, true);
  struct SizeCase {
    uint16_t size;
    bool holds;
  };
  // The colour index is the byte at 61, so a record needs at least 62 bytes to hold it. 0xFFFF
  // makes sure the size is compared as unsigned; as a signed value it would be -1 and fail. The
  // first element names its type so that the compiler can deduce the type of the list.
  for (SizeCase c : {SizeCase{0, false}, {61, false}, {62, true}, {74, true}, {0xFFFF, true}}) {
    EnvObjectRef(a).SetSize(c.size);
    EXPECT_EQ(EnvObjectRef(a).HoldsColorIndex(), c.holds) << c.size;
  }
  host::SpaceFree(a);
}

// The name: a flag character, at most 30 characters of the text, the rest
// of the 32-byte field at +22 zero.
TEST(EnvObjectViewTest, NamesTakeAFlagAndThirtyCharacters) {
  struct NameCase {
    char flag;
    std::string text;
    std::string stored;
  };
  // The longest stored name is the flag and 30 characters, 31 bytes in all, which leaves the last
  // byte of the field zero as an end mark. The 45-character text is cut to fit this.
  const NameCase cases[] = {
      {' ', "(Instrument) ", " (Instrument) "},
      {'*', "", "*"},
      {' ', std::string(30, 'a'), " " + std::string(30, 'a')},
      {' ', std::string(45, 'b'), " " + std::string(30, 'b')},
  };
  host::Addr32 a = host::SpaceAlloc(64, true);
  uint8_t* b = host::HostPtr(a);
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.stored);
    // The filler is neither zero nor a character of the names. It shows both a tail that was not
    // cleared and a write outside bytes 22 to 53.
    std::memset(b, 0x5A, 64);
    EnvObjectRef(a).SetName(c.flag, c.text.c_str());
    EXPECT_EQ(EnvObjectRef(a).NameField(), b + 22);
    for (uint32_t k = 0; k < 64; ++k) {
      uint8_t expected = 0x5A;
      if (k >= 22 && k < 54) expected = k - 22 < c.stored.size() ? static_cast<uint8_t>(c.stored[k - 22]) : 0;
      ASSERT_EQ(b[k], expected) << "byte " << k;
    }
  }
  host::SpaceFree(a);
}

TEST(EnvObjectViewTest, InstrumentPartFieldsSitAtTheirOffsets) {
  ExpectFieldLayout(
      {
          LAYOUT_FIELD(InstrumentPartRef, Channel, 64, 1, kS8),
          LAYOUT_FIELD(InstrumentPartRef, Port, 65, 1, kU8),
          LAYOUT_FIELD(InstrumentPartRef, KeyLow, 72, 1, kU8),
          LAYOUT_FIELD(InstrumentPartRef, KeyHigh, 73, 1, kU8),
          LAYOUT_FIELD(InstrumentPartRef, Volume, 74, 1, kU8),
          LAYOUT_FIELD(InstrumentPartRef, Pan, 75, 1, kU8),
          LAYOUT_FIELD(InstrumentPartRef, Program, 76, 2, kU16),
          LAYOUT_FIELD(InstrumentPartRef, VelocityLow, 78, 1, kU8),
          LAYOUT_FIELD(InstrumentPartRef, VelocityHigh, 79, 1, kU8),
          LAYOUT_FIELD(InstrumentPartRef, LastController0, 94, 1, kU8),
          LAYOUT_FIELD(InstrumentPartRef, LastController32, 95, 1, kU8),
          LAYOUT_FIELD(InstrumentPartRef, LastStatus, 96, 1, kU8),
          LAYOUT_FIELD(InstrumentPartRef, ChangeFlags, 128, 4, kU32),
      },
      132);
  host::Addr32 a = host::SpaceAlloc(132, true);
  InstrumentPartRef part(a);
  // The six parameters fill bytes 66 to 71, between the port at 65 and the low key at 72. Each
  // index gets its own value, so a mixed-up index shows.
  for (uint32_t k = 0; k < 6; ++k) {
    part.SetParameter(k, static_cast<uint8_t>(0x21 + k));
    EXPECT_EQ(host::Load8(a, 66 + k), 0x21 + k);
    EXPECT_EQ(part.Parameter(k), 0x21 + k);
  }
  for (uint32_t i = 0; i < kInstrumentControllerRowCount; ++i) {
    part.SetControllerRow(i, static_cast<uint16_t>((100 + i) << 8));
    EXPECT_EQ(host::Load16(a, 98 + 2 * i), (100 + i) << 8);
    EXPECT_EQ(part.ControllerRow(i), (100 + i) << 8);
  }
  // This relies on the block starting out zeroed: the loops above wrote up to the last controller
  // row, and one row too many at offset 128 would leave a value here.
  EXPECT_EQ(host::Load32(a, 128), 0u) << "the controller rows end before the change flags";
  EXPECT_EQ(InstrumentPartRef::kBytesThroughChangeFlags, 132u);
  host::SpaceFree(a);
}

// Three click events of 20 bytes from +80: bar, beat, division.
TEST(EnvObjectViewTest, ClickEventsSitAtTheirOffsets) {
  for (uint32_t i = 0; i < kClickEventCount; ++i) {
    SCOPED_TRACE(i);
    // 140 bytes are just enough for the three events: the last starts at 80 + 20 * 2 = 120 and
    // ends at 140.
    host::Addr32 object = host::SpaceAlloc(140, true);
    ClickEventRef click = ClickPartRef(object).Click(i);
    EXPECT_EQ(click.Address(), object + 80 + 20 * i);
    host::SpaceFree(object);
  }
  ExpectFieldLayout(
      {
          LAYOUT_FIELD(ClickEventRef, Word, 0, 4, kU32),
          LAYOUT_FIELD(ClickEventRef, Velocity, 4, 1, kU8),
          LAYOUT_FIELD(ClickEventRef, Key, 5, 1, kU8),
          LAYOUT_FIELD(ClickEventRef, LengthCell, 6, 4, kU32),
      },
      20);
  host::Addr32 a = host::SpaceAlloc(20, true);
  struct OffCase {
    uint32_t word;
    bool off;
  };
  // The two words differ in the top bit alone, so the low bits cannot be what decides.
  for (OffCase c : {OffCase{0x80000099u, true}, {0x00000099u, false}}) {
    ClickEventRef(a).SetWord(c.word);
    EXPECT_EQ(ClickEventRef(a).SwitchedOff(), c.off);
  }
  host::SpaceFree(a);
}

// 128 key rows of 32 bytes from +82; three mixer values in large records.
TEST(EnvObjectViewTest, MappedKeyRowsAndMixerValuesSitAtTheirOffsets) {
  ExpectFieldLayout(
      {
          LAYOUT_FIELD(KeyRowRef, OutputKey, 0, 1, kU8),
          LAYOUT_FIELD(KeyRowRef, Byte1, 1, 1, kU8),
          LAYOUT_FIELD(KeyRowRef, Byte2, 2, 1, kU8),
          LAYOUT_FIELD(KeyRowRef, Byte3, 3, 1, kU8),
          LAYOUT_FIELD(KeyRowRef, RowFlags, 4, 1, kU8),
          LAYOUT_FIELD(KeyRowRef, Byte8, 8, 1, kU8),
      },
      32);
  const uint32_t bytes = 4228;
  host::Addr32 object = host::SpaceAlloc(bytes, true);
  MappedPartRef part(object);
  // First row, its neighbour, one in the middle and the last: key 1 starts at 82 + 32 = 114, key
  // 127 at 82 + 4064 = 4146. The name begins at byte 9 of a row, directly behind Byte8.
  for (uint32_t key : {0u, 1u, 36u, 127u}) {
    SCOPED_TRACE(key);
    EXPECT_EQ(part.Row(key).Address(), object + 82 + 32 * key);
    EXPECT_EQ(part.Row(key).NameField(), host::HostPtr(object + 82 + 32 * key + 9));
  }
  // With 128 rows the last one ends at 82 + 4096 = 4178, 16 bytes short of the first mixer value.
  EXPECT_LE(82u + 32u * kKeyRowCount, 4194u) << "the rows end before the mixer values";
  // The spacing is uneven, 2 bytes and then 6, so the offset cannot be worked out from the index
  // with one fixed step.
  const uint32_t mixerOffsets[] = {4194, 4196, 4202};
  for (uint32_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    // Clearing before each round removes the value written in the previous one. The scan below can
    // then demand zero everywhere except in the two bytes of the current value.
    std::memset(host::HostPtr(object), 0, bytes);
    part.SetMixerValue(i, static_cast<uint16_t>(0x6400 + i));
    EXPECT_EQ(host::Load16(object, mixerOffsets[i]), 0x6400 + i);
    EXPECT_EQ(part.MixerValue(i), 0x6400 + i);
    for (uint32_t k = 0; k < bytes; ++k) {
      if (k == mixerOffsets[i] || k == mixerOffsets[i] + 1) continue;
      ASSERT_EQ(host::HostPtr(object)[k], 0) << "byte " << k;
    }
  }
  struct UseCase {
    uint8_t flags;
    bool inUse;
  };
  // 0xFD has every bit but 0x02 set and still counts as not in use, so a test for any nonzero
  // flags would fail here.
  for (UseCase c : {UseCase{0x02, true}, {0x00, false}, {0xFD, false}, {0xFF, true}}) {
    part.Row(5).SetRowFlags(c.flags);
    EXPECT_EQ(part.Row(5).InUse(), c.inUse) << int{c.flags};
  }
  host::SpaceFree(object);
}

}  // namespace
}  // namespace orvandel
