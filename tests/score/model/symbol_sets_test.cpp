// The symbol-set blocks and their glyph index: the built-in sets, damaged
// streams (group markers, repeats, capacity) and the lookup's bounds.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "host/mem/address_space.h"
#include "host/mem/bytes.h"
#include "platform/alerts.h"
#include "score/model/symbol_set_data.h"
#include "score/model/symbol_set_record.h"
#include "score/model/symbol_sets.h"
#include "tools/symbolgen/glyph_table.h"
#include "tools/symbolgen/symbol_blocks.h"

namespace orvandel {
namespace {

std::vector<std::string>& SymbolSetAlerts() {
  static std::vector<std::string> texts;
  return texts;
}
int RecordSymbolSetAlert(int defaultButton, const std::string& text) {
  SymbolSetAlerts().push_back(text);
  return defaultButton;
}

class SymbolSetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FreeSymbolSetsForTesting();
    SymbolSetAlerts().clear();
    SetAlertObserver(&RecordSymbolSetAlert);
  }
  void TearDown() override {
    SetAlertObserver(nullptr);
    for (host::Addr32 b : blocks_) host::SpaceFree(b);
    FreeSymbolSetsForTesting();
  }

  // A block in the space built from a stream of words and records: G
  // groups, `slots` pointer slots.
  host::Addr32 MakeBlock(int groups, int slots, const std::vector<int16_t>& stream) {
    std::vector<uint8_t> bytes(10 + 4 * static_cast<size_t>(groups + 1) + 4 * static_cast<size_t>(slots + 1));
    bytes[0] = 9;
    bytes[2] = static_cast<uint8_t>(groups);
    for (int16_t w : stream) {
      bytes.push_back(static_cast<uint8_t>(w & 0xFF));
      bytes.push_back(static_cast<uint8_t>((w >> 8) & 0xFF));
    }
    host::Addr32 a = host::SpaceAlloc(static_cast<uint32_t>(bytes.size()));
    std::memcpy(host::HostPtr(a), bytes.data(), bytes.size());
    blocks_.push_back(a);
    return a;
  }
  // The words of a one-row, one-word record whose width is `tag`.
  static std::vector<int16_t> Record(int16_t tag) { return {1, 1, 0, tag, 0, 0, -1}; }
  static std::vector<int16_t> Join(std::initializer_list<std::vector<int16_t>> parts) {
    std::vector<int16_t> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
  }
  static int WidthOf(host::Addr32 record) { return host::LoadS16(record + 6); }

  std::vector<host::Addr32> blocks_;
};

TEST_F(SymbolSetTest, BuiltInSetsHaveTheirSizesGroupsAndEveryNamedGlyph) {
  const int design[] = {2, 3, 4, 5, 6, 12, 20};
  const int groups[] = {18, 18, 18, 22, 22, 18, 18};
  IndexAllSymbolSets();
  EXPECT_TRUE(SymbolSetAlerts().empty());
  for (int set = 0; set < kSymbolSetCount; ++set) {
    SCOPED_TRACE(set);
    host::Addr32 block = SymbolSetAddress(set);
    ASSERT_NE(block, 0u);
    SymbolSetRef ref(block);
    EXPECT_EQ(ref.DesignSize(), design[set]);
    EXPECT_EQ(ref.GroupCount(), groups[set]);
    EXPECT_EQ(ref.IndexPointer(), ref.GroupTable());
    EXPECT_TRUE(IsSymbolSetIndexed(set));
    for (const symbolgen::GlyphRule& rule : symbolgen::GlyphRules()) {
      for (int k = 0; k < rule.slots; ++k) {
        auto code = static_cast<uint16_t>(rule.code + k);
        host::Addr32 record = LookupGlyph(block, code);
        EXPECT_NE(record, MissingGlyph()) << std::hex << code;
        EXPECT_GT(host::LoadS16(record), 0);
      }
    }
    // Groups 17 and up are empty; an index past a group's end is missing.
    EXPECT_EQ(LookupGlyph(block, 0x1100), MissingGlyph());
    EXPECT_EQ(LookupGlyph(block, 0x0005), MissingGlyph());
    EXPECT_EQ(LookupGlyph(block, 0x0313), MissingGlyph());
  }
}

