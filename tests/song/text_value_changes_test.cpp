// The value changes of text and lyric events: each code writes its own
// field of the header cells and leaves every other byte as it was.
#include "song/event_value_changes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "song/editor_hooks.h"
#include "song/event_cells.h"
#include "song/value_change_services.h"
#include "tests/song/event_test_support.h"

namespace orvandel {
namespace text_value_change_test {

using testing::Cell;

constexpr int32_t kBar1 = 0x960000;
constexpr size_t kHeaderBytes = 24;

// Styles of the test song: their size in points and first font index.
// Styles 8 and 16 share font 3; style 24 names a font that is not there.
int32_t StyleSize(int32_t style) { return style == 8 ? 12 : style == 12 ? 14 : 10; }
int32_t StyleFont(int32_t style) {
  switch (style) {
    case 8:
    case 16:
      return 3;
    case 12:
      return 5;
    case 24:
      return -1;
    default:
      return 0;
  }
}

int g_measured = 0;

// The header of a text (kind 60, or a lyric 61) as bytes: horizontal offset
// 5, style 8, vertical offset -10, face mask and face 0x01, special 0,
// placement 0x81, font reference 20, width 256, pages 0, size change +2.
std::vector<uint8_t> HeaderBytes(uint8_t kind) {
  uint32_t w = static_cast<uint32_t>(kBar1) | 0x70u;
  return {static_cast<uint8_t>(w), static_cast<uint8_t>(w >> 8), static_cast<uint8_t>(w >> 16),
          static_cast<uint8_t>(w >> 24), 0x00, kind, 0x05, 0x00, 0x08, 0x80, 0xF6, 0xFF,
          0x01, 0x00, 0x01, 0x81, 0x14, 0x00, 0x00, 0x01, 0x00, 0x80, 0x02, 0x00};
}

// Cells from bytes (6 a cell: the word least significant byte first, then
// the data word).
std::vector<Cell> CellsOf(const std::vector<uint8_t>& b) {
  std::vector<Cell> out;
  for (size_t i = 0; i + 6 <= b.size(); i += 6) {
    uint32_t word = b[i] | (b[i + 1] << 8) | (b[i + 2] << 16) | (static_cast<uint32_t>(b[i + 3]) << 24);
    out.push_back({word, static_cast<uint16_t>(b[i + 4] | (b[i + 5] << 8))});
  }
  return out;
}

std::vector<uint8_t> BytesOf(const std::vector<Cell>& cells) {
  std::vector<uint8_t> out;
  for (const Cell& c : cells) {
    for (int k = 0; k < 4; ++k) out.push_back(static_cast<uint8_t>(c.word >> (8 * k)));
    out.push_back(static_cast<uint8_t>(c.data));
    out.push_back(static_cast<uint8_t>(c.data >> 8));
  }
  return out;
}

// The text "Ab" in one partial cell, then a note that follows the text.
const std::vector<uint8_t> kTextCell = {0x00, 0x00, 0x62, 0xC1, 0x82, 0x00};
const std::vector<uint8_t> kNextNote = {0x90, 0x00, 0x97, 0x00, 0x40, 0x3C};

class TextValueChangeTest : public testing::EventSongFixture {
 protected:
  void SetUp() override {
    EventSongFixture::SetUp();
    SetValueChangeServicesForTesting({});
    SetTextStyleOffsetRoutine(StyleSize);
    SetTextStyleFontRoutine(StyleFont);
    saved_ = EditorHooksTable().measureTextObject;
    EditorHooksTable().measureTextObject = [](Ptr32) { ++g_measured; };
    g_measured = 0;
  }
  void TearDown() override {
    EditorHooksTable().measureTextObject = saved_;
    SetTextStyleOffsetRoutine(nullptr);
    SetTextStyleFontRoutine(nullptr);
    EventSongFixture::TearDown();
  }
  // A sequence holding the event bytes, a text cell and a note; answers the
  // sequence number.
  int32_t SequenceWith(const std::vector<uint8_t>& header) {
    std::vector<uint8_t> bytes = header;
    bytes.insert(bytes.end(), kTextCell.begin(), kTextCell.end());
    bytes.insert(bytes.end(), kNextNote.begin(), kNextNote.end());
    return NewSeqWith(CellsOf(bytes));
  }
  void (*saved_)(Ptr32) = nullptr;
};

struct Case {
  const char* what;
  uint8_t kind;
  int code;
  int32_t value;
  std::vector<std::pair<size_t, uint8_t>> changed;  // byte offset, new value
};

TEST_F(TextValueChangeTest, EachCodeWritesItsFieldAndNothingElse) {
  const Case cases[] = {
      {"62 adds to the size change", 60, 62, 3, {{22, 0x05}}},
      {"62 takes the size change below zero", 60, 62, -4, {{22, 0xFE}, {23, 0xFF}}},
      {"62 absolute stores the size less the style's", 60, 62 | kValueAbsolute, 20, {{22, 0x08}}},
      {"62 absolute at the style's size clears it", 61, 62 | kValueAbsolute, 12, {{22, 0x00}}},
      {"65 sets the style, bit 15 kept", 60, 65, 12, {{8, 0x0C}}},
      {"65 of style 0", 61, 65, 0, {{8, 0x00}}},
      {"61 sets a font reference of another font", 60, 61, 12, {{16, 0x0C}}},
      {"61 of the style's own font clears the reference", 60, 61, 16, {{16, 0x00}}},
      {"61 keeps a reference whose font is not there", 61, 61, 24, {{16, 0x18}}},
      {"61 of 0 removes the reference", 60, 61, 0, {{16, 0x00}}},
      {"63 sets face bits under the mask", 60, 63, 0x0202, {{14, 0x03}}},
      {"64 sets the alignment", 60, 64 | kValueAbsolute, 2, {{15, 0x82}}},
      {"79 sets the zone", 60, 79 | kValueAbsolute, 3, {{15, 0xB1}}},
      {"80 sets the pages", 60, 80 | kValueAbsolute, 5, {{20, 0x05}}},
      {"66 turns a text into a lyric", 60, 66 | kValueAbsolute, 1, {{5, 61}}},
      {"66 off turns a lyric into a text", 61, 66 | kValueAbsolute, 0, {{5, 60}}},
  };
  for (const Case& c : cases) {
    int32_t n = SequenceWith(HeaderBytes(c.kind));
    Ptr32 e = EventAt(n, 0);
    ASSERT_NE(e, 0u) << c.what;
    std::vector<uint8_t> expected = BytesOf(Cells(n));
    for (const auto& [at, byte] : c.changed) expected[at] = byte;
    g_measured = 0;
    EXPECT_EQ(ChangeEventValue(e, c.value, c.code), 0) << c.what;
    EXPECT_EQ(BytesOf(Cells(n)), expected) << c.what;
    EXPECT_EQ(g_measured, 1) << c.what << ": the text is measured again";
  }
}

// A damaged text whose header stops after three cells (the next event
// follows): the fields of the missing fourth cell are not written, those of
// the cells it has still are.
TEST_F(TextValueChangeTest, AShortHeaderKeepsTheBytesBehindIt) {
  const Case cases[] = {
      {"62 has no size change to write", 60, 62, 3, {}},
      {"62 absolute has none either", 60, 62 | kValueAbsolute, 20, {}},
      {"61 still sets the font reference", 60, 61, 12, {{16, 0x0C}}},
      {"65 still sets the style", 60, 65, 12, {{8, 0x0C}}},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> header = HeaderBytes(c.kind);
    header.resize(18);
    std::vector<uint8_t> bytes = header;
    bytes.insert(bytes.end(), kNextNote.begin(), kNextNote.end());
    int32_t n = NewSeqWith(CellsOf(bytes));
    Ptr32 e = EventAt(n, 0);
    ASSERT_NE(e, 0u) << c.what;
    std::vector<uint8_t> expected = BytesOf(Cells(n));
    ASSERT_EQ(expected.size(), bytes.size()) << c.what;
    for (const auto& [at, byte] : c.changed) expected[at] = byte;
    EXPECT_EQ(ChangeEventValue(e, c.value, c.code), 0) << c.what;
    EXPECT_EQ(BytesOf(Cells(n)), expected) << c.what;
  }
}

// Without the score's style routines no font can be compared, so a font
// reference is set as given.
TEST_F(TextValueChangeTest, AFontReferenceStaysWhenNoStyleFontIsKnown) {
  SetTextStyleFontRoutine(nullptr);
  int32_t n = SequenceWith(HeaderBytes(60));
  Ptr32 e = EventAt(n, 0);
  ASSERT_NE(e, 0u);
  EXPECT_EQ(ChangeEventValue(e, 16, 61), 0);
  std::vector<uint8_t> bytes = BytesOf(Cells(n));
  ASSERT_GE(bytes.size(), kHeaderBytes);
  EXPECT_EQ(bytes[16], 0x10);
  EXPECT_EQ(bytes[17], 0x00);
}

}  // namespace text_value_change_test
}  // namespace orvandel
