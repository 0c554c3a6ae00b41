// Packed event text: the codes of every character class, the cell byte
// order, the cut at the buffer size, and reading a text event of a list.
#include "song/event_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/mem/bytes.h"
#include "song/song_header.h"
#include "tests/song/event_test_support.h"

namespace orvandel {
namespace {

std::vector<uint8_t> Codes(const std::string& text, int size = 300) {
  std::vector<uint8_t> buffer(static_cast<size_t>(std::max(size, 1)), 0xEE);
  int n = PackEventText(text.c_str(), buffer.data(), size);
  EXPECT_EQ(buffer[static_cast<size_t>(n)], 0) << "terminated";
  return std::vector<uint8_t>(buffer.begin(), buffer.begin() + n);
}

TEST(EventTextTest, CharactersBecomeOneOrTwoCodes) {
  struct Case {
    std::string text;
    std::vector<uint8_t> codes;
  };
  const Case cases[] = {
      {"Ab", {'A', 'b'}},
      {"\x03\x7F", {3, 127}},
      {"\x01", {1, 1}},
      {"\x02x", {1, 2, 'x'}},
      {"\x80", {1, 64}},
      {"\xBF", {1, 127}},
      {"\xC0", {2, 64}},
      {"\xE9t\xFF", {2, 0x69, 't', 2, 127}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Codes(c.text), c.codes) << c.text;
  // Cut at size - 1 codes, even between the two codes of a character.
  EXPECT_EQ(Codes("abc", 3), (std::vector<uint8_t>{'a', 'b'}));
  EXPECT_EQ(Codes("a\xE9", 3), (std::vector<uint8_t>{'a', 2}));
  EXPECT_EQ(Codes("abc", 1), std::vector<uint8_t>{});
}

TEST(EventTextTest, CellsRoundTripEveryCharacter) {
  std::string all;
  for (int c = 1; c < 256; ++c) all.push_back(static_cast<char>(c));
  // At most 21 cells (126 codes) are read: take texts that fit.
  for (size_t start = 0; start < all.size(); start += 40) {
    std::string text = all.substr(start, 40);
    uint8_t codes[128];
    int n = PackEventText(text.c_str(), codes, sizeof codes);
    std::vector<uint8_t> cells;
    AppendTextCells(cells, codes, n);
    ASSERT_EQ(cells.size(), static_cast<size_t>((n + 5) / 6) * kEventCellSize);
    for (size_t c = 0; c < cells.size(); c += kEventCellSize) EXPECT_TRUE(cells[c + 3] & 0x80) << "continuation flag";
    char out[256];
    int length = DecodeTextCells(cells.data(), cells.size() / kEventCellSize, out, sizeof out);
    EXPECT_EQ(std::string(out, static_cast<size_t>(length)), text) << start;
  }
  // Byte order 3, 2, 1, 0, 5, 4 and the count of a partial cell.
  std::vector<uint8_t> cells;
  const uint8_t seven[] = {'a', 'b', 'c', 'd', 'e', 'f', 'g'};
  AppendTextCells(cells, seven, 7);
  EXPECT_EQ(cells, (std::vector<uint8_t>{'d', 'c', 'b', 'a' | 0x80, 'f', 'e', 0, 0, 0, 'g' | 0x80, 0x81, 0}));
}

TEST(EventTextTest, ReadingStopsAfterTwentyOneCells) {
  uint8_t codes[200];
  std::string text(150, 'x');
  int n = PackEventText(text.c_str(), codes, sizeof codes);
  std::vector<uint8_t> cells;
  AppendTextCells(cells, codes, n);
  char out[256];
  EXPECT_EQ(DecodeTextCells(cells.data(), cells.size() / kEventCellSize, out, sizeof out), 126);
}

class EventTextSongTest : public testing::EventSongFixture {};

TEST_F(EventTextSongTest, UnpackReadsTextEventsOfAList) {
  uint8_t codes[64];
  int n = PackEventText("Hello world", codes, sizeof codes);
  std::vector<uint8_t> textCells;
  AppendTextCells(textCells, codes, n);
  using testing::Cell;
  std::vector<Cell> list;
  for (size_t c = 0; c < textCells.size(); c += kEventCellSize) {
    uint32_t w = uint32_t{textCells[c]} | uint32_t{textCells[c + 1]} << 8 | uint32_t{textCells[c + 2]} << 16 |
                 uint32_t{textCells[c + 3]} << 24;
    list.push_back({w, static_cast<uint16_t>(textCells[c + 4] | textCells[c + 5] << 8)});
  }
  std::vector<Cell> event = {{0x960070u, 60 << 8}, {0x80000000u, 72}, {0x80000000u, 0}, {0x80000000u, 0}};
  event.insert(event.end(), list.begin(), list.end());
  event.push_back({0x9A0090u, 60 << 8 | 100});
  event.push_back({MakeNoteLengthCell(256, 0x80), 0});
  int32_t seq = NewSeqWith(event);
  Ptr32 first = Events(seq);
  char buffer[128];
  EXPECT_EQ(UnpackEventText(ListSpan(first), first, buffer), 11);
  EXPECT_STREQ(buffer, "Hello world");
  // Another kind, a non-meta event and missing header cells give -1.
  Ptr32 note = EventAt(seq, 1);
  EXPECT_EQ(UnpackEventText(ListSpan(first), note, buffer), -1);
  EXPECT_STREQ(buffer, "");
  int32_t bare = NewSeqWith({{0x960070u, 60 << 8}, {0x9A0090u, 60 << 8 | 100}, {MakeNoteLengthCell(256, 0x80), 0}});
  EXPECT_EQ(UnpackEventText(ListSpan(Events(bare)), Events(bare), buffer), -1);
}

}  // namespace
}  // namespace orvandel