TEST_F(SymbolSetTest, TheTrillLineAndTheDownwardArpeggioHaveTheirOwnPictures) {
  IndexAllSymbolSets();
  for (int set = 0; set < kSymbolSetCount; ++set) {
    SCOPED_TRACE(set);
    host::Addr32 block = SymbolSetAddress(set);
    ASSERT_NE(block, 0u);
    const host::Addr32 trillLine = LookupGlyph(block, 0x0D08), trill = LookupGlyph(block, 0x0606);
    const host::Addr32 down = LookupGlyph(block, 0x0D13), arpeggio = LookupGlyph(block, 0x0D01);
    const host::Addr32 unnamed = LookupGlyph(block, 0x0D09);
    for (host::Addr32 r : {trillLine, down, unnamed}) EXPECT_NE(r, MissingGlyph());
    // The trill carries its wavy line on to the right; the arpeggio's
    // arrowhead hangs below the wavy line.
    EXPECT_GT(WidthOf(trillLine), WidthOf(trill) * 3 / 2);
    EXPECT_GT(host::LoadS16(down), host::LoadS16(arpeggio));
    EXPECT_GE(WidthOf(down), WidthOf(arpeggio));
    // The numbers between name no symbol and show a small block.
    EXPECT_LT(WidthOf(unnamed), WidthOf(trillLine));
    // The group ends after the downward arpeggio.
    EXPECT_EQ(LookupGlyph(block, 0x0D14), MissingGlyph());
  }
}

TEST_F(SymbolSetTest, StoredBlocksAreNotYetIndexed) {
  for (int set = 0; set < kSymbolSetCount; ++set) {
    std::span<const uint8_t> data = SymbolSetData(set);
    ASSERT_GT(data.size(), 10u);
    uint32_t index = data[6] | data[7] << 8 | data[8] << 16 | static_cast<uint32_t>(data[9]) << 24;
    EXPECT_EQ(index, 0u);
  }
  EXPECT_TRUE(SymbolSetData(7).empty());
  EXPECT_FALSE(IsSymbolSetIndexed(2));
  EXPECT_EQ(SymbolSetAddress(7), 0u);
}

TEST_F(SymbolSetTest, MissingGlyphIsFourRowsOfOneWord) {
  host::Addr32 m = MissingGlyph();
  EXPECT_EQ(host::LoadS16(m), 4);
  EXPECT_EQ(host::LoadS32(m + 2), 1);
  EXPECT_EQ(host::LoadS16(m + 6), 4);
  EXPECT_EQ(host::LoadS16(m + 8), 0);
  EXPECT_EQ(host::LoadS16(m + 10), 0);
  for (int row = 0; row < 4; ++row) {
    EXPECT_EQ(host::Load8(m + 12 + 2 * row), 0x00);
    EXPECT_EQ(host::Load8(m + 13 + 2 * row), 0xF0);
  }
}

TEST_F(SymbolSetTest, MarkersBeginGroupsAndRepeatSlots) {
  // Group 0: records 1, 2 (2 fills two slots); group 1 empty (two markers
  // in a row); group 2: record 3.
  host::Addr32 block = MakeBlock(3, 8, Join({Record(1), {-3}, Record(2), {-2, -2}, Record(3), {-1}}));
  BuildGlyphIndex(block);
  EXPECT_TRUE(SymbolSetAlerts().empty());
  EXPECT_EQ(WidthOf(LookupGlyph(block, 0x000)), 1);
  EXPECT_EQ(WidthOf(LookupGlyph(block, 0x001)), 2);
  EXPECT_EQ(WidthOf(LookupGlyph(block, 0x002)), 2);
  EXPECT_EQ(LookupGlyph(block, 0x003), MissingGlyph());
  EXPECT_EQ(LookupGlyph(block, 0x100), MissingGlyph());
  EXPECT_EQ(WidthOf(LookupGlyph(block, 0x200)), 3);
  EXPECT_EQ(LookupGlyph(block, 0x201), MissingGlyph());
  EXPECT_EQ(LookupGlyph(block, 0x300), MissingGlyph());
}

