// The bytes SetEventText writes into a song: the text cells behind a text
// event's four header cells, byte for byte (the codes in the order 3, 2,
// 1, 0, 5, 4, bit 7 of byte 3 set on each text cell, byte 4 of a partial
// cell its count with bit 7 set), for short texts, two-code characters and
// the boundary between one and two cells; the next event stays as it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/mem/bytes.h"
#include "score/model/score_text_events.h"
#include "song/event_cells.h"
#include "song/event_text.h"
#include "song/list_items.h"
#include "song/sequences.h"
#include "tests/score/model/text_event_support.h"

namespace orvandel::testing {
namespace {

class TextCellBytesTest : public EventSongFixture {};

TEST_F(TextCellBytesTest, TheTextCellsHoldTheCodesInTheirByteOrder) {
  struct Case {
    const char* text;
    std::vector<uint8_t> cells;  // the bytes behind the header cells
  };
  const Case cases[] = {
      // "Ab": the codes 65 and 98 in one partial cell.
      {"Ab", {0, 0, 0x62, 0xC1, 0x82, 0}},
      // Character 233 becomes 2, 105; character 1 becomes 1, 1.
      {"\xE9", {0, 0, 105, 0x82, 0x82, 0}},
      {"\x01", {0, 0, 1, 0x81, 0x82, 0}},
      // Six codes fill a cell, byte 4 the sixth code and no count.
      {"abcdef", {'d', 'c', 'b', 'a' | 0x80, 'f', 'e'}},
      // Seven take a second cell whose byte 4 is 0x81.
      {"abcdefg", {'d', 'c', 'b', 'a' | 0x80, 'f', 'e', 0, 0, 0, 'g' | 0x80, 0x81, 0}},
      // Five codes (the last character two of them): the count 0x85.
      {"abc\x01", {1, 'c', 'b', 'a' | 0x80, 0x85, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // A lyric "x", then a note that must stay as it is.
    std::vector<Cell> cells = TextEventCells({.kind = 61, .text = "x"}, 0x100);
    cells.push_back({0x960190u, 60 << 8 | 100});
    cells.push_back({MakeNoteLengthCell(256, 0x80), 0});
    const int32_t seq = NewSeqWith(cells);
    const Ptr32 written = SetEventText(0, kSequenceList, seq, Events(seq), c.text, false);
    ASSERT_EQ(written, Events(seq));
    const Ptr32 text = written + 4 * kEventCellSize;
    const std::vector<uint8_t> got(host::HostPtr(text), host::HostPtr(text) + c.cells.size());
    EXPECT_EQ(got, c.cells);
    const CellSpan span = ListSpan(Events(seq));
    char back[kMaxTextCodes + 1];
    EXPECT_EQ(UnpackEventText(span, written, back), static_cast<int>(std::string(c.text).size()));
    EXPECT_EQ(std::string(back), c.text);
    const Ptr32 note = NextEvent(span, written);
    ASSERT_EQ(note, text + static_cast<uint32_t>(c.cells.size()));
    EXPECT_EQ(CellWord(note), 0x960190u);
    EXPECT_EQ(CellData(note), 60 << 8 | 100);
  }
}

}  // namespace
}  // namespace orvandel::testing
