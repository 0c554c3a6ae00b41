// The byte-order interpreter: every item code, counted steps, the record
// end that leaves the fields of a shorter record alone, and the sizes of
// the record templates.
#include "song/byte_order_templates.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "tests/song/song_fixture.h"

namespace orvandel {
namespace {

class ByteOrderTest : public testing::SongFixture {
 protected:
  // A scratch record in the 32-bit space holding 0, 1, 2 ...
  Ptr32 Scratch(size_t n) {
    Handle h = NewHandleClear(static_cast<uint32_t>(n));
    HLock(h);
    handles.push_back(h);
    Ptr32 a = HandleData(h);
    for (size_t i = 0; i < n; ++i) host::HostPtr(a)[i] = static_cast<uint8_t>(i);
    return a;
  }
  std::vector<uint8_t> Bytes(Ptr32 a, size_t n) { return std::vector<uint8_t>(host::HostPtr(a), host::HostPtr(a) + n); }
};

TEST_F(ByteOrderTest, EveryItemCode) {
  struct Case {
    uint8_t code;
    std::vector<uint8_t> after;
  };
  const Case cases[] = {
      {3, {0}},
      {6, {0, 1, 2, 3}},
      {7, {3, 2, 1, 0}},
      {8, {3, 2, 1, 0, 7, 6, 5, 4}},
      {10, {3, 2, 1, 0, 7, 6, 5, 4, 11, 10, 9, 8, 15, 14, 13, 12}},
      {11, {1, 0}},
      {13, {1, 0, 3, 2, 5, 4}},
      {14, {1, 0, 3, 2, 5, 4, 7, 6}},
      {15, {3, 2, 1, 0, 5, 4}},
  };
  for (const Case& c : cases) {
    Ptr32 a = Scratch(32);
    EXPECT_EQ(SwapItem(a, c.code), a + c.after.size()) << int(c.code);
    EXPECT_EQ(Bytes(a, c.after.size()), c.after) << int(c.code);
  }
  Ptr32 a = Scratch(4);
  alerts().clear();
  EXPECT_EQ(SwapItem(a, 42), a + 1);
  EXPECT_EQ(alerts(), std::vector<std::string>{"[1][unknown Swap Type][Exit]"});
  EXPECT_EQ(Bytes(a, 4), (std::vector<uint8_t>{0, 1, 2, 3}));
}

TEST_F(ByteOrderTest, CountedStepsAndTheRecordEnd) {
  // 1, 11, 3: three 16-bit fields; 2, 7, (0, 2): two 32-bit fields.
  const uint8_t program[] = {1, 11, 3, 2, 7, 0, 2, 0};
  Ptr32 a = Scratch(14);
  EXPECT_EQ(SwapRecord(a, program), a + 14);
  EXPECT_EQ(Bytes(a, 14), (std::vector<uint8_t>{1, 0, 3, 2, 5, 4, 9, 8, 7, 6, 13, 12, 11, 10}));
  // A size field of 6 (stored big-endian): the items past byte 6 stay.
  const uint8_t sized[] = {16, 11, 7, 11, 0};
  Ptr32 b = Scratch(10);
  host::HostPtr(b)[0] = 0;
  host::HostPtr(b)[1] = 6;
  SetSwapRecordEnd(0);
  SwapRecord(b, sized);
  EXPECT_EQ(Bytes(b, 10), (std::vector<uint8_t>{6, 0, 3, 2, 4, 5, 6, 7, 8, 9}));
  EXPECT_EQ(SwapRecordEnd(), 0u) << "the limit before the template is back";
  // An explicit record end, and the block bound.
  Ptr32 c = Scratch(8);
  SwapRecordTo(c, program, c + 4);
  EXPECT_EQ(Bytes(c, 8), (std::vector<uint8_t>{1, 0, 3, 2, 4, 5, 6, 7}));
  Ptr32 d = Scratch(8);
  SetSwapBlock(d, d + 6);
  SwapRecord(d, program);
  SetSwapBlock(0, 0);
  EXPECT_EQ(Bytes(d, 8), (std::vector<uint8_t>{1, 0, 3, 2, 5, 4, 6, 7})) << "nothing outside the block";
}

TEST_F(ByteOrderTest, TemplatesCoverTheirRecordsAndRunTwiceToTheOriginal) {
  struct Case {
    const uint8_t* program;
    int bytes;
  };
  const Case cases[] = {
      {kSongHeaderTemplate, 382}, {kSequenceTemplate, 148},          {kTrackEntryTemplate, 14},
      {kStyleHeadTemplate, 14},   {kStaveEntryTemplate, 40},         {kInstrumentSetHeadTemplate, 52},
      {kInstrumentSetEntryTemplate, 50}, {kTextStyleTemplate, 100}, {kMarkerTemplate, 8},
      {kWindowLayoutTemplate, 102},      {kEnvObjectHeadTemplate, 64},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TemplateBytes(c.program), c.bytes);
    Ptr32 a = Scratch(static_cast<size_t>(c.bytes));
    std::vector<uint8_t> before = Bytes(a, static_cast<size_t>(c.bytes));
    if (c.program == kWindowLayoutTemplate) {
      // Its size field: the whole record, big-endian as stored.
      host::HostPtr(a)[0] = 0;
      host::HostPtr(a)[1] = static_cast<uint8_t>(c.bytes);
      before = Bytes(a, static_cast<size_t>(c.bytes));
    }
    EXPECT_EQ(SwapRecord(a, c.program), a + static_cast<uint32_t>(c.bytes));
    EXPECT_NE(Bytes(a, static_cast<size_t>(c.bytes)), before);
    // A second run puts every byte back (the size field reads large then).
    SwapRecord(a, c.program);
    EXPECT_EQ(Bytes(a, static_cast<size_t>(c.bytes)), before) << c.bytes;
  }
}

}  // namespace
}  // namespace orvandel