TEST_F(SymbolSetTest, LookupBoundsGroupsOfEitherSign) {
  host::Addr32 block = MakeBlock(2, 4, Join({Record(1), {-2}, Record(2), {-1}}));
  BuildGlyphIndex(block);
  // Group bytes 0x80-0xFF are negative: never read before the table.
  for (uint16_t code : {0x8000, 0xFF00, 0xFFFF, 0x0200, 0x7F00})
    EXPECT_EQ(LookupGlyph(block, code), MissingGlyph()) << std::hex << code;
  EXPECT_EQ(WidthOf(LookupGlyph(block, 0x100)), 2);
}

TEST_F(SymbolSetTest, MoreGroupsThanTheSetHasAlertAndKeepWhatWasIndexed) {
  host::Addr32 block = MakeBlock(2, 4, Join({Record(1), {-2}, Record(2), {-2}, Record(3), {-1}}));
  BuildGlyphIndex(block);
  ASSERT_EQ(SymbolSetAlerts().size(), 1u);
  EXPECT_EQ(SymbolSetAlerts()[0], "[1][Symbol error|9, 3, 2][OK]");
  EXPECT_EQ(WidthOf(LookupGlyph(block, 0x000)), 1);
  EXPECT_EQ(WidthOf(LookupGlyph(block, 0x100)), 2);
  EXPECT_EQ(LookupGlyph(block, 0x200), MissingGlyph());
}

TEST_F(SymbolSetTest, ExactlyAsManyGroupsAsTheSetHasIsNoError) {
  host::Addr32 block = MakeBlock(3, 4, Join({Record(1), {-2}, Record(2), {-2}, Record(3), {-1}}));
  BuildGlyphIndex(block);
  EXPECT_TRUE(SymbolSetAlerts().empty());
  EXPECT_EQ(WidthOf(LookupGlyph(block, 0x200)), 3);
}

TEST_F(SymbolSetTest, RecordsBeyondThePointerArrayAreLeftOut) {
  host::Addr32 block = MakeBlock(2, 2, Join({Record(1), Record(2), Record(3), {-2}, Record(4), {-1}}));
  BuildGlyphIndex(block);
  EXPECT_EQ(WidthOf(LookupGlyph(block, 0x000)), 1);
  EXPECT_EQ(WidthOf(LookupGlyph(block, 0x001)), 2);
  EXPECT_EQ(LookupGlyph(block, 0x002), MissingGlyph());
  // Group 1 begins at the end of the full array: it has no slot.
  EXPECT_EQ(LookupGlyph(block, 0x100), MissingGlyph());
}

TEST_F(SymbolSetTest, AStreamWithoutItsEndStopsAtTheBlock) {
  std::vector<int16_t> stream = Record(5);
  stream.push_back(12);  // a record header cut off by the block's end
  host::Addr32 block = MakeBlock(1, 2, stream);
  BuildGlyphIndex(block);
  EXPECT_EQ(WidthOf(LookupGlyph(block, 0x000)), 5);
  EXPECT_EQ(LookupGlyph(block, 0x001), MissingGlyph());
}

TEST_F(SymbolSetTest, GeneratedRecordsInkWithClearBits) {
  symbolgen::GlyphCanvas::Raster r;
  r.width = 18;
  r.height = 2;
  r.left = -3;
  r.top = 4;
  r.ink.assign(36, 0);
  r.ink[0] = 1;   // row 0, x 0
  r.ink[17] = 1;  // row 0, x 17
  r.ink[18 + 9] = 1;
  std::vector<uint8_t> rec = symbolgen::EncodeGlyphRecord(r);
  ASSERT_EQ(rec.size(), 12u + 2 * 2 * 2);
  EXPECT_EQ(rec[0], 2);                                     // rows
  EXPECT_EQ(rec[2], 2);                                     // words per row
  EXPECT_EQ(rec[6], 18);                                    // width
  EXPECT_EQ(static_cast<int16_t>(rec[8] | rec[9] << 8), -3);  // x offset
  EXPECT_EQ(rec[10], 4);                                    // y offset
  EXPECT_EQ(rec[12], 0x7F);
  EXPECT_EQ(rec[13], 0xFF);
  EXPECT_EQ(rec[14], 0xBF);  // x 17: second bit of the third byte
  EXPECT_EQ(rec[15], 0xFF);  // padding stays paper
  EXPECT_EQ(rec[16], 0xFF);
  EXPECT_EQ(rec[17], 0xBF);  // row 1, x 9
}

}  // namespace
}  // namespace orvandel
